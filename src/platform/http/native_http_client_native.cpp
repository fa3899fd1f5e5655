/*
 * Runs HTTP GET requests over non-blocking sockets, a step at a time. get() starts the connection
 * and queues a Request; each pump() passes the queued ones to advance(), which moves them from
 * connecting through sending to receiving until a result is set. Failures inside get() are stored
 * as results too, so callbacks run only from pump(). The queue and the delivery flag have no lock,
 * so the calls must not overlap across threads.
 */
#include "platform/http/native_http_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/http/http_response_reader.h"
#include "platform/http/http_url.h"

namespace platform {

// One request with its socket, which it owns: destroying the Request closes the connection. Once
// result is set, advance() leaves it alone and pump() delivers it.
struct NativeHttpClient::Request {
  enum class Stage { Connecting, Sending, Receiving };
  HttpRequestId id = 0;
  HttpRequest request;
  Callback done;
  int fd = -1;
  Stage stage = Stage::Connecting;
  std::string out;
  // How many bytes of out the socket has accepted; the next send starts there.
  std::size_t sent = 0;
  std::string in;
  std::chrono::steady_clock::time_point deadline;
  std::optional<HttpResponse> result;

  ~Request() {
    if (fd >= 0) ::close(fd);
  }
};

namespace {

std::string systemError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

NativeHttpClient::NativeHttpClient() = default;
// Defined here, where Request is a complete type, because the vector's unique_ptrs need its
// destructor.
NativeHttpClient::~NativeHttpClient() = default;

HttpRequestId NativeHttpClient::get(const HttpRequest& request, Callback done) {
  auto r = std::make_unique<Request>();
  r->id = nextId_++;
  // Id 0 is skipped when the counter wraps.
  if (nextId_ == 0) nextId_ = 1;
  r->request = request;
  r->done = std::move(done);
  // The time-out is in seconds and may have a fraction; the clock's integer duration needs the
  // explicit cast. The deadline covers the whole request, not each step.
  r->deadline = std::chrono::steady_clock::now() +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(request.timeout()));

  std::string why;
  std::optional<HttpUrl> url = HttpUrl::parse(request.url, &why);
  in_addr address{};
  if (!url) {
    r->result = HttpResponse::failure(HttpResult::BadUrl, why);
  } else if (url->host != "localhost" && inet_pton(AF_INET, url->host.c_str(), &address) != 1) {
    r->result = HttpResponse::failure(HttpResult::BadUrl, "this client fetches only from numeric IPv4 hosts");
  } else {
    if (url->host == "localhost") inet_pton(AF_INET, "127.0.0.1", &address);
    // Connection: close asks the server to end the stream after its answer, which suits one
    // connection per request and bodies without a length.
    r->out = "GET " + url->target + " HTTP/1.1\r\nHost: " + url->host + ":" + std::to_string(url->port) +
             "\r\nAccept: text/plain\r\nConnection: close\r\n\r\n";
    r->fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (r->fd < 0) {
      r->result = HttpResponse::failure(HttpResult::NetworkError, systemError("socket"));
    } else {
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(url->port);
      to.sin_addr = address;
      // A non-blocking connect usually reports EINPROGRESS; the stage then stays Connecting until
      // the socket becomes writable.
      if (::connect(r->fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
        r->stage = Request::Stage::Sending;
      } else if (errno != EINPROGRESS) {
        r->result = HttpResponse::failure(HttpResult::NetworkError, systemError("connect"));
      }
    }
  }
  const HttpRequestId id = r->id;
  requests_.push_back(std::move(r));
  return id;
}

// Empties the slot instead of erasing it; running() skips empty slots and the next pump() removes
// them. During delivery the request may already have left the list, so its id is also noted for
// pump() to skip.
void NativeHttpClient::cancel(HttpRequestId id) {
  if (delivering_) cancelledWhileDelivering_.push_back(id);
  for (auto& r : requests_)
    if (r && r->id == id) r.reset();
}

std::size_t NativeHttpClient::running() const {
  std::size_t n = 0;
  for (const auto& r : requests_)
    if (r) ++n;
  return n;
}

void NativeHttpClient::advance(Request& r) {
  if (r.result) return;
  // Tested before the socket, so an answer still unread at the deadline counts as timed out.
  if (std::chrono::steady_clock::now() >= r.deadline) {
    r.result = HttpResponse::failure(HttpResult::TimedOut, "no complete answer within the time-out");
    return;
  }
  // The zero time-out makes poll return at once. Errors and hang-ups show in revents unasked, so a
  // broken connection also gets past the test below and is reported by the next call.
  pollfd p{r.fd, static_cast<short>(r.stage == Request::Stage::Receiving ? POLLIN : POLLOUT), 0};
  if (::poll(&p, 1, 0) < 0 || p.revents == 0) return;

  if (r.stage == Request::Stage::Connecting) {
    int error = 0;
    socklen_t length = sizeof error;
    // Writable only means that the connection attempt has ended; SO_ERROR tells whether it
    // succeeded.
    if (::getsockopt(r.fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
      errno = error;
      r.result = HttpResponse::failure(HttpResult::NetworkError, systemError("connect"));
      return;
    }
    r.stage = Request::Stage::Sending;
  }
  if (r.stage == Request::Stage::Sending) {
    // Without MSG_NOSIGNAL, a peer that has closed the connection would raise SIGPIPE, which by
    // default ends the process.
    ssize_t n = ::send(r.fd, r.out.data() + r.sent, r.out.size() - r.sent, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        r.result = HttpResponse::failure(HttpResult::NetworkError, systemError("send"));
      return;
    }
    r.sent += static_cast<std::size_t>(n);
    if (r.sent == r.out.size()) r.stage = Request::Stage::Receiving;
    return;
  }

  const HttpResponseReader reader(r.request.bodyLimit());
  // The reader limits the decoded body but not the chunk size lines around it, so the raw bytes
  // get their own cap. A body limit of 1000 allows 1000 + 16384 + 65536 = 82920 bytes.
  const std::size_t cap = r.request.bodyLimit() + HttpResponseReader::MaxHeaderBytes + 64 * 1024;
  char buffer[16 * 1024];
  for (;;) {
    ssize_t n = ::recv(r.fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      r.in.append(buffer, static_cast<std::size_t>(n));
      // Trying after each block lets a request finish once its length or last chunk is reached,
      // without waiting for the server to close.
      if (std::optional<HttpResponse> answer = reader.read(r.in, false)) {
        r.result = std::move(answer);
        return;
      }
      if (r.in.size() > cap) {
        r.result = HttpResponse::failure(HttpResult::TooLarge, "the answer is longer than the limit");
        return;
      }
      continue;
    }
    if (n == 0) {
      // With closed set the reader gives an answer or a failure, so result is filled here.
      r.result = reader.read(r.in, true);
      return;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
    r.result = HttpResponse::failure(HttpResult::NetworkError, systemError("recv"));
    return;
  }
}

void NativeHttpClient::pump() {
  // Finished requests leave the list before their callbacks run, so a callback may start or
  // cancel requests freely.
  std::vector<std::unique_ptr<Request>> finished;
  for (auto& r : requests_) {
    if (!r) continue;
    advance(*r);
    if (r->result) finished.push_back(std::move(r));
  }
  std::erase_if(requests_, [](const std::unique_ptr<Request>& r) { return !r; });
  delivering_ = true;
  // Drops ids noted in an earlier round; only cancels made by the callbacks below count.
  cancelledWhileDelivering_.clear();
  for (auto& r : finished) {
    // The socket goes first, so no finished connection stays open while its callback runs.
    if (r->fd >= 0) {
      ::close(r->fd);
      r->fd = -1;
    }
    // An earlier callback in this round cancelled this request, so its own must not run.
    if (std::find(cancelledWhileDelivering_.begin(), cancelledWhileDelivering_.end(), r->id) !=
        cancelledWhileDelivering_.end())
      continue;
    if (r->done) r->done(*r->result);
  }
  delivering_ = false;
}

}  // namespace platform
