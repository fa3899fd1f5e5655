#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/app.h"

namespace frontend {

// A paged viewer: the children of `panelTransform` are the pages, one shown at a time, with
// a title (the page's object name) and back/next arrows; the arrow keys page too.
class CtrPanel : public engine::Component {
 public:
  std::int32_t page = 0;
  std::vector<engine::ObjectRef> panels;
  engine::ObjectRef textTitle;
  engine::ObjectRef panelTransform;
  bool isReady = false;
  engine::ObjectRef arrowBack;
  engine::ObjectRef arrowNext;

  void start() override;
  void update() override;

  void Click_Prev();
  void Click_Next();
  void SetTitle();

 private:
  std::int32_t count() const { return static_cast<std::int32_t>(panels.size()); }
  void showPage(bool shown);
};

}  // namespace frontend
