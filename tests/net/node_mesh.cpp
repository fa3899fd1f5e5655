/*
 * Gives each phone a transport that looks up the address in a shared map at every open, then talks
 * either to an in-process server through an inner loopback link or to a scripted node by direct
 * call. A scripted node answers inside send(), but its answers, like a refused or closed
 * connection, wait in an inbox until poll() hands them to the sink. open() closes the previous
 * link first, so a phone has one link at a time.
 */
#include "node_mesh.h"

namespace nettest {

using namespace platform;

ScriptedNode ScriptedNode::redirectingTo(std::string url) {
  ScriptedNode node;
  // The lambda keeps its own copy of the url, so the node can be returned and copied freely.
  node.answer = [url](const wire::ClientRecord& r) -> std::vector<wire::ServerRecord> {
    if (std::holds_alternative<wire::Hello>(r)) return {wire::Welcome{}};
    if (const auto* m = std::get_if<wire::CreateRoom>(&r)) return {wire::RoomElsewhere{wire::JoinOp::Create, m->roomName, url}};
    if (const auto* m = std::get_if<wire::JoinRoom>(&r)) return {wire::RoomElsewhere{wire::JoinOp::Join, m->roomName, url}};
    if (const auto* m = std::get_if<wire::RejoinRoom>(&r)) return {wire::RoomElsewhere{wire::JoinOp::Rejoin, m->roomName, url}};
    if (std::holds_alternative<wire::Ping>(r)) return {wire::Pong{}};
    return {};
  };
  return node;
}

std::unique_ptr<MeshTransport> NodeMesh::makeTransport() { return std::make_unique<MeshTransport>(*this); }

void MeshTransport::setSink(TransportSink* sink) {
  sink_ = sink;
  if (loopback_) loopback_->setSink(sink);
}

void MeshTransport::open(const std::string& url) {
  close();
  retired_.reset();
  opened_.push_back(url);
  mesh_.opened.push_back(url);
  auto it = mesh_.nodes_.find(url);
  if (it == mesh_.nodes_.end()) {
    inbox_.emplace_back(TransportClose{TransportClose::Kind::Failure, 0, "connect: Connection refused"});
    return;
  }
  if (auto* server = std::get_if<LoopbackServer*>(&it->second)) {
    loopback_ = (*server)->makeTransport();
    loopback_->setSink(sink_);
    loopback_->open(url);
    return;
  }
  scripted_ = std::get<ScriptedNode*>(it->second);
  // A node that never opens queues nothing, so it is up to the phone to time out.
  if (scripted_->kind != ScriptedNode::Kind::NeverOpens) inbox_.emplace_back(platform::LinkOpened{});
}

void MeshTransport::send(std::vector<std::uint8_t> message) {
  if (loopback_) return loopback_->send(std::move(message));
  if (!scripted_ || scripted_->kind == ScriptedNode::Kind::NeverOpens) return;
  std::vector<wire::ClientRecord> records;
  if (wire::WireCodec::decode(message.data(), message.size(), records) != wire::DecodeError::None) return;
  std::vector<std::uint8_t> reply;
  for (const auto& r : records) {
    scripted_->heard.push_back(r);
    if (scripted_->kind == ScriptedNode::Kind::ClosesOnHello && std::holds_alternative<wire::Hello>(r)) {
      inbox_.emplace_back(TransportClose{TransportClose::Kind::Remote, 1008, "not today"});
      // Answers gathered for earlier records of this message are dropped, and later sends go
      // nowhere.
      scripted_ = nullptr;
      return;
    }
    // An empty std::function would throw when called, hence the empty list.
    for (const auto& answer : scripted_->answer ? scripted_->answer(r) : std::vector<wire::ServerRecord>{}) {
      // The header goes in once, before the first answer, so a message without answers gets no
      // reply.
      if (reply.empty()) wire::WireCodec::beginMessage(reply);
      wire::WireCodec::encode(answer, reply);
    }
  }
  if (!reply.empty()) inbox_.emplace_back(std::move(reply));
}

void MeshTransport::close() {
  if (loopback_) {
    loopback_->close();
    retired_ = std::move(loopback_);
  }
  scripted_ = nullptr;
  // Events of the old connection must not reach the sink after the next open.
  inbox_.clear();
}

void MeshTransport::breakLink() {
  if (loopback_) loopback_->breakLink();
}

void MeshTransport::poll() {
  if (loopback_) loopback_->poll();
  platform::deliverLinkEvents(inbox_, sink_);
}

}  // namespace nettest
