#pragma once
#include <functional>

#include "platform/share/share_service.h"

namespace platform {

// The browser's share sheet (navigator.share with title, text and url) where the browser has
// one, else the text written to the clipboard. Focus is the page's: document.hasFocus() on a
// page that is not hidden.
class WebShare final : public ShareService {
 public:
  ~WebShare() override;
  void share(const ShareRequest& request, std::function<void(ShareOutcome)> done) override;
  void pump() override;
  bool hasFocus() const override;

 private:
  int id_ = 0;  // the share under way in the page, 0 when none
  std::function<void(ShareOutcome)> done_;
  std::function<void(ShareOutcome)> refused_;  // a second share while one is under way
};

}  // namespace platform
