/*
 * Puts each observed value in the first bucket whose bound is at least that value, and keeps a
 * running sum.
 */
#include "metrics_types.h"

#include <algorithm>

namespace server {

Histogram::Histogram(std::initializer_list<double> bounds)
    : bounds_(bounds), counts_(std::make_unique<EventCount[]>(bounds_.size() + 1)) {}

void Histogram::observe(double v) {
  const std::size_t i = static_cast<std::size_t>(std::lower_bound(bounds_.begin(), bounds_.end(), v) - bounds_.begin());
  counts_[i].add();
  // A plain load and store is enough with one observing thread.
  sum_.store(sum_.load(std::memory_order_relaxed) + v, std::memory_order_relaxed);
}

}  // namespace server
