#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/engine/app.h"

namespace services {

// The one shuffle generator of a phone, shared by every shuffle of its tables (offline and
// room game) and kept for the life of the App: it lives on a surviving object created on
// first use, seeded from the App's random source so a seeded App shuffles the same way.
class ShufflingExtention : public engine::Component {
 public:
  engine::Random rng;

  static ShufflingExtention& of(engine::App& app);

  // In-place Fisher-Yates over the shared generator.
  template <class T>
  static void Shuffle(engine::App& app, std::vector<T>& list) {
    engine::Random& r = of(app).rng;
    auto k = static_cast<std::int32_t>(list.size());
    while (k > 1) {
      const std::int32_t j = r.range(0, k);
      --k;
      std::swap(list[j], list[k]);
    }
  }
};

}  // namespace services
