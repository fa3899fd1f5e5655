#pragma once
#include <functional>
#include <utility>

#include "platform/engine/app.h"

namespace scenes::fe {

// A scene binding run once, when the scene starts (after the start steps of the components
// made before it).
class RunAtStart : public engine::Component {
 public:
  explicit RunAtStart(std::function<void()> f) : f_(std::move(f)) {}
  void start() override {
    if (f_) f_();
  }

 private:
  std::function<void()> f_;
};

}  // namespace scenes::fe
