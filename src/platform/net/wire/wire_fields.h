/*
 * Describes each record's payload once, as a sequence of calls on an Io object, so that writing
 * and reading cannot drift apart. With a Writer the calls append the fields; with a Reader the
 * same calls parse them into the record and check the limits passed along, which Writer ignores.
 * The order of calls is the order on the wire, so swapping two lines or changing a call's type
 * changes the protocol for both ends. Records come as non-const references because Reader fills
 * them in.
 */
#pragma once
#include <cstdint>

#include "platform/net/wire/wire_limits.h"
#include "platform/net/wire/wire_message.h"

namespace platform::wire::detail {

// Highest seat accepted. Fields whose lower bound is 1 need a real seat; a lower bound of 0 marks
// the fields where 0 has a meaning of its own.
constexpr int kSeat = kMaxSeats;

// Runs of fields that several records share, in the order they travel.
template <class Io, class M> void roomFlags(Io& io, M& m) {
  io.flag(m.isOpen);
  io.flag(m.isVisible);
}
// Twelve bytes, three four-byte floats; reading refuses NaN and infinity in each of them.
template <class Io, class M> void pose(Io& io, M& m) {
  io.real(m.x);
  io.real(m.y);
  io.real(m.rotation);
}
// An object as the service tells of it: in a snapshot (ObjectPresent) or as it comes (ObjectCreated).
template <class Io, class M> void placedObject(Io& io, M& m) {
  // The id is zigzagged and then cut into seven-bit groups, so 63 becomes 126 and takes one byte,
  // while 1000 becomes 2000 and takes two.
  io.i32(m.objectId, 1, INT32_MAX);
  io.u8(m.ownerSeat, 1, kSeat);
  io.name(m.templateName, kMaxTemplateNameBytes, false);
  pose(io, m);
}
template <class Io, class M> void callAndArgs(Io& io, M& m) {
  io.call(m.method);
  io.args(m.args);
}
// The enum travels through a raw byte, as Io has no call for it. When writing, the assignment back
// stores the same value; when reading, it stores the byte read, and anything above 2 has already
// set OutOfRange.
template <class Io> void joinOp(Io& io, JoinOp& op) {
  std::uint8_t raw = static_cast<std::uint8_t>(op);
  io.u8(raw, 0, 2);
  op = static_cast<JoinOp>(raw);
}
template <class Io, class M> void seatAndNickname(Io& io, M& m) {
  io.u8(m.seat, 1, kSeat);
  io.name(m.nickname, kMaxNicknameBytes, true);
}
template <class Io, class M> void keyAndValue(Io& io, M& m) {
  io.name(m.key, kMaxPropertyKeyBytes, false);
  io.value(m.value, kMaxPropertyStringBytes);
}

// One description of each record's fields, used for writing (Writer) and for reading (Reader).
template <class Io> void fields(Io& io, Hello& m) {
  io.name(m.appVersion, kMaxAppVersionBytes, false);
  io.name(m.nickname, kMaxNicknameBytes, true);
  io.flag(m.numberedCalls);
}
template <class Io> void fields(Io& io, CreateRoom& m) {
  io.name(m.roomName, kMaxRoomNameBytes, false);
  io.u8(m.maxPlayers, 1, kSeat);
  roomFlags(io, m);
}
template <class Io> void fields(Io& io, JoinRoom& m) { io.name(m.roomName, kMaxRoomNameBytes, false); }
template <class Io> void fields(Io& io, RejoinRoom& m) {
  io.name(m.roomName, kMaxRoomNameBytes, false);
  // Sixteen raw bytes with no length in front, since both ends know the size.
  io.token(m.token);
  io.u32(m.received);
}
// No fields means a payload of zero bytes, and Reader is at its end from the start.
template <class Io> void fields(Io&, LeaveRoom&) {}
template <class Io> void fields(Io& io, SetNickname& m) { io.name(m.nickname, kMaxNicknameBytes, true); }
template <class Io> void fields(Io& io, SetProperty& m) { keyAndValue(io, m); }
template <class Io> void fields(Io& io, SetMaster& m) { io.u8(m.seat, 1, kSeat); }
template <class Io> void fields(Io& io, SetRoomFlags& m) { roomFlags(io, m); }
template <class Io> void fields(Io& io, Instantiate& m) {
  io.i32(m.objectId, 1, INT32_MAX);
  io.name(m.templateName, kMaxTemplateNameBytes, false);
  pose(io, m);
}
template <class Io> void fields(Io& io, Rpc& m) {
  io.i32(m.objectId, 1, INT32_MAX);
  io.u8(m.targetSeat, 0, kSeat);
  callAndArgs(io, m);
}
// An empty scene name takes the room back to waiting for its next match.
template <class Io> void fields(Io& io, LoadLevel& m) { io.name(m.sceneName, kMaxSceneNameBytes, true); }
template <class Io> void fields(Io&, Ping&) {}
template <class Io> void fields(Io& io, Received& m) { io.u32(m.count); }

template <class Io> void fields(Io&, Welcome&) {}
template <class Io> void fields(Io& io, RoomEntered& m) {
  io.flag(m.created);
  io.flag(m.rejoined);
  io.name(m.roomName, kMaxRoomNameBytes, false);
  io.u8(m.maxPlayers, 1, kSeat);
  roomFlags(io, m);
  // The struct's default of 0 for both seats is outside this range: Writer would put it out as it
  // is and Reader would refuse the record, so both must be set before encoding.
  io.u8(m.yourSeat, 1, kSeat);
  io.u8(m.masterSeat, 1, kSeat);
  io.token(m.token);
  io.u16(m.nextObjectIndex, kMaxObjectsPerPlayer);
  io.name(m.sceneName, kMaxSceneNameBytes, true);
  io.flag(m.resumed);
  io.u32(m.receivedFromYou);
}
template <class Io> void fields(Io& io, PlayerPresent& m) {
  seatAndNickname(io, m);
  io.flag(m.active);
  io.properties(m.properties);
}
template <class Io> void fields(Io& io, ObjectPresent& m) { placedObject(io, m); }
template <class Io> void fields(Io&, RoomReady&) {}
template <class Io> void fields(Io& io, JoinFailed& m) {
  joinOp(io, m.op);
  io.u8(m.code, 1, 255);
}
template <class Io> void fields(Io& io, PlayerEntered& m) { seatAndNickname(io, m); }
template <class Io> void fields(Io& io, PlayerLeft& m) {
  io.u8(m.seat, 1, kSeat);
  io.u8(m.newMasterSeat, 0, kSeat);
}
template <class Io> void fields(Io& io, PlayerActivity& m) {
  io.u8(m.seat, 1, kSeat);
  io.flag(m.active);
}
template <class Io> void fields(Io& io, MasterChanged& m) { io.u8(m.seat, 1, kSeat); }
template <class Io> void fields(Io& io, PropertyChanged& m) {
  io.u8(m.seat, 1, kSeat);
  keyAndValue(io, m);
}
template <class Io> void fields(Io& io, NicknameChanged& m) { seatAndNickname(io, m); }
template <class Io> void fields(Io& io, ObjectCreated& m) { placedObject(io, m); }
template <class Io> void fields(Io& io, RpcCall& m) {
  io.u8(m.senderSeat, 1, kSeat);
  io.i32(m.objectId, 1, INT32_MAX);
  callAndArgs(io, m);
}
template <class Io> void fields(Io& io, SceneChanged& m) { io.name(m.sceneName, kMaxSceneNameBytes, true); }
template <class Io> void fields(Io& io, RoomFlags& m) { roomFlags(io, m); }
template <class Io> void fields(Io&, Pong&) {}
template <class Io> void fields(Io&, LeftRoom&) {}
template <class Io> void fields(Io& io, ReceivedFromYou& m) { io.u32(m.count); }
template <class Io> void fields(Io& io, RoomElsewhere& m) {
  joinOp(io, m.op);
  io.name(m.roomName, kMaxRoomNameBytes, false);
  io.text(m.url, kMaxNodeUrlBytes);
}

}  // namespace platform::wire::detail
