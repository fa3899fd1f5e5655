/*
 * Stores record bytes back to back in one deque and their lengths in another. Both must change
 * together, as first() is worked out from last_ and the number of lengths.
 */
#include "platform/net/wire/replay_ring.h"

namespace platform {

void ReplayRing::reset(std::uint32_t last) {
  bytes_.clear();
  sizes_.clear();
  last_ = last;
}

void ReplayRing::push(const std::uint8_t* data, std::size_t size) {
  bytes_.insert(bytes_.end(), data, data + size);
  sizes_.push_back(static_cast<std::uint32_t>(size));
  ++last_;
}

void ReplayRing::dropThrough(std::uint32_t n) {
  // With last_ 10 and four records held, first() is 7; dropThrough(8) leaves 9 and 10.
  while (!sizes_.empty() && first() <= n) {
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(sizes_.front()));
    sizes_.pop_front();
  }
}

bool ReplayRing::trim(std::uint32_t keepAfter) {
  while (overBounds() && !sizes_.empty() && first() <= keepAfter) {
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(sizes_.front()));
    sizes_.pop_front();
  }
  return !overBounds();
}

}  // namespace platform
