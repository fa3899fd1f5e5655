#pragma once
#include <string>

#include "platform/engine/app.h"

namespace frontend {

// The update prompt ("UpdateScene"): open the app's store page, or go on without updating.
class UpdateApp : public engine::Component {
 public:
  std::string URL;

  void UpdatetheApp();
  void MoveBitch();
};

}  // namespace frontend
