#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/net/room_core/address_limits.h"
#include "platform/net/room_core/room_directory.h"
#include "platform/net/room_core/room_service_config.h"
#include "platform/net/room_core/service_counters.h"
#include "platform/net/room_core/service_output.h"
#include "platform/net/room_core/token_bucket.h"
#include "platform/net/wire/call_names.h"
#include "platform/net/wire/join_failure.h"
#include "platform/net/wire/replay_ring.h"
#include "platform/net/wire/wire_message.h"

namespace platform {

// The room service without any sockets: it is fed whole WebSocket messages per connection and
// the time, and answers through a ServiceOutput. Everything a client sends is checked here:
// message size, rate, encoding, state, the master-only operations and object ids; the sender
// of everything it relays is the seat the server knows for that connection.
// What it queues for a connection leaves as one message per flush().
//
// Connection and room lifetime: sending can drop a peer synchronously (the transport gives up on
// a peer that does not read and reports it closed from inside the send), so a connection or room
// may end while a handler still holds it. Ending one only unlists it and marks it closed; it is
// destroyed when the outermost call into the service returns (Reentry below), never earlier.
class RoomService {
 public:
  using RandomBytes = std::function<void(std::uint8_t* out, std::size_t size)>;

  // randomBytes makes rejoin tokens; by default the system's random device.
  RoomService(RoomServiceConfig config, ServiceOutput& output, RandomBytes randomBytes = {});
  ~RoomService();

  // A new connection from a client address (empty: an in-process caller, not limited per
  // address). Returns 0, and opens nothing, when that address already holds its share.
  ConnectionId open(std::int64_t nowMs, const std::string& address = {});
  void receive(ConnectionId id, const std::uint8_t* data, std::size_t size, std::int64_t nowMs);
  // The transport lost the connection (the peer went away or a socket error).
  void closed(ConnectionId id, std::int64_t nowMs);
  // Heartbeat time-outs and the expiry of lost players' seats.
  void tick(std::int64_t nowMs);
  // Hands each connection's queued records to the output as one message.
  void flush();
  // The same for the connections whose first queued record waited at least windowMs, and for
  // those whose queued records already hold a message from every other player at their table
  // (at a table where each phone sends every frame, nothing more is coming for them soon); the
  // others keep gathering. Returns when the next one falls due, or -1 when nothing is queued.
  std::int64_t flushDue(std::int64_t nowMs, std::int64_t windowMs);
  // Closes every connection (server shutdown).
  void closeAll(CloseCode code, const std::string& reason);

  // Rooms split over several services, one per thread: this one is number `index` of `count`
  // and owns the rooms that `owner` maps to its index. A lobby connection that creates, joins or
  // rejoins a room of another service leaves this one (takeTransfers), with the records of its
  // message from that one on, to be accepted and resumed by the owner. The services share one
  // set of per-address budgets (`addresses`; null keeps this one's own).
  using RoomOwner = std::function<int(const std::string& roomKey)>;
  void setShard(int index, int count, RoomOwner owner, std::shared_ptr<AddressLimits> addresses = {});
  // The room key a create or join of `roomName` from a client of `appVersion` looks up.
  static std::string roomKey(const std::string& appVersion, const std::string& roomName);

  // Rooms shared with other nodes through a directory (null: this node alone, as by default).
  // A create asks the directory for the number once every local check has passed, and a join
  // or rejoin of a room this service does not have asks where it lives; the connection waits
  // for the answer with what it sent after (kept in order, handled after the answer). The
  // directory answers on any thread: `post` must bring each answer back to this service's thread
  // and hand it to answered() there, never from inside the call that asked.
  using AnswerPost = std::function<void(std::uint64_t question, DirectoryAnswer answer)>;
  void setDirectory(RoomDirectory* directory, AnswerPost post);
  void answered(std::uint64_t question, DirectoryAnswer answer, std::int64_t nowMs);
  // Directory questions not answered yet.
  std::size_t questionCount() const { return questions_.size(); }

  void setLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }
  std::size_t connectionCount() const { return conns_.size(); }
  // Players holding a seat, away or not, over every room.
  std::size_t memberCount() const;
  // What the service keeps for one seat of a room (its replay ring, properties, names), for
  // the benches; 0 when there is no such seat.
  std::size_t seatFootprint(const std::string& roomKey, int seat) const;
  std::size_t roomCount() const { return rooms_.size(); }
  // Client addresses whose budgets are still remembered.
  std::size_t addressCount() const { return addresses_->addressCount(); }
  const RoomServiceConfig& config() const { return config_; }
  // What it counted; read from any thread.
  const RoomServiceCounters& counters() const { return counters_; }

 private:
  struct Member {
    // Declared, so that the seats' std::optional sees a constructible type while this class is
    // still being defined (clang checks that before it reads the member initializers below).
    Member() {}
    ConnectionId conn = 0;  // 0 while the player is away
    std::string nickname;
    std::vector<wire::Property> properties;
    wire::RejoinToken token{};
    int objectCount = 0;
    std::int64_t awaySinceMs = 0;
    std::uint32_t received = 0;  // room records from this player since it entered the room
    ReplayRing ring;             // room records to it, numbered from its entry (the snapshot is 1)
    std::uint32_t awayFrom = 0;  // ring.last() when it went away
    bool overflowed = false;     // away for more records than the ring holds: the seat goes
  };
  struct Object {
    std::uint8_t ownerSeat = 0;
    std::string templateName;
    float x = 0, y = 0, rotation = 0;
  };
  struct Room {
    std::string key, name;
    std::string creatorAddress;  // the address this room counts against
    std::uint8_t maxPlayers = wire::kMaxSeats;
    bool isOpen = true, isVisible = true;
    int masterSeat = 0;
    std::string sceneName;
    std::array<std::optional<Member>, wire::kMaxSeats + 1> seats;  // by seat number, 0 unused
    std::map<std::int32_t, Object> objects;
  };
  struct Conn {
    enum class State { AwaitHello, Lobby, InRoom };
    ConnectionId id = 0;
    State state = State::AwaitHello;
    std::string address;
    std::string appVersion, nickname;
    Room* room = nullptr;
    int seat = 0;
    std::int64_t lastReceiveMs = 0;
    TokenBucket messages, records, bytes, failedJoins;
    // Call names numbered on this connection: what it sent, and what it was sent (only when its
    // hello asked for numbers; else every name goes written out to it).
    wire::CallNames callsIn, callsOut;
    bool numberedCalls = false;
    std::vector<std::uint8_t> pending;  // queued records, with the message header
    std::size_t pendingRecords = 0;
    bool dirty = false;
    std::int64_t dirtySinceMs = 0;  // when the first of the queued records came
    std::uint32_t batch = 0;  // counts the times it got dirty, so a stale dirty_ entry is known
    std::uint8_t heardFrom = 0;  // a bit per seat whose message the queued records come from
    bool complete = false;  // on complete_: the queued records hear from everyone at the table
    bool closed = false;  // unlisted; destroyed when the service is no longer inside a call
    std::size_t snapshotBytes = 0;  // join snapshots queued while handling the current message
    bool doomed = false;  // a record broke the rules; closed after the current record
    CloseCode doomCode = CloseCode::ProtocolError;
    std::string doomReason;
    int moveTo = -1;  // the service that owns the room asked for; it takes the connection
    std::vector<wire::ClientRecord> held;  // the rest of the message it still has to handle
    std::uint64_t asked = 0;  // the directory question it waits for; 0: none
    wire::ClientRecord asking;  // the create, join or rejoin that asked it
    // Whole messages that came while it waited, each handled after the answer on its own.
    std::deque<std::vector<wire::ClientRecord>> later;
    std::size_t waitingRecords = 0;  // in `held` and `later` while it waits
  };
  struct Question {
    ConnectionId conn = 0;
    std::string key;
    bool claim = false;
    std::string address;  // a claim holds the asker's create and room until it is answered
  };

 public:
  // A connection on its way to another service: its limits and what it said go along, so a
  // move resets nothing.
  struct Transfer {
    ConnectionId id = 0;  // here; the receiving service gives it a new one
    int shard = 0;
    std::unique_ptr<Conn> conn;
  };
  // The connections that left during the last calls (each after its queued records were handed
  // to the output).
  std::vector<Transfer> takeTransfers();
  // Lists a connection that left another service; returns its id here.
  ConnectionId accept(Transfer transfer, std::int64_t nowMs);
  // Handles the records the connection brought along.
  void resume(ConnectionId id, std::int64_t nowMs);

 private:

  // Marks the service busy for the length of one public call; the outermost one, on its way
  // out, destroys what ended meanwhile.
  class Reentry {
   public:
    explicit Reentry(RoomService& s) : s_(s) { ++s_.depth_; }
    ~Reentry() {
      if (--s_.depth_ == 0) s_.reap();
    }
    Reentry(const Reentry&) = delete;
    Reentry& operator=(const Reentry&) = delete;

   private:
    RoomService& s_;
  };
  void reap();
  Conn* findConn(ConnectionId id);
  // Runs a message's records; stops when the connection closes, breaks a rule, moves or waits.
  void handleRecords(Conn& c, std::vector<wire::ClientRecord>& records);
  // Runs what the connection kept back (the rest of a message, then later messages) until it is
  // done, closes, moves or waits again.
  void runHeld(Conn& c);
  // Whether the room under `key` belongs to another service; if so the connection moves there.
  bool routeAway(Conn& c, const std::string& key);
  void moveOut(Conn& c);
  void handOver(Conn& c);
  void dropRoom(const std::string& key);
  // Asks the directory; the connection waits from the current record on.
  void ask(Conn& c, const std::string& key, bool claim);
  void claimAnswered(Conn& c, wire::CreateRoom& m, const std::string& key, const DirectoryAnswer& a);
  void findAnswered(Conn& c, wire::JoinRoom& m, const DirectoryAnswer& a);
  void findAnswered(Conn& c, wire::RejoinRoom& m, const DirectoryAnswer& a);
  // Sends the client to the node that holds the room.
  void elsewhere(Conn& c, wire::JoinOp op, const std::string& roomName, const std::string& url);
  void directoryRefused(Conn& c, wire::JoinOp op, JoinFailure code);

  void handle(Conn& c, wire::Hello& m);
  void handle(Conn& c, wire::CreateRoom& m);
  void handle(Conn& c, wire::JoinRoom& m);
  void handle(Conn& c, wire::RejoinRoom& m);
  void handle(Conn& c, wire::LeaveRoom& m);
  void handle(Conn& c, wire::SetNickname& m);
  void handle(Conn& c, wire::SetProperty& m);
  void handle(Conn& c, wire::SetMaster& m);
  void handle(Conn& c, wire::SetRoomFlags& m);
  void handle(Conn& c, wire::Instantiate& m);
  void handle(Conn& c, wire::Rpc& m);
  void handle(Conn& c, wire::LoadLevel& m);
  void handle(Conn& c, wire::Ping& m);
  void handle(Conn& c, wire::Received& m);
  void createHere(Conn& c, wire::CreateRoom& m, const std::string& key);
  void joinHere(Conn& c, Room& r);
  void rejoinHere(Conn& c, const std::string& key, const wire::RejoinRoom& m);

  void fail(Conn& c, CloseCode code, std::string reason);
  // Logs that a per-address cap refused something, at most once a minute for each cap.
  void capBites(const std::string& what);
  void closeConn(ConnectionId id, CloseCode code, const std::string& reason, bool tellOutput);
  // Returns the bytes the record took. `fromSeat`: the seat at c's table whose message the record
  // passes on (0: none).
  std::size_t queue(Conn& c, const wire::ServerRecord& record, int fromSeat = 0);
  void queueBytes(Conn& c, const std::uint8_t* data, std::size_t size, int fromSeat = 0);
  // Notes that c's queued records hold one from `seat`; lists c on complete_ once they hold one
  // from every other player who is here.
  void heard(Conn& c, int seat);
  void sendPending(Conn& c);
  void broadcast(Room& r, const wire::ServerRecord& record, int exceptSeat);
  // A room record to one seat: numbered into its replay ring as `data` (its names written out),
  // and queued when the player is here, with the call name numbered for that connection.
  void toMember(Room& r, int seat, const wire::ServerRecord& record, const std::uint8_t* data, std::size_t size,
                int fromSeat);
  void toMember(Room& r, int seat, const wire::ServerRecord& record, int fromSeat);
  Member& newMember(Room& r, int seat, const std::string& nickname);
  Conn* memberConn(Room& r, int seat);

  // The connection's own budget, and the address's look-up (`looksUp`) or, for a create, its
  // look-up, create and room, checked and spent in one step.
  bool joinAllowed(Conn& c, wire::JoinOp op, bool looksUp = true);
  void joinFailed(Conn& c, wire::JoinOp op, JoinFailure code);
  // Binds the connection to the seat and sends the snapshot, or for a rejoin whose client holds
  // the room records up to `clientHolds` and the ring the rest, those records instead; returns
  // whether it resumed so.
  bool enter(Conn& c, Room& r, int seat, bool created, bool rejoined, std::uint32_t clientHolds = 0);
  void removeMember(Room& r, int seat);
  void deactivateMember(Room& r, int seat);
  // How long an away player's seat waits: the lobby's grace while the room is open, the
  // match's while it is closed.
  std::int64_t graceOf(const Room& r) const;
  // The first seat that is here (arrivingSeat counts as here), else the first held one, else 0.
  int pickMaster(const Room& r, int arrivingSeat = 0) const;
  // Moves the master role off a player who is away; returns the new master seat, 0 if unchanged.
  int electMaster(Room& r, int arrivingSeat);
  void ensureActiveMaster(Room& r);
  wire::RejoinToken makeToken();

  RoomServiceConfig config_;
  ServiceOutput& output_;
  RoomServiceCounters counters_;
  // Shared by every service of the server, so an address's budgets hold over all its threads.
  std::shared_ptr<AddressLimits> addresses_ = std::make_shared<AddressLimits>(config_);
  std::int64_t lastSweepMs_ = 0;
  std::unordered_map<std::string, std::int64_t> capLoggedMs_;
  RandomBytes randomBytes_;
  std::function<void(const std::string&)> log_;
  std::unordered_map<ConnectionId, std::unique_ptr<Conn>> conns_;
  std::unordered_map<std::string, std::unique_ptr<Room>> rooms_;
  // Ended while the service was inside a call; destroyed by reap().
  std::vector<std::unique_ptr<Conn>> closedConns_;
  std::vector<std::unique_ptr<Room>> closedRooms_;
  int depth_ = 0;
  struct Dirty {
    ConnectionId id = 0;
    std::uint32_t batch = 0;  // the connection's batch when listed: an older one was sent since
  };
  std::vector<Dirty> dirty_;  // in the order they got their first queued record
  std::vector<ConnectionId> complete_;  // dirty ones that heard from their whole table
  std::vector<wire::ClientRecord> records_;
  std::vector<std::uint8_t> scratch_;
  std::vector<Transfer> transfers_;
  RoomOwner owner_;
  int shardIndex_ = 0, shardCount_ = 1;
  ConnectionId nextId_ = 1;
  std::int64_t now_ = 0;
  RoomDirectory* directory_ = nullptr;
  AnswerPost post_;
  std::unordered_map<std::uint64_t, Question> questions_;
  // Numbers with a claim out: a second create of one is refused as taken, so this service never
  // holds two claims of one number (the release of one would free the other's).
  std::unordered_set<std::string> claiming_;
  std::uint64_t nextQuestion_ = 1;
};

}  // namespace platform
