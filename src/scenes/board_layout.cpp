#include "scenes/board_layout.h"

namespace scenes {

namespace {

enum Orientation { kTall, kWide };

// Computer seats go round the cloth clockwise from the player's left, clear of the corners
// and edges the controls take. On a phone held sideways the player's seat lies flat (avatar
// beside the card) and the turn banner moves down beside the put control, so the seats across
// the table have the top edge.
constexpr BoardFrame kOfflineFrames[2] = {
    // design     middle  dealer ownSeat     seat        plaque     card     count     hand
    {{360, 600}, {0, 0}, 70, {150, 170}, {100, 140}, {0, -42}, {0, 42}, {56, 42}, {0, 0},
     {{0.5f, 0}, {0, 8}, {150, 50}, {0.5f, 0}}, 16},
    {{600, 340}, {0, -5}, 60, {220, 100}, {100, 130}, {-90, 0}, {12, 0}, {70, 0}, {0, 0},
     {{1, 1}, {-8, -76}, {112, 48}, {1, 1}}, 16},
};

// Rows for two, three, four and five seats. With two and four seats the seats across the
// table sit off the middle's axis: straight above it, a seat's stack and count would lie on
// the pile's top card.
constexpr SeatRing kOfflineRings[2][4] = {
    {
        {{{{0, 195}, {0, -170}, {-70, -170}, {70, -170}, {120, -30}}}, {-115, 0}},
        {{{{0, 195}, {-95, -170}, {95, -170}, {70, -170}, {120, -30}}}, {-110, 100}},
        {{{{0, 195}, {-120, -30}, {0, -170}, {120, -30}, {120, -30}}}, {-110, 100}},
        {{{{0, 195}, {-120, -30}, {-70, -170}, {70, -170}, {120, -30}}}, {-110, 100}},
    },
    {
        {{{{0, 110}, {-110, -90}, {-110, -90}, {110, -90}, {220, -10}}}, {-150, 30}},
        {{{{0, 110}, {-130, -90}, {130, -90}, {110, -90}, {220, -10}}}, {-150, 30}},
        {{{{0, 110}, {-220, -10}, {-110, -90}, {220, -10}, {220, -10}}}, {-150, 30}},
        {{{{0, 110}, {-220, -10}, {-110, -90}, {110, -90}, {220, -10}}}, {-150, 30}},
    },
};

// Table position 0, this phone's own seat, is at the bottom with its hand beside it; the
// others go round the cloth by the room's player count. Every seat has the same size.
constexpr BoardFrame kRoomFrames[2] = {
    // design     middle   dealer ownSeat    seat       plaque  card    count   hand
    {{360, 600}, {0, 0}, 64, {96, 120}, {96, 120}, {0, 0}, {0, 0}, {0, 0}, {55, 205},
     {{0.5f, 0}, {0, 8}, {130, 50}, {0.5f, 0}}, 15},
    {{600, 340}, {0, -10}, 64, {96, 110}, {96, 110}, {0, 0}, {0, 0}, {0, 0}, {30, 105},
     {{1, 1}, {-8, -76}, {112, 48}, {1, 1}}, 15},
};

constexpr SeatRing kRoomRings[2][4] = {
    {
        {{{{-50, 205}, {0, -190}}}, {-115, 110}},
        {{{{-50, 205}, {-80, -190}, {80, -190}}}, {-115, 110}},
        {{{{-50, 205}, {-120, -40}, {0, -190}, {120, -40}}}, {-115, 110}},
        {{{{-50, 205}, {-120, -40}, {-70, -190}, {70, -190}, {120, -40}}}, {-115, 110}},
    },
    {
        {{{{-70, 105}, {0, -105}}}, {-150, 20}},
        {{{{-70, 105}, {-120, -105}, {120, -105}}}, {-150, 20}},
        {{{{-70, 105}, {-235, -20}, {0, -105}, {235, -20}}}, {-150, 20}},
        {{{{-70, 105}, {-235, -20}, {-110, -105}, {110, -105}, {235, -20}}}, {-150, 20}},
    },
};

Orientation orientationOf(const engine::Screen& screen) { return screen.width > screen.height ? kWide : kTall; }

// The row for 2, 3 or 4 seats; every other count takes the five-seat row.
int ringRow(int seats) { return seats >= 2 && seats <= 4 ? seats - 2 : 3; }

BoardLayout combine(const BoardFrame& frame, const SeatRing& ring) { return BoardLayout{frame, ring}; }

}  // namespace

BoardLayout offlineBoardLayout(const engine::Screen& screen, int seats) {
  const Orientation o = orientationOf(screen);
  return combine(kOfflineFrames[o], kOfflineRings[o][ringRow(seats)]);
}

BoardLayout roomBoardLayout(const engine::Screen& screen, int players) {
  const Orientation o = orientationOf(screen);
  return combine(kRoomFrames[o], kRoomRings[o][ringRow(players)]);
}

}  // namespace scenes
