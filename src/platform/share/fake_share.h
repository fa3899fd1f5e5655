#pragma once
#include <functional>
#include <vector>

#include "platform/share/share_service.h"

namespace platform {

// A share sheet for tests and native builds: records every request and answers each with the
// outcome set, on the next pump() (or only when release() is called, while held). Focus is
// set by the test, as the sheet's opening and closing would.
class FakeShare final : public ShareService {
 public:
  void share(const ShareRequest& request, std::function<void(ShareOutcome)> done) override;
  void pump() override;
  bool hasFocus() const override { return focus_; }

  void setOutcome(ShareOutcome outcome) { outcome_ = outcome; }
  void setFocus(bool focus) { focus_ = focus; }
  // While held, answers wait for release().
  void hold(bool held) { held_ = held; }
  void release();
  const std::vector<ShareRequest>& requests() const { return requests_; }

 private:
  struct Pending {
    std::function<void(ShareOutcome)> done;
    ShareOutcome outcome;
  };
  void answer();

  ShareOutcome outcome_ = ShareOutcome::Shared;
  bool focus_ = true;
  bool held_ = false;
  std::vector<ShareRequest> requests_;
  std::vector<Pending> pending_;
};

}  // namespace platform
