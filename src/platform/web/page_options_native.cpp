/*
 * Gives the native build default options and an empty page address.
 */
#include "platform/web/page_options.h"

namespace platform::web {

PageOptions PageOptions::fromPage() { return {}; }

std::string PageOptions::pageAddress() { return {}; }

}  // namespace platform::web
