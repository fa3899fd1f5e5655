// Stands before the real sqlite3.h on the include path of game code (see pilorin_no_backends).
#error "game code reaches the platform through its interfaces, never a backend: <sqlite3.h> is one"
