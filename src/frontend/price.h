#pragma once
#include <cstdint>

#include "platform/engine/app.h"

namespace frontend {

// A shop entry's prices: in coins, or alternatively in trophies.
class price : public engine::Component {
 public:
  std::int32_t CoinPrice = 0;
  std::int32_t WinsPrice = 0;
};

}  // namespace frontend
