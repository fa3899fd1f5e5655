#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/net/wire/net_value.h"

// The room game's wire vocabulary: the network objects, the seats, every remote call with its
// arguments in order, the object it travels on and who may send it. Senders and receivers both
// read this table (through room/call_seam.h), so a call is spelt, typed and guarded in one place.
namespace room {

// ---- the scene's four network objects, the same on every phone
inline constexpr std::int32_t kRoomManagerId = 11;
inline constexpr std::int32_t kTurnDisplayId = 12;
inline constexpr std::int32_t kMiddlePileId = 13;
inline constexpr std::int32_t kTableLookId = 14;

// ---- seats: the seat name "Pk" (player property "player") gives the seat index k - 1 and the
// seat identifier 1000 * k + 1, the id of the first object the k-th player creates.
inline constexpr int kMaxSeats = 5;
inline constexpr const char* kSeatProperty = "player";
inline constexpr std::array<const char*, kMaxSeats> kSeatNames = {"P1", "P2", "P3", "P4", "P5"};
inline constexpr std::array<std::int32_t, kMaxSeats> kSeatIds = {1001, 2001, 3001, 4001, 5001};
inline constexpr const char* kSeatTemplate = "Player";
// A player property: 1 while the phone is at the room table of a match, 0 once it is back in
// the room's waiting panel for the next one (a phone that never sat at a table has none).
inline constexpr const char* kAtTableProperty = "atTable";
inline constexpr const char* kSceneName = "OnlineBaby";

inline constexpr std::int32_t seatIdOfIndex(int index) { return 1000 * (index + 1) + 1; }
// The seat index 0..4 of a seat identifier, or -1 for anything else.
inline constexpr int seatIndexOfId(std::int32_t id) {
  for (int i = 0; i < kMaxSeats; ++i)
    if (kSeatIds[static_cast<std::size_t>(i)] == id) return i;
  return -1;
}
inline constexpr bool isSeatId(std::int32_t id) { return seatIndexOfId(id) >= 0; }
// The seat identifier of the seat object that the player on service seat `seat` (1..5) owns.
inline constexpr std::int32_t seatIdOfPlayer(int seat) { return seat >= 1 && seat <= kMaxSeats ? 1000 * seat + 1 : 0; }
// The seat index of a seat name "P1".."P5", or -1.
inline constexpr int seatIndexOfName(std::string_view name) {
  for (int i = 0; i < kMaxSeats; ++i)
    if (name == kSeatNames[static_cast<std::size_t>(i)]) return i;
  return -1;
}

// ---- calls
enum class Carrier : std::uint8_t { RoomManager, TurnDisplay, MiddlePile, TableLook, Seat };
enum class Arg : std::uint8_t { Int, Text };
// Who may send a call, as its receivers check it against the service's sender stamp.
enum class Sender : std::uint8_t {
  Anyone,
  SeatOwner,   // only the player who owns the seat object the call travels on
  RoomMaster,  // only the room master
  OwnPhone,    // only this phone itself, on its own seat object: a call addressed to its sender
};

struct CallRule {
  std::string_view name;
  Carrier carrier;
  Sender sender;
  // The argument that names a seat and must be the sender's own seat identifier, or -1.
  int ownSeatArg;
  std::array<Arg, 8> args;
  std::uint8_t argCount;
};

namespace call {
inline constexpr std::string_view InitializePlayerToServer = "InitializePlayerToServer";
inline constexpr std::string_view PutButton1 = "PutButton1";
inline constexpr std::string_view GameOver = "GameOver";
inline constexpr std::string_view DividingOnceAgain = "DividingOnceAgain";
inline constexpr std::string_view CardCounter = "CardCounter";
inline constexpr std::string_view MakeSound = "MakeSound";
inline constexpr std::string_view OtherScreen = "OtherScreen";
inline constexpr std::string_view GoMiddle = "GoMiddle";
inline constexpr std::string_view UpdateTurn = "UpdateTurn";
inline constexpr std::string_view ReturnFromDeath = "ReturnFromDeath";
inline constexpr std::string_view Death = "Death";
inline constexpr std::string_view ChangeTurnSimply = "ChangeTurnSimply";
inline constexpr std::string_view WhoseTurnisNot = "WhoseTurnisNot";
inline constexpr std::string_view Message = "Message";
inline constexpr std::string_view UpdateCardOnTable = "UpdateCardOnTable";
inline constexpr std::string_view WinningPanelCoroutine = "WinningPanelCoroutine";
inline constexpr std::string_view Done = "Done";
inline constexpr std::string_view PassAwayTurn = "PassAwayTurn";
inline constexpr std::string_view AskForTable = "AskForTable";
inline constexpr std::string_view TableState = "TableState";
}  // namespace call

inline constexpr Arg I = Arg::Int;
inline constexpr Arg S = Arg::Text;

// Argument order and types, carriers and senders of every call of the room game.
inline constexpr std::array<CallRule, 20> kCalls = {{
    // seat index, seat id, nickname, coins, trophies, wins, avatar, frame
    {call::InitializePlayerToServer, Carrier::RoomManager, Sender::Anyone, 1, {I, I, S, I, I, I, S, S}, 8},
    {call::PutButton1, Carrier::RoomManager, Sender::Anyone, 0, {I}, 1},           // seat id
    {call::GameOver, Carrier::RoomManager, Sender::Anyone, -1, {I}, 1},            // winner's seat id
    {call::DividingOnceAgain, Carrier::Seat, Sender::OwnPhone, -1, {I}, 1},        // deal size
    {call::CardCounter, Carrier::Seat, Sender::SeatOwner, -1, {I}, 1},             // cards held
    {call::MakeSound, Carrier::Seat, Sender::SeatOwner, -1, {}, 0},
    {call::OtherScreen, Carrier::Seat, Sender::SeatOwner, -1, {I}, 1},             // card index
    {call::GoMiddle, Carrier::Seat, Sender::SeatOwner, 1, {S, I, I}, 3},           // tag, seat id, card index
    {call::UpdateTurn, Carrier::Seat, Sender::SeatOwner, 0, {I}, 1},               // putter's seat id
    {call::ReturnFromDeath, Carrier::Seat, Sender::SeatOwner, -1, {}, 0},
    {call::Death, Carrier::Seat, Sender::SeatOwner, -1, {}, 0},
    {call::ChangeTurnSimply, Carrier::Seat, Sender::RoomMaster, -1, {I}, 1},       // seat id to play
    {call::WhoseTurnisNot, Carrier::TurnDisplay, Sender::Anyone, -1, {I}, 1},      // seat id to play
    {call::Message, Carrier::TurnDisplay, Sender::Anyone, 1, {S, I}, 2},           // text, seat id
    {call::UpdateCardOnTable, Carrier::MiddlePile, Sender::Anyone, -1, {}, 0},
    {call::WinningPanelCoroutine, Carrier::MiddlePile, Sender::RoomMaster, -1, {I, I}, 2},  // seat id, count
    {call::Done, Carrier::TableLook, Sender::Anyone, -1, {I}, 1},                  // table colour 1..4
    // The turn of a seat whose phone is away ran out: it passes as a missed turn.
    {call::PassAwayTurn, Carrier::TurnDisplay, Sender::RoomMaster, -1, {I}, 1},    // seat id that missed
    // A phone whose page was loaded again is back at the table: each phone answers with its
    // own "InitializePlayerToServer" and count, the master with the rest of the table.
    {call::AskForTable, Carrier::RoomManager, Sender::Anyone, 0, {I}, 1},          // the asker's seat id
    // turn, pile (3 digits a card, top first: seat index, card index), out seats (bit per seat
    // index), the winner's seat id or 0
    {call::TableState, Carrier::RoomManager, Sender::RoomMaster, -1, {I, S, I, I}, 4},
}};

inline constexpr const CallRule* findCall(std::string_view name) {
  for (const CallRule& c : kCalls)
    if (c.name == name) return &c;
  return nullptr;
}

// Whether `args` has the count and types the call's table entry names.
bool argsMatch(const CallRule& rule, const platform::NetArgs& args);

// Deal size by the room's player count: 1, 26, 17, 13 or 10 for 1 to 5 players; nothing for
// any other count (the previous size stays).
std::optional<std::int32_t> dealSize(int players);

}  // namespace room
