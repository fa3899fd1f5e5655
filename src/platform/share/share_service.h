#pragma once
#include <functional>
#include <string>

namespace platform {

// What goes to the share sheet.
struct ShareRequest {
  std::string title;    // the sheet's title
  std::string subject;  // a subject line, where the target has one (mail)
  std::string text;
  std::string url;      // also given on its own, for targets that take a link
};

enum class ShareOutcome {
  Shared,  // a share sheet took the text (or the player closed it)
  Copied,  // no sheet here: the text went to the clipboard
  Failed,  // neither worked
};

// The phone's share sheet. One share at a time; how it went arrives on a later frame, from
// pump(), which the App's frame-start hook runs.
class ShareService {
 public:
  virtual ~ShareService() = default;
  // Starts sharing. `done` runs once, from a later pump(). A share asked for while another is
  // under way fails at once (on the next pump()).
  virtual void share(const ShareRequest& request, std::function<void(ShareOutcome)> done) = 0;
  virtual void pump() = 0;
  // Whether the game is in front with the input focus; an open share sheet takes it away.
  virtual bool hasFocus() const = 0;
};

}  // namespace platform
