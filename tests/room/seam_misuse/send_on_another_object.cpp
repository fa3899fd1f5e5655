// Must not compile: "UpdateCardOnTable" travels on the middle pile, not on the table look.
#include "room/select_table_multiplayer.h"

void probe(room::SelectTableMultiplayer& look) { room::send<room::call::UpdateCardOnTable>(look); }
