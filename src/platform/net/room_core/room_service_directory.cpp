#include "platform/net/room_core/room_service.h"

#include "platform/net/room_core/node_url.h"

// The wait for the shared room directory: a create claims its number, a join or rejoin of a
// room this service lacks asks where it lives, and the connection holds what it sent meanwhile.

namespace platform {

using namespace wire;

void RoomService::setDirectory(RoomDirectory* directory, AnswerPost post) {
  directory_ = directory;
  post_ = std::move(post);
}

void RoomService::ask(Conn& c, const std::string& key, bool claim) {
  const std::uint64_t question = nextQuestion_++;
  questions_[question] = Question{c.id, key, claim, c.address};
  if (claim) claiming_.insert(key);
  c.asked = question;
  RoomDirectory::Reply reply = [post = post_, question](DirectoryAnswer answer) { post(question, std::move(answer)); };
  if (claim) directory_->claim(key, c.address, std::move(reply));
  else directory_->find(key, c.address, std::move(reply));
}

void RoomService::answered(std::uint64_t question, DirectoryAnswer answer, std::int64_t nowMs) {
  Reentry busy(*this);
  now_ = nowMs;
  auto it = questions_.find(question);
  if (it == questions_.end()) return;
  const Question q = std::move(it->second);
  questions_.erase(it);
  if (q.claim) claiming_.erase(q.key);
  Conn* found = findConn(q.conn);
  if (!found || found->asked != question) {
    // It went away meanwhile: a number claimed for it is nobody's room.
    if (q.claim && answer.kind == DirectoryAnswer::Kind::Here) directory_->release(q.key);
    if (q.claim) addresses_->createAbandoned(q.address, now_);
    return;
  }
  Conn& c = *found;
  c.asked = 0;
  ClientRecord record = std::move(c.asking);
  c.asking = ClientRecord{};
  if (auto* create = std::get_if<CreateRoom>(&record)) claimAnswered(c, *create, q.key, answer);
  else if (auto* join = std::get_if<JoinRoom>(&record)) findAnswered(c, *join, answer);
  else if (auto* rejoin = std::get_if<RejoinRoom>(&record)) findAnswered(c, *rejoin, answer);
  if (!c.closed) runHeld(c);
}

void RoomService::claimAnswered(Conn& c, CreateRoom& m, const std::string& key, const DirectoryAnswer& a) {
  if (a.kind != DirectoryAnswer::Kind::Here) addresses_->createAbandoned(c.address, now_);
  if (a.kind == DirectoryAnswer::Kind::Elsewhere) return elsewhere(c, JoinOp::Create, m.roomName, a.nodeUrl);
  if (a.kind == DirectoryAnswer::Kind::Refused) return directoryRefused(c, JoinOp::Create, a.failure);
  // The number is this node's now. Nobody here could create it while the claim was out (a
  // second create of it is refused as taken), and a room that holds it is not to lose it.
  if (rooms_.count(key)) {
    addresses_->createAbandoned(c.address, now_);
    return joinFailed(c, JoinOp::Create, JoinFailure::NameTaken);
  }
  createHere(c, m, key);
}

void RoomService::findAnswered(Conn& c, JoinRoom& m, const DirectoryAnswer& a) {
  if (a.kind == DirectoryAnswer::Kind::Elsewhere) return elsewhere(c, JoinOp::Join, m.roomName, a.nodeUrl);
  if (a.kind == DirectoryAnswer::Kind::Refused) return directoryRefused(c, JoinOp::Join, a.failure);
  // The directory knows it as this node's: it may have been created here meanwhile.
  auto it = rooms_.find(roomKey(c.appVersion, m.roomName));
  if (it == rooms_.end()) return joinFailed(c, JoinOp::Join, JoinFailure::NoSuchRoom);
  joinHere(c, *it->second);
}

void RoomService::findAnswered(Conn& c, RejoinRoom& m, const DirectoryAnswer& a) {
  if (a.kind == DirectoryAnswer::Kind::Elsewhere) return elsewhere(c, JoinOp::Rejoin, m.roomName, a.nodeUrl);
  if (a.kind == DirectoryAnswer::Kind::Refused) return directoryRefused(c, JoinOp::Rejoin, a.failure);
  rejoinHere(c, roomKey(c.appVersion, m.roomName), m);
  if (c.state == Conn::State::InRoom) addresses_->lookUpUnused(c.address, now_);  // its token proved it knew the room
}

void RoomService::elsewhere(Conn& c, JoinOp op, const std::string& roomName, const std::string& url) {
  if (!isNodeUrl(url)) {
    if (log_) log_("room service: the room directory named a node address that is not a ws:// or wss:// address");
    return directoryRefused(c, op, JoinFailure::Unavailable);
  }
  queue(c, RoomElsewhere{op, roomName, url});
}

void RoomService::directoryRefused(Conn& c, JoinOp op, JoinFailure code) {
  switch (code) {
    case JoinFailure::TooManyAttempts:
      counters_.limitHit(ServiceLimit::FailedJoinsOverNodes);
      capBites("attempts per address over the nodes");
      addresses_->lookUpUnused(c.address, now_);  // refused before anything was looked up
      break;
    case JoinFailure::Unavailable:
      addresses_->lookUpUnused(c.address, now_);  // nobody's fault: it costs the client nothing
      break;
    default:
      // A number in use, or nobody's: a failed attempt of this connection as well (the address
      // spent its look-up when it asked, and the directory counted it over the nodes).
      c.failedJoins.take(1, now_);
      break;
  }
  queue(c, JoinFailed{op, static_cast<std::uint8_t>(code)});
}

}  // namespace platform
