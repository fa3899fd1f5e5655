#pragma once
#include <cstdint>
#include <functional>

namespace platform {

// Milliseconds on a clock that never goes back. Tests hand in their own.
using NetClock = std::function<std::int64_t()>;

// The process's steady clock.
NetClock steadyNetClock();

}  // namespace platform
