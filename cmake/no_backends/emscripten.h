// Stands before the real emscripten.h on the include path of game code (see pilorin_no_backends).
#error "game code reaches the platform through its interfaces, never a backend: <emscripten.h> is one"
