// Stands before the real boost/beast.hpp on the include path of game code (see pilorin_no_backends).
#error "game code reaches the platform through its interfaces, never a backend: <boost/beast.hpp> is one"
