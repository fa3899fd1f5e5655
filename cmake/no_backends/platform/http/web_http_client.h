// Stands before the real platform/http/web_http_client.h on the include path of game code (see pilorin_no_backends).
#error "game code reaches the platform through its interfaces, never a backend: <platform/http/web_http_client.h> is one"
