#pragma once
#include <cstddef>
#include <string>

#include "platform/engine/app.h"
#include "platform/http/http_client.h"

namespace frontend {

// The launch scene: fetches the published version (the settings' version file, through the
// App's platform::HttpClient) and opens "UpdateScene" when it differs from the app's own;
// meanwhile, 0.2 seconds after the first frame, moves on to name entry (no name yet) or the
// main menu. An answer that comes after the move is dropped with this scene.
class LoadMainMenu : public engine::Component {
 public:
  static constexpr double MoveDelay = 0.2;
  static constexpr std::size_t MaxVersionFileBytes = 256;
  static constexpr double FetchTimeout = 10.0;

  std::string URL;
  std::string CurVersion;
  std::string LatestVersion;

  void start() override;
  void update() override;
  void onDestroy() override;

  // The published text without its last character, whatever it is; nothing to compare when
  // the fetch failed (empty body).
  static bool differs(const std::string& appVersion, const std::string& body, std::string* latest = nullptr);

 private:
  engine::Sequence LoadText(std::string Url);
  engine::Sequence Load(int index);

  platform::HttpRequestId request_ = 0;
  bool answered_ = false;
  std::string body_;
  bool moveScheduled_ = false;
};

}  // namespace frontend
