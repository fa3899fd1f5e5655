#pragma once

namespace webapp {

// Runs five-seat offline tables on an App of its own (memory profile, no sound output), the
// player putting whenever the put control shows and a new table dealt whenever a match ends,
// and returns the mean microseconds of one frame over about `frames` frames of tables in play:
// the engine's frame alone, or with the display list and its diff for the page. Negative when
// the table scene is not in this build.
double benchTable(int frames, bool withDisplay);

}  // namespace webapp
