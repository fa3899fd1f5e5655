// Stands before the real platform/net/web_socket_transport.h on the include path of game code (see pilorin_no_backends).
#error "game code reaches the platform through its interfaces, never a backend: <platform/net/web_socket_transport.h> is one"
