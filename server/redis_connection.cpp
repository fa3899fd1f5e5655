/*
 * Carries batches of commands to Redis over one blocking hiredis connection and hands back copied
 * replies. connect() opens the socket, sets the I/O timeout and then authenticates through
 * pipeline(), the same path later commands take. A failure there goes through fail(), which keeps
 * the reason and frees the context, so a connection that broke is not used again until the next
 * connect(). The object has no lock and belongs to one thread at a time.
 */
#include "redis_connection.h"

#include <hiredis/hiredis.h>
#include <pthread.h>
#include <signal.h>

#include <ctime>

namespace server {

namespace {

// Splits into whole seconds and the rest in microseconds: 1500 ms becomes 1 s and 500000 us, 600
// ms becomes 0 s and 600000 us.
timeval toTimeval(std::chrono::milliseconds ms) {
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(ms.count() / 1000);
  tv.tv_usec = static_cast<suseconds_t>((ms.count() % 1000) * 1000);
  return tv;
}

// The client library writes with write(): a Redis that went away would raise SIGPIPE and end the
// whole server. While one exists, the calling thread blocks SIGPIPE, so the write fails with EPIPE
// instead; a SIGPIPE left pending by it is taken before the mask goes back.
class SigpipeBlock {
 public:
  SigpipeBlock() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    // Looked up before blocking: a SIGPIPE that was already pending is not from our write, and the
    // destructor must leave it pending.
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~SigpipeBlock() {
    sigset_t pending;
    sigpending(&pending);
    if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
      // A zero timeout takes the pending signal without waiting. Unblocking first would deliver
      // it.
      const timespec zero{0, 0};
      sigtimedwait(&pipe_, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }

 private:
  sigset_t pipe_{}, old_{};
  bool wasPending_ = false;
};

// Arrays are copied recursively, so the result stays valid after freeReplyObject(). Reply types
// without a case of their own come out as Nil.
RedisReply copyReply(const redisReply& r) {
  RedisReply out;
  switch (r.type) {
    case REDIS_REPLY_INTEGER:
      out.type = RedisReply::Type::Integer;
      out.integer = r.integer;
      break;
    case REDIS_REPLY_STRING:
    case REDIS_REPLY_STATUS:
    case REDIS_REPLY_ERROR:
      out.type = r.type == REDIS_REPLY_STRING   ? RedisReply::Type::String
                 : r.type == REDIS_REPLY_STATUS ? RedisReply::Type::Status
                                                : RedisReply::Type::Error;
      out.text.assign(r.str, r.len);
      break;
    case REDIS_REPLY_ARRAY:
      out.type = RedisReply::Type::Array;
      out.elements.reserve(r.elements);
      for (std::size_t i = 0; i < r.elements; ++i) out.elements.push_back(copyReply(*r.element[i]));
      break;
    default:
      out.type = RedisReply::Type::Nil;
  }
  return out;
}

}  // namespace

RedisConnection::~RedisConnection() { close(); }

void RedisConnection::close() {
  if (context_) redisFree(context_);
  context_ = nullptr;
}

void RedisConnection::fail(const std::string& why) {
  error_ = why;
  close();
}

bool RedisConnection::connect(const std::string& host, std::uint16_t port, const std::string& password,
                              std::chrono::milliseconds connectTimeout, std::chrono::milliseconds ioTimeout) {
  close();
  context_ = redisConnectWithTimeout(host.c_str(), port, toTimeval(connectTimeout));
  if (!context_) {
    error_ = "out of memory";
    return false;
  }
  if (context_->err) {
    fail(context_->errstr);
    return false;
  }
  // Set before AUTH, so that the authentication round trip is bounded too.
  if (redisSetTimeout(context_, toTimeval(ioTimeout)) != REDIS_OK) {
    fail("cannot set the socket timeout");
    return false;
  }
  if (!password.empty()) {
    auto replies = pipeline({{"AUTH", password}});
    if (!replies) return false;
    if ((*replies)[0].type == RedisReply::Type::Error) {
      fail("authentication refused");  // the reply's text may name the password's problem: not logged
      return false;
    }
  }
  return true;
}

// All or nothing: if one reply fails to arrive, those already read are dropped as well. An error
// reply from Redis is not such a failure; it comes back as an element of type Error for the caller
// to check.
std::optional<std::vector<RedisReply>> RedisConnection::pipeline(const std::vector<Command>& commands) {
  if (!context_) {
    error_ = "not connected";
    return std::nullopt;
  }
  SigpipeBlock block;
  std::vector<const char*> argv;
  std::vector<std::size_t> lengths;
  for (const Command& command : commands) {
    argv.clear();
    lengths.clear();
    for (const std::string& arg : command) {
      argv.push_back(arg.data());
      lengths.push_back(arg.size());
    }
    // Only appends to hiredis' output buffer, which copies the arguments, so argv can be reused
    // for the next command. The first redisGetReply() below sends the buffer.
    if (redisAppendCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()) != REDIS_OK) {
      fail(context_->errstr);
      return std::nullopt;
    }
  }
  std::vector<RedisReply> replies;
  replies.reserve(commands.size());
  for (std::size_t i = 0; i < commands.size(); ++i) {
    void* raw = nullptr;
    if (redisGetReply(context_, &raw) != REDIS_OK || !raw) {
      fail(context_->err ? context_->errstr : "no reply");
      return std::nullopt;
    }
    replies.push_back(copyReply(*static_cast<redisReply*>(raw)));
    freeReplyObject(raw);
  }
  return replies;
}

}  // namespace server
