/*
 * Fixes each share's outcome when it is asked for and delivers it later, in order.
 */
#include "platform/share/fake_share.h"

#include <utility>

namespace platform {

void FakeShare::share(const ShareRequest& request, std::function<void(ShareOutcome)> done) {
  requests_.push_back(request);
  pending_.push_back({std::move(done), pending_.empty() ? outcome_ : ShareOutcome::Failed});
}

void FakeShare::pump() {
  if (!held_) answer();
}

void FakeShare::release() {
  held_ = false;
  answer();
}

void FakeShare::answer() {
  std::vector<Pending> due;
  // Emptied before the callbacks run, so one may call share() again.
  due.swap(pending_);
  for (Pending& p : due)
    if (p.done) p.done(p.outcome);
}

}  // namespace platform
