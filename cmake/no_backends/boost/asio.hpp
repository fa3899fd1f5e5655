// Stands before the real boost/asio.hpp on the include path of game code (see pilorin_no_backends).
#error "game code reaches the platform through its interfaces, never a backend: <boost/asio.hpp> is one"
