/*
 * Passes a component's sequence calls to its App's scheduler, with `this` as the key by which
 * sequences are later counted or ended.
 */
#include "platform/engine/component.h"

#include "platform/engine/app.h"

namespace engine {

App& Component::app() const { return owner_->app(); }

void Component::startSequence(Sequence s) {
  // The null test must come first, since activeInHierarchy() is called through owner_.
  if (!owner_ || destroyed_ || !owner_->activeInHierarchy()) return;  // `s` dies unstarted
  owner_->app().scheduler().start(this, std::move(s));
}

void Component::startQuietSequence(Sequence s) {
  if (!owner_ || destroyed_ || !owner_->activeInHierarchy()) return;
  owner_->app().scheduler().start(this, std::move(s), true);
}

void Component::stopAllSequences() { owner_->app().scheduler().endOwnedBy(this); }

int Component::runningSequences() const { return owner_->app().scheduler().countOwnedBy(this); }

}  // namespace engine
