#include "platform/web/page_options.h"

namespace platform::web {

PageOptions PageOptions::fromPage() { return {}; }

}  // namespace platform::web
