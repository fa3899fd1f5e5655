#pragma once
#include <string>
#include <string_view>

namespace engine {
class App;
}

namespace frontend {

// The build's addresses. The defaults are our own placeholder pages; a build (or a test)
// provides a FrontEndSettings service to use others.
namespace defaults {
// A path without a host, so the browser fetches it from the server that served the page.
inline constexpr std::string_view VersionFileUrl = "/version.txt";
inline constexpr std::string_view AndroidStoreUrl = "https://pilorin.example/store/android";
inline constexpr std::string_view IosStoreUrl = "https://pilorin.example/store/ios";
inline constexpr std::string_view MakerPageUrl = "https://pilorin.example/maker";
}  // namespace defaults

struct FrontEndSettings {
  std::string versionFileUrl{defaults::VersionFileUrl};
  std::string androidStoreUrl{defaults::AndroidStoreUrl};
  std::string iosStoreUrl{defaults::IosStoreUrl};
  std::string makerPageUrl{defaults::MakerPageUrl};

  // The App's settings service, or the defaults when it provides none.
  static const FrontEndSettings& of(const engine::App& app);
};

}  // namespace frontend
