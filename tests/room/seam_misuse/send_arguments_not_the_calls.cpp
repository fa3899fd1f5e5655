// Must not compile: "Done" carries one integer, not a string (see ../CMakeLists.txt).
#include <string>

#include "room/select_table_multiplayer.h"

void probe(room::SelectTableMultiplayer& look) { room::send<room::call::Done>(look, std::string("3")); }
