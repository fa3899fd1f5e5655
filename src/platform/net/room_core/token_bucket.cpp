/*
 * Works without a timer: each public call first runs refill(), which credits the time passed since
 * lastMs_, so tokens_ is current only after that step.
 */
#include "platform/net/room_core/token_bucket.h"

#include <algorithm>

namespace platform {

TokenBucket::TokenBucket(double capacity, double perSecond, std::int64_t nowMs)
    : capacity_(capacity), perSecond_(perSecond), tokens_(capacity), lastMs_(nowMs) {}

void TokenBucket::refill(std::int64_t nowMs) {
  if (nowMs > lastMs_) {
    // At 0.2 tokens per second, 2500 ms add 0.5, and fractions are kept. A time not past lastMs_
    // adds nothing.
    tokens_ = std::min(capacity_, tokens_ + perSecond_ * static_cast<double>(nowMs - lastMs_) / 1000.0);
    lastMs_ = nowMs;
  }
}

bool TokenBucket::take(double amount, std::int64_t nowMs) {
  refill(nowMs);
  if (tokens_ < amount) return false;
  tokens_ -= amount;
  return true;
}

bool TokenBucket::has(double amount, std::int64_t nowMs) {
  refill(nowMs);
  return tokens_ >= amount;
}

void TokenBucket::give(double amount, std::int64_t nowMs) {
  refill(nowMs);
  tokens_ = std::min(capacity_, tokens_ + amount);
}

double TokenBucket::tokens(std::int64_t nowMs) {
  refill(nowMs);
  return tokens_;
}

}  // namespace platform
