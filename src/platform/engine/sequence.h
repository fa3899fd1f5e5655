#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/coro.h"

namespace engine {

class Component;
class Scheduler;

// A timed sequence: a coroutine whose steps are separated by `co_await wait(seconds)`,
// `co_await waitUntil(condition)` or `co_await nextFrame()`. It belongs to the component that
// starts it and ends with that component's object. Take parameters by value; put cleanup in
// destructors of locals, since a sequence may be ended at any of its waits.
class Sequence {
 public:
  struct promise_type {
    Scheduler* scheduler = nullptr;
    std::uint32_t slot = 0;

    Sequence get_return_object() {
      return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    // Frames come from a per-thread pool, so sequences started every frame do not allocate
    // once the pool has warmed up.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&&) = delete;
  ~Sequence() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }

 private:
  explicit Sequence(Handle h) : h_(h) {}
  Handle h_;
};

// Runs the App's sequences: resumes each when its wait is over, once per frame at most.
class Scheduler {
 public:
  explicit Scheduler(const GameClock& clock) : clock_(clock) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // A quiet sequence counts for nothing in secondsUntilDue.
  void start(Component* owner, Sequence s, bool quiet = false);
  void endOwnedBy(const Component* owner);
  int countOwnedBy(const Component* owner) const;
  std::size_t running() const;
  void resumeDue();
  // Game seconds until a sequence is next due to resume: 0 when one waits for a frame or
  // for a condition (checked every frame), infinity when none waits.
  double secondsUntilDue() const;

  // Called by the awaiters of a suspending sequence.
  void suspendSeconds(std::uint32_t slot, double seconds);
  void suspendUntil(std::uint32_t slot, bool (*pred)(void*), void* ctx);
  void suspendFrame(std::uint32_t slot);

 private:
  enum class Wait : std::uint8_t { None, Seconds, Until, Frame };
  struct Slot {
    Sequence::Handle h;
    const Component* owner = nullptr;
    Wait wait = Wait::None;
    double wake = 0;
    bool (*pred)(void*) = nullptr;
    void* ctx = nullptr;
    std::uint64_t suspendedFrame = 0;
    std::uint32_t generation = 0;
    bool inUse = false;
    bool resuming = false;
    bool ended = false;
    bool quiet = false;
  };
  struct Entry {
    std::uint32_t slot;
    std::uint32_t generation;
  };
  void resumeSlot(std::uint32_t index);
  void release(std::uint32_t index);
  bool due(const Slot& s) const;

  const GameClock& clock_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::vector<Entry> order_;  // start order
};

struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const {
    h.promise().scheduler->suspendSeconds(h.promise().slot, seconds);
  }
  void await_resume() const noexcept {}
};

template <class Pred>
struct WaitUntil {
  Pred pred;
  bool await_ready() { return pred(); }
  void await_suspend(Sequence::Handle h) {
    h.promise().scheduler->suspendUntil(
        h.promise().slot, [](void* ctx) { return static_cast<bool>((*static_cast<Pred*>(ctx))()); },
        &pred);
  }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const {
    h.promise().scheduler->suspendFrame(h.promise().slot);
  }
  void await_resume() const noexcept {}
};

// Waits `seconds` on the scaled game clock (at least until the next frame).
inline WaitSeconds wait(double seconds) { return {seconds}; }
// Waits until `pred()` holds; goes straight on if it already does. Checked once per frame.
// The condition must own nothing (capture `this`, pointers or plain values): g++ 12 destroys
// the awaiter of a sequence ended at this wait twice, which is harmless only for such types.
template <class Pred>
WaitUntil<Pred> waitUntil(Pred pred) {
  static_assert(std::is_trivially_destructible_v<Pred>,
                "waitUntil: capture pointers or plain values, not owning objects");
  return {std::move(pred)};
}
inline NextFrame nextFrame() { return {}; }

}  // namespace engine
