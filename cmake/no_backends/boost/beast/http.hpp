// Stands before the real boost/beast/http.hpp on the include path of game code (see pilorin_no_backends).
#error "game code reaches the platform through its interfaces, never a backend: <boost/beast/http.hpp> is one"
