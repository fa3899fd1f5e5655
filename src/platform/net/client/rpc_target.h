#pragma once

namespace platform {

// Who runs a remote call: every phone of the room (the sender at once, inside the send), or the
// one player with the given seat number.
class RpcTarget {
 public:
  static RpcTarget all() { return RpcTarget(0); }
  static RpcTarget player(int seat) { return RpcTarget(seat); }
  bool isAll() const { return seat_ == 0; }
  int seat() const { return seat_; }

 private:
  explicit RpcTarget(int seat) : seat_(seat) {}
  int seat_;
};

}  // namespace platform
