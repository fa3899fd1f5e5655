// Must not compile: a call that has no row in the table cannot be sent.
#include <string_view>

#include "room/select_table_multiplayer.h"

inline constexpr std::string_view Shout = "Shout";

void probe(room::SelectTableMultiplayer& look) { room::send<Shout>(look); }
