#pragma once
#include <ctime>
#include <string>

namespace platform {

// Moves a damaged profile file out of the way without deleting anything: path becomes
// path.corrupt-YYYYMMDDTHHMMSSZ (UTC, with -2, -3... if that name is taken), and its -wal and
// -shm companions follow under the same name so the pair can still be opened together.
// Returns false with a reason in error if any of them could not be moved.
bool moveAside(const std::string& path, std::time_t now, std::string& movedTo,
               std::string& error);

// The suffix used for a file moved aside at now, e.g. ".corrupt-20261222T213000Z".
std::string corruptSuffix(std::time_t now);

}  // namespace platform
