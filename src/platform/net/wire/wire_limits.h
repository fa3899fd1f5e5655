#pragma once
#include <cstddef>
#include <cstdint>

namespace platform::wire {

// Protocol identification: the first two bytes of every WebSocket message.
inline constexpr std::uint8_t kMagic = 0x50;  // 'P'
// 2: a rejoin says how many room records the client holds, and RoomEntered may resume.
// 3: numbers and lengths as variable-length integers, and call names numbered per connection.
inline constexpr std::uint8_t kProtocolVersion = 3;

// Whole messages. A client batches one frame's records into one message; the server may send a
// bigger message (a join snapshot) and splits anything above its limit at record boundaries.
inline constexpr std::size_t kMaxClientMessageBytes = 32 * 1024;
inline constexpr std::size_t kMaxServerMessageBytes = 256 * 1024;
inline constexpr std::size_t kMaxRecordsPerMessage = 512;

// A client's own room records kept for sending again after a rejoin: what the service's default
// burst limits take at once, in at most two messages.
inline constexpr std::size_t kMaxResendRecords = 1000;
inline constexpr std::size_t kMaxResendBytes = 128 * 1024;

// Fields. Lengths are in UTF-8 bytes.
inline constexpr std::size_t kMaxAppVersionBytes = 32;
inline constexpr std::size_t kMaxNicknameBytes = 64;
inline constexpr std::size_t kMaxRoomNameBytes = 32;
inline constexpr std::size_t kMaxPropertyKeyBytes = 32;
inline constexpr std::size_t kMaxPropertyStringBytes = 256;
inline constexpr std::size_t kMaxTemplateNameBytes = 64;
inline constexpr std::size_t kMaxMethodNameBytes = 64;
// Call names one direction of one connection numbers; later new names go written out.
inline constexpr std::size_t kMaxCallNames = 32;
inline constexpr std::size_t kMaxSceneNameBytes = 64;
inline constexpr std::size_t kMaxStringArgBytes = 512;
inline constexpr std::size_t kMaxRpcArgs = 16;
inline constexpr std::size_t kMaxPropertiesPerPlayer = 32;
inline constexpr std::size_t kRejoinTokenBytes = 16;
inline constexpr std::size_t kMaxNodeUrlBytes = 256;

// Rooms.
inline constexpr int kMaxSeats = 5;
inline constexpr int kMaxObjectsPerPlayer = 100;
// Identifiers below this belong to objects fixed in a scene; above it, 1000 * seat + n.
inline constexpr std::int32_t kFirstPlayerObjectId = 1000;

}  // namespace platform::wire
