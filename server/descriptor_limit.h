#pragma once
#include <cstddef>

namespace server {

// Raises this process's soft limit on open descriptors to its hard limit (a server holds one per
// client) and returns the limit now in force.
std::size_t raiseDescriptorLimit();

}  // namespace server
