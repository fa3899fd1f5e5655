#pragma once
#include <optional>
#include <string>

#include "platform/engine/app.h"
#include "platform/net/client/room_listener.h"
#include "platform/prefs/tab_store.h"
#include "room/room_session.h"
#include "room/seat_memory.h"

namespace room {

// Keeps this phone's seat in the tab's store as it changes, so that a page loaded again comes
// back to it: the room and its rejoin token at every join and rejoin (gone with the seat), and
// the room table's own part of the seat (stack, puts, missed turns, out) as the table reports it.
// An App service, made after the RoomSession and let go before it:
//   room::SeatKeeper keeper(app, session, tabStore);
// Components find it with `room::SeatKeeper::of(app())` (null when the App has none).
class SeatKeeper : private platform::RoomListener {
 public:
  SeatKeeper(engine::App& app, RoomSession& session, platform::TabStore& store);
  ~SeatKeeper() override;
  SeatKeeper(const SeatKeeper&) = delete;
  SeatKeeper& operator=(const SeatKeeper&) = delete;

  static SeatKeeper* of(const engine::App& app) { return app.service<SeatKeeper>(); }

  // The seat this tab held when the page started, if any (for the start to rejoin it once).
  const std::optional<SeatRecord>& kept() const { return kept_; }
  // The start used it (or found it stale): it is not offered again.
  void forgetKept() { kept_.reset(); }
  // The kept seat cannot be taken back (a stale or forged token, a seat gone): forgotten here
  // and in the tab.
  void discardKept();
  // Asks the service for the kept seat, once connected; the room's scene follows when it has one.
  bool rejoinKept();
  // The service refused the kept seat with `code`. A seat still counted as played elsewhere
  // may be this page's own old connection, which goes quiet a moment after a reload: the keeper
  // asks again each second for a few seconds (true). Otherwise the seat is discarded (false).
  bool askAgainAfter(int code);
  static constexpr double kInUseRetrySeconds = 8;
  // The kept seat's table part, when its room is `roomName` (the room the phone is back in).
  std::optional<SeatRecord> keptFor(const std::string& roomName) const;

  // The room table's part of the seat: written when it differs from what is stored.
  void tableChanged(const std::vector<std::int32_t>& stack, std::int32_t current, std::int32_t left,
                    std::int32_t missed, bool out);
  // The match is over for this phone (it left the table): only the room and token stay.
  void tableLeft();

 private:
  void onRejoinTokenChanged(const std::string& roomName, const std::string& token) override;
  void write();
  void tick();

  engine::App& app_;
  RoomSession& session_;
  SeatMemory memory_;
  SeatRecord now_;  // what is kept; no token: no seat
  std::optional<SeatRecord> kept_;
  double elapsed_ = 0;        // unscaled seconds since this keeper began
  double askUntil_ = -1;      // asking again for a seat in use until then
  double askAt_ = -1;         // the next ask
  int hook_ = 0;
};

}  // namespace room
