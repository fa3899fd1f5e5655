/*
 * Makes the "Canvas" root object, applies its layout component and hands that back through
 * `layout`.
 */
#include "scenes/frontend/front_end_canvas.h"

namespace scenes::fe {

GameObject& canvas(engine::App& app, frontend::ScreenLayout*& layout) {
  GameObject& root = app.create("Canvas");
  layout = &root.addComponent<frontend::ScreenLayout>();
  layout->apply(true);
  return root;
}

}  // namespace scenes::fe
