/*
 * Speaks to a service in hand-built messages and gathers the decoded replies in arrival order for
 * the test to inspect. Construction opens the link, and a close leaves its code and reason in the
 * fields.
 */
#include "raw_peer.h"

namespace nettest {

using namespace platform;

std::vector<std::uint8_t> clientMessage(const std::vector<wire::ClientRecord>& records) {
  std::vector<std::uint8_t> m;
  wire::WireCodec::beginMessage(m);
  for (const auto& r : records) wire::WireCodec::encode(r, m);
  return m;
}

RawPeer::RawPeer(LoopbackServer& server) : link(server.makeTransport()) {
  link->setSink(this);
  link->open("loopback");
  link->poll();
}

void RawPeer::joinAs(const std::string& nickname, const std::string& room, const std::string& version) {
  // Both records share one message, so the join is sent without waiting for the Welcome.
  send({wire::Hello{version, nickname}, wire::JoinRoom{room}});
  poll();
}

void RawPeer::transportMessage(const std::uint8_t* data, std::size_t size) {
  std::vector<wire::ServerRecord> records;
  // A message that fails to decode adds nothing to received.
  if (wire::WireCodec::decode(data, size, records) == wire::DecodeError::None) {
    for (auto& r : records) received.push_back(std::move(r));
  }
}

void RawPeer::transportClosed(const TransportClose& close) {
  closed = true;
  closeCode = close.code;
  closeReason = close.reason;
}

}  // namespace nettest
