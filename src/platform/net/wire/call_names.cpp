/*
 * Numbers names by their index in a vector, so numbers start at 0 and finding one is a linear
 * scan.
 */
#include "platform/net/wire/call_names.h"

namespace platform::wire {

int CallNames::find(std::string_view name) const {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// Does not look for duplicates: call find() first, or a name takes up a second number.
bool CallNames::add(std::string_view name) {
  if (full()) return false;
  names_.emplace_back(name);
  return true;
}

const std::string* CallNames::name(std::size_t number) const {
  return number < names_.size() ? &names_[number] : nullptr;
}

void CallNames::truncate(std::size_t size) {
  if (size < names_.size()) names_.resize(size);
}

}  // namespace platform::wire
