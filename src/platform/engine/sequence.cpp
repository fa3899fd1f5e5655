/*
 * Runs coroutines from reusable slots, with their frames drawn from per-thread free lists. start()
 * takes over the handle and runs the body to its first wait, where the awaiter has a suspend
 * function record in the slot what is awaited. resumeDue() tests those records in start order, and
 * the clock's frame must have advanced since a suspension for it to end. Each release raises the
 * slot's generation, which tells stale order entries from the slot's next user.
 */
#include "platform/engine/sequence.h"

#include <algorithm>
#include <limits>

#include <cstdlib>
#include <new>

namespace engine {

namespace {

// Size-class free lists for coroutine frames, one set per thread.
constexpr std::size_t kClassCount = 5;
constexpr std::size_t kClassSize[kClassCount] = {128, 256, 512, 1024, 2048};

// The link lies in the freed frame's own memory, so the lists need no storage for their nodes.
struct FreeBlock {
  FreeBlock* next;
};

struct FramePool {
  FreeBlock* heads[kClassCount] = {};
  ~FramePool() {
    for (auto& head : heads) {
      while (head) {
        FreeBlock* n = head->next;
        std::free(head);
        head = n;
      }
    }
  }
};

thread_local FramePool framePool;

int sizeClass(std::size_t size) {
  for (std::size_t i = 0; i < kClassCount; ++i)
    if (size <= kClassSize[i]) return static_cast<int>(i);
  return -1;
}

// Allows for rounding in the summed clock: a wake at 1.0 counts as reached at 0.9999999995.
constexpr double kTimeEpsilon = 1e-9;

}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) {
  const int c = sizeClass(size);
  if (c >= 0) {
    if (FreeBlock* b = framePool.heads[c]) {
      framePool.heads[c] = b->next;
      return b;
    }
    // Rounds up to the class size, so the block can later serve any request of that class: 130 and
    // 250 bytes both get 256.
    size = kClassSize[c];
  }
  void* p = std::malloc(size);
  if (!p) throw std::bad_alloc();
  return p;
}

void Sequence::promise_type::operator delete(void* p, std::size_t size) {
  if (!p) return;
  const int c = sizeClass(size);
  if (c < 0) {
    std::free(p);
    return;
  }
  auto* b = static_cast<FreeBlock*>(p);
  b->next = framePool.heads[c];
  framePool.heads[c] = b;
}

Scheduler::~Scheduler() {
  for (std::uint32_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].inUse) slots_[i].h.destroy();
}

void Scheduler::start(Component* owner, Sequence s, bool quiet) {
  Sequence::Handle h = s.release();
  if (!h) return;
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  slot.h = h;
  slot.owner = owner;
  slot.wait = Wait::None;
  slot.inUse = true;
  slot.ended = false;
  slot.quiet = quiet;
  h.promise().scheduler = this;
  h.promise().slot = index;
  // Entered before the body runs, so sequences it starts come later in the order.
  order_.push_back({index, slot.generation});
  resumeSlot(index);
}

void Scheduler::resumeSlot(std::uint32_t index) {
  Sequence::Handle h = slots_[index].h;
  // While this is set, endOwnedBy() only marks the slot, since a running frame must not be
  // destroyed.
  slots_[index].resuming = true;
  h.resume();
  // The body may have started other sequences: look the slot up again.
  Slot& after = slots_[index];
  after.resuming = false;
  if (h.done() || after.ended) release(index);
}

void Scheduler::release(std::uint32_t index) {
  Slot& s = slots_[index];
  Sequence::Handle h = s.h;
  s.h = {};
  s.inUse = false;
  s.owner = nullptr;
  s.pred = nullptr;
  s.ctx = nullptr;
  // The slot is freed under a new generation before destroy(), as destructors of locals may start
  // a sequence that reuses it.
  ++s.generation;
  free_.push_back(index);
  h.destroy();  // may run destructors of the sequence's locals
}

void Scheduler::endOwnedBy(const Component* owner) {
  for (std::uint32_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    if (!s.inUse || s.owner != owner || s.ended) continue;
    s.ended = true;
    // A sequence that is running now (it hid its own object) ends at its next wait.
    if (!s.resuming) release(i);
  }
}

int Scheduler::countOwnedBy(const Component* owner) const {
  int n = 0;
  for (const Slot& s : slots_)
    if (s.inUse && !s.ended && s.owner == owner) ++n;
  return n;
}

std::size_t Scheduler::running() const {
  std::size_t n = 0;
  for (const Slot& s : slots_)
    if (s.inUse && !s.ended) ++n;
  return n;
}

double Scheduler::secondsUntilDue() const {
  double due = std::numeric_limits<double>::infinity();
  for (const Slot& s : slots_) {
    if (!s.inUse || s.ended || s.quiet) continue;
    switch (s.wait) {
      case Wait::Seconds: due = std::min(due, std::max(0.0, s.wake - kTimeEpsilon - clock_.time));
        break;
      case Wait::Until:
      case Wait::Frame: return 0;
      case Wait::None: break;
    }
  }
  return due;
}

bool Scheduler::due(const Slot& s) const {
  // A wait(0) begun in frame 7 has already reached its wake time, yet it holds until frame 8.
  if (s.suspendedFrame >= clock_.frame) return false;  // never twice in one frame
  switch (s.wait) {
    case Wait::Seconds: return clock_.time + kTimeEpsilon >= s.wake;
    case Wait::Until: return s.pred(s.ctx);
    case Wait::Frame: return true;
    case Wait::None: return false;
  }
  return false;
}

void Scheduler::resumeDue() {
  const std::size_t n = order_.size();  // sequences started while resuming wait a frame
  for (std::size_t i = 0; i < n; ++i) {
    const Entry e = order_[i];
    const Slot& s = slots_[e.slot];
    if (!s.inUse || s.generation != e.generation || s.ended || s.resuming) continue;
    if (due(s)) resumeSlot(e.slot);
  }
  // Drops released entries in place, keeping start order: if B of A, B, C is done, C moves to
  // index 1.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < order_.size(); ++i) {
    const Entry e = order_[i];
    const Slot& s = slots_[e.slot];
    if (s.inUse && s.generation == e.generation) order_[kept++] = e;
  }
  order_.resize(kept);
}

void Scheduler::suspendSeconds(std::uint32_t slot, double seconds) {
  Slot& s = slots_[slot];
  s.wait = Wait::Seconds;
  // Counts from this frame's time, not the previous wake: a wait(0.5) reached at 1.03 is due at
  // 1.53, even if the wait before it was due at 1.0.
  s.wake = clock_.time + seconds;
  s.suspendedFrame = clock_.frame;
}

void Scheduler::suspendUntil(std::uint32_t slot, bool (*pred)(void*), void* ctx) {
  Slot& s = slots_[slot];
  s.wait = Wait::Until;
  s.pred = pred;
  s.ctx = ctx;
  s.suspendedFrame = clock_.frame;
}

void Scheduler::suspendFrame(std::uint32_t slot) {
  Slot& s = slots_[slot];
  s.wait = Wait::Frame;
  s.suspendedFrame = clock_.frame;
}

}  // namespace engine
