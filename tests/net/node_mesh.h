#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/net/loopback/loopback_server.h"
#include "platform/net/loopback/loopback_transport.h"
#include "platform/net/wire/wire_codec.h"

namespace nettest {

// A server node whose answers the test writes: each record a phone sends gets `answer`'s records
// back as one message. It can also stand for a node that is there but broken.
struct ScriptedNode {
  enum class Kind {
    Answers,        // opens, and answers as scripted
    NeverOpens,     // the connection hangs until the phone gives up
    ClosesOnHello,  // opens, then closes the connection when the phone says Hello
  };
  using Answer = std::function<std::vector<platform::wire::ServerRecord>(const platform::wire::ClientRecord&)>;

  // Welcome for Hello, and for every create, join and rejoin: that room lives at `url`.
  static ScriptedNode redirectingTo(std::string url);

  Kind kind = Kind::Answers;
  Answer answer;
  std::vector<platform::wire::ClientRecord> heard;  // every record phones sent here, in order
};

class MeshTransport;

// Server nodes by address, for phones that follow a room from node to node. A node is an
// in-process service (LoopbackServer) or a ScriptedNode; an address with no node refuses the
// connection. Routes may change while phones are connected; new connections see the change.
class NodeMesh {
 public:
  void route(const std::string& url, platform::LoopbackServer& server) { nodes_[url] = &server; }
  void route(const std::string& url, ScriptedNode& node) { nodes_[url] = &node; }
  void unroute(const std::string& url) { nodes_.erase(url); }
  std::unique_ptr<MeshTransport> makeTransport();

  std::vector<std::string> opened;  // every address any phone opened, in order

 private:
  friend class MeshTransport;
  using Node = std::variant<platform::LoopbackServer*, ScriptedNode*>;
  std::map<std::string, Node> nodes_;
};

// A phone's link into the mesh: to an in-process node through a LoopbackTransport, to a
// scripted node directly.
class MeshTransport : public platform::NetTransport {
 public:
  explicit MeshTransport(NodeMesh& mesh) : mesh_(mesh) {}

  void setSink(platform::TransportSink* sink) override;
  void open(const std::string& url) override;
  void send(std::vector<std::uint8_t> message) override;
  void close() override;
  std::size_t bufferedAmount() const override { return loopback_ ? loopback_->bufferedAmount() : 0; }
  void poll() override;

  // The link to an in-process node fails now (nothing happens on other links).
  void breakLink();
  const std::vector<std::string>& opened() const { return opened_; }  // by this phone

 private:

  NodeMesh& mesh_;
  platform::TransportSink* sink_ = nullptr;
  std::unique_ptr<platform::LoopbackTransport> loopback_;
  // A closed loopback link lives until the next open, as close() may come from inside its poll.
  std::unique_ptr<platform::LoopbackTransport> retired_;
  ScriptedNode* scripted_ = nullptr;
  std::deque<platform::LinkEvent> inbox_;
  std::vector<std::string> opened_;
};

}  // namespace nettest
