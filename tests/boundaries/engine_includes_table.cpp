// Must not compile: the engine knows nothing of the game, so the table's headers are not on the
// engine's include path. The test passes when the compiler cannot find this include.
#include "platform/engine/animator.h"
#include "table/ai_turn.h"
