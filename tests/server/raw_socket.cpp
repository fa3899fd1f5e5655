/*
 * Talks to a server on loopback through bare POSIX sockets, so that a test decides and sees the
 * exact bytes. RawSocket moves bytes under time limits; the HTTP helpers use one per request and
 * pick the response text apart, while RawWebSocket upgrades one and then builds and parses frames
 * by hand. CuttableProxy relays connections to an upstream port on its own thread and can drop
 * them together. Its connection pairs belong to that thread alone: other threads set a flag or
 * counter first, then write to a pipe that wakes its poll.
 */
#include "raw_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <random>

namespace servertest {

namespace {

// From a given loopback address (all of 127/8 reaches the server), to tell clients apart.
int connectTo(int port, const std::string& from) {
  // The caller owns the returned descriptor; -1 means failure, with the socket already closed.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  // bind has to come before connect, which would otherwise pick the source address itself. The
  // source port stays 0, so the system chooses one.
  if (!from.empty()) {
    sockaddr_in src{};
    src.sin_family = AF_INET;
    if (::inet_pton(AF_INET, from.c_str(), &src.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&src), sizeof src) != 0) {
      ::close(fd);
      return -1;
    }
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The steady clock keeps deadlines unaffected by changes to the system time; only differences
// between two values mean anything.
std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

RawSocket::~RawSocket() { close(); }

bool RawSocket::connect(int port, const std::string& from) {
  close();
  fd_ = connectTo(port, from);
  return fd_ >= 0;
}

void RawSocket::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a closed
// connection into an error return instead of a SIGPIPE that would end the test process.
bool RawSocket::sendAll(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Returns whatever arrived before the deadline, an error, the peer's close or the marker, possibly
// with bytes after the marker. With an empty marker it reads until one of the others.
std::string RawSocket::readFor(int timeoutMs, const std::string& until) {
  std::string out;
  const std::int64_t deadline = nowMs() + timeoutMs;
  while (fd_ >= 0) {
    const std::int64_t left = deadline - nowMs();
    if (left <= 0) break;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) break;
    char buf[65536];
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    // Searches all that was collected, so a marker split over two reads is still found.
    if (!until.empty() && out.find(until) != std::string::npos) break;
  }
  return out;
}

// On failure `out` keeps the part that did arrive. A length of 0 succeeds at once without touching
// the socket, which is how an empty frame payload is read.
bool RawSocket::readExactly(std::size_t n, std::string& out, int timeoutMs) {
  out.clear();
  const std::int64_t deadline = nowMs() + timeoutMs;
  while (out.size() < n) {
    const std::int64_t left = deadline - nowMs();
    if (left <= 0 || fd_ < 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    char buf[65536];
    // Never asks for more than is missing, so the bytes that follow stay in the socket for the
    // next read.
    const ssize_t got = ::recv(fd_, buf, std::min(sizeof buf, n - out.size()), 0);
    if (got <= 0) return false;
    out.append(buf, static_cast<std::size_t>(got));
  }
  return true;
}

// Connection: close asks the server to hang up after its answer, which ends readFor before its 5
// s. Each extra header must bring its own line end, since the blank line is added right after
// them.
std::string httpGet(int port, const std::string& target, const std::string& method, const std::string& extraHeaders) {
  RawSocket s;
  if (!s.connect(port)) return "";
  s.sendAll(method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extraHeaders + "\r\n");
  return s.readFor(5000);
}

// In "HTTP/1.1 200 OK" the status starts at index 9, and 12 characters just cover its three
// digits. Anything else that is not HTTP gives 0.
int statusOf(const std::string& response) {
  if (response.size() < 12 || response.compare(0, 5, "HTTP/") != 0) return 0;
  return std::atoi(response.c_str() + 9);
}

// `name` must be in lower case, because only the received key is lowered. The first match wins,
// and an absent header gives an empty string.
std::string headerOf(const std::string& response, const std::string& name) {
  const std::size_t end = response.find("\r\n\r\n");
  std::size_t pos = response.find("\r\n");
  // Starting at the first line break skips the status line. The last header's line break is where
  // the blank line begins, so `pos` then equals `end` and the loop stops before the body.
  while (pos != std::string::npos && pos < end) {
    const std::size_t next = response.find("\r\n", pos + 2);
    std::string line = response.substr(pos + 2, next - pos - 2);
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::string key = line.substr(0, colon);
      std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
      if (key == name) return line.substr(line.find_first_not_of(' ', colon + 1));
    }
    pos = next;
  }
  return "";
}

std::string bodyOf(const std::string& response) {
  const std::size_t end = response.find("\r\n\r\n");
  return end == std::string::npos ? "" : response.substr(end + 4);
}

bool RawWebSocket::open(int port, const std::string& path, const std::string& from, const std::string& extraHeaders) {
  if (!socket_.connect(port, from)) return false;
  socket_.sendAll("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                  "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n" + extraHeaders + "\r\n");
  // Byte by byte up to the end of the head: a frame the server sends right after it (a close
  // at once) stays in the socket for readFrame.
  std::string reply, byte;
  // The 5 s limit holds for each byte, not for the whole head, whose length is capped at 8192.
  while (reply.size() < 8192 && reply.find("\r\n\r\n") == std::string::npos) {
    if (!socket_.readExactly(1, byte, 5000)) break;
    reply += byte;
  }
  return statusOf(reply) == 101;
}

// Sends the payload as one final, masked frame; WebSocket requires masking from clients.
void RawWebSocket::sendFrame(int opcode, const std::string& payload) {
  std::string f;
  f.push_back(static_cast<char>(0x80 | opcode));
  const std::size_t n = payload.size();
  // Lengths below 126 fit in the second byte; 126 and 127 there announce a 2-byte or 8-byte
  // length, high byte first. A payload of 300 gives 126, then 0x01 0x2C.
  if (n < 126) {
    f.push_back(static_cast<char>(0x80 | n));
  } else if (n < 65536) {
    f.push_back(static_cast<char>(0x80 | 126));
    f.push_back(static_cast<char>(n >> 8));
    f.push_back(static_cast<char>(n & 0xFF));
  } else {
    f.push_back(static_cast<char>(0x80 | 127));
    for (int s = 56; s >= 0; s -= 8) f.push_back(static_cast<char>((static_cast<std::uint64_t>(n) >> s) & 0xFF));
  }
  const char mask[4] = {0x11, 0x22, 0x33, 0x44};
  f.append(mask, 4);
  for (std::size_t i = 0; i < n; ++i) f.push_back(static_cast<char>(payload[i] ^ mask[i % 4]));
  socket_.sendAll(f);
}

// The final-frame bit is not reported, so a fragmented message comes out frame by frame. The time
// limit applies anew to the head, the extended length and the payload.
bool RawWebSocket::readFrame(int& opcode, std::string& payload, int timeoutMs) {
  std::string head;
  if (!socket_.readExactly(2, head, timeoutMs)) return false;
  opcode = head[0] & 0x0F;
  std::uint64_t n = static_cast<unsigned char>(head[1]) & 0x7F;
  std::string ext;
  if (n == 126) {
    if (!socket_.readExactly(2, ext, timeoutMs)) return false;
    // Without the unsigned casts a byte of 0x80 or more could turn negative and spoil the sum.
    // 0x01 0x2C gives 300.
    n = (static_cast<unsigned char>(ext[0]) << 8) | static_cast<unsigned char>(ext[1]);
  } else if (n == 127) {
    if (!socket_.readExactly(8, ext, timeoutMs)) return false;
    n = 0;
    for (char c : ext) n = (n << 8) | static_cast<unsigned char>(c);
  }
  return socket_.readExactly(static_cast<std::size_t>(n), payload, timeoutMs);
}

// Skips other frames until a close (opcode 8) arrives; each skipped frame starts the time limit
// again.
bool RawWebSocket::readClose(int& code, std::string& reason, int timeoutMs) {
  int opcode = 0;
  std::string payload;
  while (readFrame(opcode, payload, timeoutMs)) {
    if (opcode != 8) continue;
    // 1005 is the WebSocket code for a close that carried no status.
    code = payload.size() >= 2 ? (static_cast<unsigned char>(payload[0]) << 8) | static_cast<unsigned char>(payload[1]) : 1005;
    reason = payload.size() > 2 ? payload.substr(2) : "";
    return true;
  }
  return false;
}

// Port 0 lets the system choose, and getsockname reads the choice back. Listening starts before
// the thread does, so clients can connect as soon as the constructor returns.
CuttableProxy::CuttableProxy(int upstreamPort) : upstream_(upstreamPort) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(listenFd_, 16);
  socklen_t len = sizeof addr;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  if (::pipe(wakeFds_) != 0) wakeFds_[0] = wakeFds_[1] = -1;
  thread_ = std::thread([this] { run(); });
}

// The flag is set before the wake-up so the thread sees it, and the descriptors are closed only
// after the join because the thread polls them.
CuttableProxy::~CuttableProxy() {
  stop_ = true;
  if (::write(wakeFds_[1], "x", 1) < 0) {}
  thread_.join();
  ::close(listenFd_);
  ::close(wakeFds_[0]);
  ::close(wakeFds_[1]);
}

void CuttableProxy::cut() {
  const int before = cuts_.load();
  ++cuts_;
  if (::write(wakeFds_[1], "c", 1) < 0) {}
  (void)before;
  // The relay thread closes the pairs on its next turn; give it that turn.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

void CuttableProxy::run() {
  std::vector<std::pair<int, int>> pairs;
  int seenCuts = 0;
  auto closeAll = [&] {
    for (auto& [a, b] : pairs) {
      ::shutdown(a, SHUT_RDWR);
      ::shutdown(b, SHUT_RDWR);
      ::close(a);
      ::close(b);
    }
    pairs.clear();
  };
  while (!stop_) {
    // Entry 0 is the listener and entry 1 the wake pipe; pair i sits at 2 + 2i and 3 + 2i, which
    // the relay loop below relies on.
    std::vector<pollfd> fds{{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
    for (auto& [a, b] : pairs) {
      fds.push_back({a, POLLIN, 0});
      fds.push_back({b, POLLIN, 0});
    }
    ::poll(fds.data(), fds.size(), 100);
    if (fds[1].revents) {
      char c[16];
      if (::read(wakeFds_[0], c, sizeof c) < 0) {}
    }
    if (cuts_.load() != seenCuts) {
      seenCuts = cuts_.load();
      // Abrupt: RST instead of FIN, the closest to a phone falling off the network.
      for (auto& [a, b] : pairs) {
        linger l{1, 0};
        ::setsockopt(a, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        ::setsockopt(b, SOL_SOCKET, SO_LINGER, &l, sizeof l);
      }
      closeAll();
      // The poll results belong to descriptors that were just closed, so they must not be used.
      continue;
    }
    const std::size_t polled = pairs.size();  // a pair accepted below has no poll result yet
    if (fds[0].revents & POLLIN) {
      const int client = ::accept(listenFd_, nullptr, nullptr);
      const int server = connectTo(upstream_, "");
      if (client >= 0 && server >= 0) pairs.emplace_back(client, server);
      else {
        if (client >= 0) ::close(client);
        if (server >= 0) ::close(server);
      }
    }
    for (std::size_t i = 0; i < polled; ++i) {
      const short ra = fds[2 + 2 * i].revents, rb = fds[3 + 2 * i].revents;
      // Moves one chunk; false means the pair is finished. With blackhole_ set the bytes are read
      // and dropped, so both ends stay connected and nothing arrives.
      auto relay = [this](int from, int to) {
        char buf[65536];
        const ssize_t n = ::recv(from, buf, sizeof buf, 0);
        if (n <= 0) return false;
        if (blackhole_) return true;
        return ::send(to, buf, static_cast<std::size_t>(n), MSG_NOSIGNAL) == n;
      };
      bool ok = true;
      // relay stands left of && so that the second direction is still served when the first has
      // failed.
      if (ra) ok = relay(pairs[i].first, pairs[i].second) && ok;
      if (rb) ok = relay(pairs[i].second, pairs[i].first) && ok;
      if (!ok) {
        ::close(pairs[i].first);
        ::close(pairs[i].second);
        pairs.erase(pairs.begin() + static_cast<long>(i));
        break;  // indexes moved; poll again
      }
    }
  }
  closeAll();
}

}  // namespace servertest
