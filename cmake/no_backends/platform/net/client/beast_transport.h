// Stands before the real platform/net/client/beast_transport.h on the include path of game code (see pilorin_no_backends).
#error "game code reaches the platform through its interfaces, never a backend: <platform/net/client/beast_transport.h> is one"
