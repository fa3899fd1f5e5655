#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/net/loopback/loopback_server.h"
#include "platform/net/loopback/loopback_transport.h"
#include "platform/net/wire/wire_codec.h"

namespace nettest {

// Encodes records as one message, as a client would send them.
std::vector<std::uint8_t> clientMessage(const std::vector<platform::wire::ClientRecord>& records);

// A connection that speaks the wire format by hand, to send what no RoomClient would.
class RawPeer : public platform::TransportSink {
 public:
  explicit RawPeer(platform::LoopbackServer& server);
  void send(const std::vector<platform::wire::ClientRecord>& records) { link->sendRaw(clientMessage(records)); }
  void sendBytes(const std::vector<std::uint8_t>& bytes) { link->sendRaw(bytes); }
  void poll() { link->poll(); }
  // Hello and a join, ready to misbehave inside a room.
  void joinAs(const std::string& nickname, const std::string& room, const std::string& version = "1.0");

  std::unique_ptr<platform::LoopbackTransport> link;
  std::vector<platform::wire::ServerRecord> received;
  bool closed = false;
  int closeCode = 0;
  std::string closeReason;

  void transportOpened() override {}
  void transportMessage(const std::uint8_t* data, std::size_t size) override;
  void transportClosed(const platform::TransportClose& close) override;
};

}  // namespace nettest
