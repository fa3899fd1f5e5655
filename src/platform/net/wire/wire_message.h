#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/net/wire/net_value.h"
#include "platform/net/wire/wire_limits.h"

// The room service's wire vocabulary: one struct per record kind, for each direction.
// A WebSocket message is [magic][version] followed by records [kind u8][length varint][payload];
// integers are variable-length (wire_varint.h), call names numbered per connection (call_names.h).
namespace platform::wire {

using RejoinToken = std::array<std::uint8_t, kRejoinTokenBytes>;
using Property = std::pair<std::string, NetValue>;

// ---- client to server ----
// numberedCalls: the client reads call names by number (CallNames); without it the service
// writes every name out to it.
struct Hello { std::string appVersion; std::string nickname; bool numberedCalls = false; bool operator==(const Hello&) const = default; };
struct CreateRoom { std::string roomName; std::uint8_t maxPlayers = kMaxSeats; bool isOpen = true; bool isVisible = true; bool operator==(const CreateRoom&) const = default; };
struct JoinRoom { std::string roomName; bool operator==(const JoinRoom&) const = default; };
// `received`: how many room records of this seat the client holds (0: none, e.g. a reloaded
// page); when the service still has every record after that, it resumes instead of sending a
// snapshot.
struct RejoinRoom { std::string roomName; RejoinToken token{}; std::uint32_t received = 0; bool operator==(const RejoinRoom&) const = default; };
struct LeaveRoom { bool operator==(const LeaveRoom&) const = default; };
struct SetNickname { std::string nickname; bool operator==(const SetNickname&) const = default; };
struct SetProperty { std::string key; NetValue value; bool operator==(const SetProperty&) const = default; };
struct SetMaster { std::uint8_t seat = 0; bool operator==(const SetMaster&) const = default; };
struct SetRoomFlags { bool isOpen = true; bool isVisible = true; bool operator==(const SetRoomFlags&) const = default; };
struct Instantiate { std::int32_t objectId = 0; std::string templateName; float x = 0, y = 0, rotation = 0; bool operator==(const Instantiate&) const = default; };
// targetSeat 0 addresses every other player of the room, 1..5 one seat.
struct Rpc { std::int32_t objectId = 0; std::uint8_t targetSeat = 0; std::string method; NetArgs args; bool operator==(const Rpc&) const = default; };
// An empty sceneName clears the room's scene: a phone that joins then stays in the waiting room.
struct LoadLevel { std::string sceneName; bool operator==(const LoadLevel&) const = default; };
struct Ping { bool operator==(const Ping&) const = default; };
// With each heartbeat in a room: how many room records of this seat the client holds, so that the
// service keeps only the later ones for a rejoin.
struct Received { std::uint32_t count = 0; bool operator==(const Received&) const = default; };

using ClientRecord = std::variant<Hello, CreateRoom, JoinRoom, RejoinRoom, LeaveRoom, SetNickname,
                                  SetProperty, SetMaster, SetRoomFlags, Instantiate, Rpc, LoadLevel,
                                  Ping, Received>;

// ---- server to client ----
struct Welcome { bool operator==(const Welcome&) const = default; };
// Opens a room snapshot; PlayerPresent and ObjectPresent records follow, RoomReady closes it.
// A resumed rejoin sends no snapshot: the room records the client missed follow instead, and
// receivedFromYou says how many of the client's own room records the service has, so that the
// client sends the rest again. The snapshot counts as a seat's first room record.
struct RoomEntered {
  bool created = false;
  bool rejoined = false;
  std::string roomName;
  std::uint8_t maxPlayers = kMaxSeats;
  bool isOpen = true;
  bool isVisible = true;
  std::uint8_t yourSeat = 0;
  std::uint8_t masterSeat = 0;
  RejoinToken token{};
  std::uint16_t nextObjectIndex = 0;
  std::string sceneName;
  bool resumed = false;
  std::uint32_t receivedFromYou = 0;
  bool operator==(const RoomEntered&) const = default;
};
struct PlayerPresent { std::uint8_t seat = 0; std::string nickname; bool active = true; std::vector<Property> properties; bool operator==(const PlayerPresent&) const = default; };
struct ObjectPresent { std::int32_t objectId = 0; std::uint8_t ownerSeat = 0; std::string templateName; float x = 0, y = 0, rotation = 0; bool operator==(const ObjectPresent&) const = default; };
struct RoomReady { bool operator==(const RoomReady&) const = default; };
enum class JoinOp : std::uint8_t { Create = 0, Join = 1, Rejoin = 2 };
struct JoinFailed { JoinOp op = JoinOp::Join; std::uint8_t code = 0; bool operator==(const JoinFailed&) const = default; };
struct PlayerEntered { std::uint8_t seat = 0; std::string nickname; bool operator==(const PlayerEntered&) const = default; };
// newMasterSeat is 0 when the master did not change.
struct PlayerLeft { std::uint8_t seat = 0; std::uint8_t newMasterSeat = 0; bool operator==(const PlayerLeft&) const = default; };
struct PlayerActivity { std::uint8_t seat = 0; bool active = true; bool operator==(const PlayerActivity&) const = default; };
struct MasterChanged { std::uint8_t seat = 0; bool operator==(const MasterChanged&) const = default; };
struct PropertyChanged { std::uint8_t seat = 0; std::string key; NetValue value; bool operator==(const PropertyChanged&) const = default; };
struct NicknameChanged { std::uint8_t seat = 0; std::string nickname; bool operator==(const NicknameChanged&) const = default; };
struct ObjectCreated { std::int32_t objectId = 0; std::uint8_t ownerSeat = 0; std::string templateName; float x = 0, y = 0, rotation = 0; bool operator==(const ObjectCreated&) const = default; };
struct RpcCall { std::uint8_t senderSeat = 0; std::int32_t objectId = 0; std::string method; NetArgs args; bool operator==(const RpcCall&) const = default; };
struct SceneChanged { std::string sceneName; bool operator==(const SceneChanged&) const = default; };
struct RoomFlags { bool isOpen = true; bool isVisible = true; bool operator==(const RoomFlags&) const = default; };
struct Pong { bool operator==(const Pong&) const = default; };
struct LeftRoom { bool operator==(const LeftRoom&) const = default; };
// The room asked for lives on another server node: the client connects to `url` (that node's
// ws:// or wss:// room address) and asks again there with the same operation and room name.
struct RoomElsewhere { JoinOp op = JoinOp::Join; std::string roomName; std::string url; bool operator==(const RoomElsewhere&) const = default; };
// The answer to Received: how many of the client's own room records the service has, so that
// the client keeps only the later ones for sending again.
struct ReceivedFromYou { std::uint32_t count = 0; bool operator==(const ReceivedFromYou&) const = default; };

using ServerRecord = std::variant<Welcome, RoomEntered, PlayerPresent, ObjectPresent, RoomReady,
                                  JoinFailed, PlayerEntered, PlayerLeft, PlayerActivity,
                                  MasterChanged, PropertyChanged, NicknameChanged, ObjectCreated,
                                  RpcCall, SceneChanged, RoomFlags, Pong, LeftRoom, RoomElsewhere,
                                  ReceivedFromYou>;

// Room records: what a seat says to its room and what its room says to it, numbered per seat
// from the seat's entry on so that a rejoin can pick up where the connection broke off. The
// join and rejoin exchange, heartbeats and leaving are not room records.
inline bool isRoomRecord(const ClientRecord& r) {
  return std::holds_alternative<SetNickname>(r) || std::holds_alternative<SetProperty>(r) ||
         std::holds_alternative<SetMaster>(r) || std::holds_alternative<SetRoomFlags>(r) ||
         std::holds_alternative<Instantiate>(r) || std::holds_alternative<Rpc>(r) ||
         std::holds_alternative<LoadLevel>(r);
}
inline bool isRoomRecord(const ServerRecord& r) {
  return std::holds_alternative<PlayerEntered>(r) || std::holds_alternative<PlayerLeft>(r) ||
         std::holds_alternative<PlayerActivity>(r) || std::holds_alternative<MasterChanged>(r) ||
         std::holds_alternative<PropertyChanged>(r) || std::holds_alternative<NicknameChanged>(r) ||
         std::holds_alternative<ObjectCreated>(r) || std::holds_alternative<RpcCall>(r) ||
         std::holds_alternative<SceneChanged>(r) || std::holds_alternative<RoomFlags>(r);
}

// Record kinds on the wire. Client records count from 1, server records from 64, so a record
// sent the wrong way is an unknown kind.
inline constexpr std::uint8_t kFirstClientKind = 1;
inline constexpr std::uint8_t kFirstServerKind = 64;

}  // namespace platform::wire
