#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace servertest {

// Plain blocking TCP to 127.0.0.1, with bounded waits, for what a well-behaved client never sends.
class RawSocket {
 public:
  ~RawSocket();
  // `from`: the loopback address to connect from (empty: the system's choice).
  bool connect(int port, const std::string& from = "");
  bool sendAll(const std::string& bytes);
  // Reads what arrives within timeoutMs (stops early at end of stream or once `until` is seen).
  std::string readFor(int timeoutMs, const std::string& until = "");
  bool readExactly(std::size_t n, std::string& out, int timeoutMs);
  void close();

 private:
  int fd_ = -1;
};

// One HTTP/1.1 request with "Connection: close"; the whole response, or "" on time-out.
std::string httpGet(int port, const std::string& target, const std::string& method = "GET",
                    const std::string& extraHeaders = "");
int statusOf(const std::string& response);
std::string headerOf(const std::string& response, const std::string& name);  // lower-case name
std::string bodyOf(const std::string& response);

// A WebSocket client that writes frames by hand.
class RawWebSocket {
 public:
  bool open(int port, const std::string& path = "/rooms", const std::string& from = "",
            const std::string& extraHeaders = "");
  void sendFrame(int opcode, const std::string& payload);
  // The next frame; false on time-out or end of stream.
  bool readFrame(int& opcode, std::string& payload, int timeoutMs = 5000);
  // Reads frames until a close frame; its code and reason.
  bool readClose(int& code, std::string& reason, int timeoutMs = 5000);

 private:
  RawSocket socket_;
};

// A TCP relay in front of the server whose connections can be cut, as when a phone's network
// drops: neither side gets a close frame.
class CuttableProxy {
 public:
  explicit CuttableProxy(int upstreamPort);
  ~CuttableProxy();
  int port() const { return port_; }
  void cut();
  // While on, what either side sends is read and thrown away (a link that died without a word);
  // a side that closes still closes the other.
  void setBlackhole(bool on) { blackhole_ = on; }

 private:
  void run();
  int upstream_;
  int listenFd_ = -1;
  int port_ = 0;
  int wakeFds_[2] = {-1, -1};
  std::atomic<bool> stop_{false};
  std::atomic<int> cuts_{0};
  std::atomic<bool> blackhole_{false};
  std::thread thread_;
};

}  // namespace servertest
