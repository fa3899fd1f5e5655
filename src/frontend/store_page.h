#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/app.h"
#include "platform/http/http_client.h"

namespace frontend {

// Where "Rate now" and the update prompt send the player. The deployment names its store page
// (pilorin-server --store-url, published on FrontEndSettings::storeAddressUrl); this component
// asks for it when its scene starts. Until an address is known, or when the deployment names
// none, the build's own store settings serve, then the game's own page; with none of them
// there is nowhere to go (address() is empty) and the caller says so.
class StorePage : public engine::Component {
 public:
  static constexpr std::size_t MaxAddressBytes = 512;
  static constexpr double FetchTimeout = 5.0;

  void start() override;
  void onDestroy() override;

  // The page to open on this platform ("android" or any other kind), or "" when there is none.
  std::string address(const std::string& platformKind) const;
  // Hands the page over as soon as the deployment has answered (at once when it has, or when
  // nothing was asked): a press in the moment after the scene started waits for the answer.
  void whenKnown(const std::string& platformKind, std::function<void(const std::string&)> then);

  // An address the deployment may name: http(s), printable, no blanks, within the bound.
  static bool acceptable(const std::string& url);

 private:
  void ask();
  void answered();

  bool asked_ = false;
  platform::HttpRequestId request_ = 0;
  std::string published_;
  std::vector<std::pair<std::string, std::function<void(const std::string&)>>> waiting_;
};

}  // namespace frontend
