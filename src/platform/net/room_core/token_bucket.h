#pragma once
#include <cstdint>

namespace platform {

// A rate limit: holds up to `capacity` tokens and gains `perSecond` tokens per second of the
// clock it is given (milliseconds). Starts full.
class TokenBucket {
 public:
  TokenBucket() = default;
  TokenBucket(double capacity, double perSecond, std::int64_t nowMs);

  // Takes `amount` tokens if there are that many; otherwise takes nothing and returns false.
  bool take(double amount, std::int64_t nowMs);
  // Whether `amount` tokens are there now, without taking them.
  bool has(double amount, std::int64_t nowMs);
  // Puts back `amount` tokens taken for something that did not happen (never above capacity).
  void give(double amount, std::int64_t nowMs);
  double tokens(std::int64_t nowMs);

 private:
  void refill(std::int64_t nowMs);
  double capacity_ = 0;
  double perSecond_ = 0;
  double tokens_ = 0;
  std::int64_t lastMs_ = 0;
};

}  // namespace platform
