#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/wire/wire_limits.h"

namespace platform::wire {

// The call names one direction of one connection has numbered so far. The first time a name
// goes that way it is written out and takes the next number; later it travels as the number.
// Each end keeps one table per direction, empty when the connection opens: the writer's and the
// reader's stay the same as long as every message written is read, in order, on that connection.
// A record written without a table spells its name out and changes no table, so it reads the same
// on any connection (what is kept to send again after a reconnect is written that way).
class CallNames {
 public:
  static constexpr std::size_t kMaxNames = kMaxCallNames;

  // The number of `name`, or -1.
  int find(std::string_view name) const;
  // Gives `name` the next number; false when the table is full.
  bool add(std::string_view name);
  // The name numbered `number`, or null.
  const std::string* name(std::size_t number) const;
  std::size_t size() const { return names_.size(); }
  bool full() const { return names_.size() >= kMaxNames; }
  void clear() { names_.clear(); }
  // Forgets the names numbered from `size` on (what a rejected message numbered).
  void truncate(std::size_t size);

 private:
  std::vector<std::string> names_;
};

}  // namespace platform::wire
