#pragma once
#include <string>
#include <string_view>

namespace engine {
class App;
}

namespace frontend {

// The build's addresses; a build (or a test) provides a FrontEndSettings service to set them.
// No store page is made up: the deployment names its own (StorePage), a build may carry
// them, and without any the game's own page serves, or nothing.
namespace defaults {
// Paths without a host, so the browser fetches them from the server that served the page.
inline constexpr std::string_view VersionFileUrl = "/version.txt";
inline constexpr std::string_view StoreAddressUrl = "/store.txt";
}  // namespace defaults

struct FrontEndSettings {
  std::string versionFileUrl{defaults::VersionFileUrl};
  std::string storeAddressUrl{defaults::StoreAddressUrl};  // where the deployment names its store page
  std::string androidStoreUrl;  // the build's store pages, when it has them
  std::string iosStoreUrl;
  std::string makerPageUrl;
  std::string ownPageUrl;  // the game's own page (the web page that serves it), when it has one

  // The App's settings service, or the defaults when it provides none.
  static const FrontEndSettings& of(const engine::App& app);
};

}  // namespace frontend
