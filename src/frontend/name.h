#pragma once
#include <string>

#include "platform/engine/app.h"

namespace frontend {

// The name of an avatar entry's picture, as stored in "SelectedAvatar".
class Name : public engine::Component {
 public:
  std::string TheName;
};

}  // namespace frontend
