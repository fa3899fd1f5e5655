#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct redisContext;

namespace server {

// One reply of Redis, copied out of the client library's own structure.
struct RedisReply {
  enum class Type : std::uint8_t { Nil, Integer, String, Status, Error, Array };
  Type type = Type::Nil;
  long long integer = 0;
  std::string text;  // String, Status and Error
  std::vector<RedisReply> elements;
};

// A blocking connection to one Redis, for a thread of its own. Commands go as argument vectors
// (never formatted into text), a batch of them in one write, and every read or write waits at
// most the I/O timeout: a Redis that does not answer in time is a failed connection.
class RedisConnection {
 public:
  using Command = std::vector<std::string>;

  RedisConnection() = default;
  ~RedisConnection();
  RedisConnection(const RedisConnection&) = delete;
  RedisConnection& operator=(const RedisConnection&) = delete;

  // Connects (dropping any earlier connection) and, with a password, authenticates.
  bool connect(const std::string& host, std::uint16_t port, const std::string& password,
               std::chrono::milliseconds connectTimeout, std::chrono::milliseconds ioTimeout);
  bool connected() const { return context_ != nullptr; }
  void close();
  // Sends the commands in one write and reads their replies in order. Nothing when the connection
  // failed on the way: it is closed then, and error() says why.
  std::optional<std::vector<RedisReply>> pipeline(const std::vector<Command>& commands);
  const std::string& error() const { return error_; }

 private:
  void fail(const std::string& why);

  redisContext* context_ = nullptr;
  std::string error_;
};

}  // namespace server
