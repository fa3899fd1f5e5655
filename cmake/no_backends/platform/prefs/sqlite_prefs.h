// Stands before the real platform/prefs/sqlite_prefs.h on the include path of game code (see pilorin_no_backends).
#error "game code reaches the platform through its interfaces, never a backend: <platform/prefs/sqlite_prefs.h> is one"
