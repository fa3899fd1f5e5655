// The browser build's entry points: the page (web/main.mjs) calls these, and reads each
// frame's output from the game's memory.
#include <emscripten.h>

#include <cstdint>
#include <memory>

#include "app/web/web_game.h"
#include "app/web/table_bench.h"

namespace {
std::unique_ptr<webapp::WebGame> game;
}  // namespace

EM_JS(std::uint32_t, pilorin_random_seed, (), {
  try {
    var a = new Uint32Array(1);
    globalThis.crypto.getRandomValues(a);
    return a[0];
  } catch (e) {
    return (Math.random() * 4294967296) >>> 0;
  }
});

namespace webapp {
std::uint32_t freshSeed() { return pilorin_random_seed(); }
double nowMs() { return emscripten_get_now(); }
}  // namespace webapp

extern "C" {

// Opens the first scene; returns where its first output lies (see pilorin_frame).
EMSCRIPTEN_KEEPALIVE const std::uint8_t* pilorin_start(float width, float height, float density) {
  if (game) return nullptr;
  game = std::make_unique<webapp::WebGame>(platform::web::PageOptions::fromPage());
  game->start(width, height, density);
  return game->driver().output();
}

// Runs the frames for `seconds` of the browser's time; returns where the output lies. A page
// that rested (nothing was due) passes the time it rested as `restSeconds`, which lets that
// much through at once; otherwise one call runs a tenth of a second at most.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* pilorin_frame(double seconds, double restSeconds) {
  if (!game) return nullptr;
  game->driver().step(seconds, restSeconds);
  return game->driver().output();
}

// Whether the last output changes anything on the page: screen or sound.
EMSCRIPTEN_KEEPALIVE int pilorin_changed() { return game && game->driver().changed() ? 1 : 0; }

// Seconds until the game next has something to do by itself (infinity: nothing is due).
EMSCRIPTEN_KEEPALIVE double pilorin_due() { return game ? game->secondsUntilDue() : 0; }

// The output of the last pilorin_frame (or of the start), in bytes.
EMSCRIPTEN_KEEPALIVE std::uint32_t pilorin_output_size() {
  return game ? static_cast<std::uint32_t>(game->driver().outputSize()) : 0;
}

EMSCRIPTEN_KEEPALIVE void pilorin_resize(float width, float height, float density) {
  if (game) game->driver().resize(width, height, density);
}

EMSCRIPTEN_KEEPALIVE void pilorin_press(std::uint32_t objectId) {
  if (game) game->app().pressButton(objectId);
}

EMSCRIPTEN_KEEPALIVE char* pilorin_text_buffer(std::uint32_t bytes) {
  return game ? game->textBuffer(bytes) : nullptr;
}

EMSCRIPTEN_KEEPALIVE void pilorin_type(std::uint32_t objectId, std::uint32_t bytes) {
  if (game) game->type(objectId, bytes);
}

// The player pressed Enter (or the keyboard's done key) in the text field `objectId`.
EMSCRIPTEN_KEEPALIVE void pilorin_submit(std::uint32_t objectId) {
  if (game) game->app().submitInput(objectId);
}

EMSCRIPTEN_KEEPALIVE void pilorin_key(int code, int down) {
  if (game) game->key(code, down != 0);
}

EMSCRIPTEN_KEEPALIVE void pilorin_pointer(float x, float y, int down) {
  if (game) game->pointer(x, y, down != 0);
}

EMSCRIPTEN_KEEPALIVE void pilorin_visibility(int hidden) {
  if (game) game->visibility(hidden != 0);
}

// Microseconds per frame of a five-seat table on an App of its own (mode 0: the engine's
// frame; mode 1: the frame with the display list and its diff for the page).
EMSCRIPTEN_KEEPALIVE double pilorin_bench(int frames, int mode) {
  return webapp::benchTable(frames, mode == 1);
}

}  // extern "C"
