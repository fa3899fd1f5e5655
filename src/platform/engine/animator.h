#pragma once
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace engine {

enum class TweenKind : std::uint8_t { None, Move, Scale, Fade };

// What a state does to its object's look while it plays, from `from` to `to` over the
// state's duration: a move (offset in px), a scale (factor), a fade (alpha in x).
struct Tween {
  TweenKind kind = TweenKind::None;
  Vec2 from{};
  Vec2 to{};
  bool easeOut = true;
};

struct AnimState {
  std::string name;
  float duration = 0;  // seconds on the game clock; 0 = holds until a transition
  std::string next;    // state entered when the duration has passed; "" = stay
  Tween tween;
};

struct AnimTransition {
  std::string from;  // "" = from any state
  std::string trigger;
  std::string to;
};

// The look an animator gives its object this frame, on top of its transform.
struct AnimPose {
  Vec2 offset{};
  Vec2 scale{1, 1};
  float alpha = 1;
  friend bool operator==(const AnimPose&, const AnimPose&) = default;
};

// A timed cycle of states that an animator runs through by itself (a pulse, a beat): each
// state's tween, in the order played, starting from the state the cycle is entered by. A
// renderer can play it on its own clock; `phase` says how far into it the animator is.
struct AnimLoop {
  struct Step {
    float seconds = 0;
    Tween tween;
    friend bool operator==(const Step& a, const Step& b) {
      return a.seconds == b.seconds && a.tween.kind == b.tween.kind && a.tween.from == b.tween.from &&
             a.tween.to == b.tween.to && a.tween.easeOut == b.tween.easeOut;
    }
  };
  TweenKind kind = TweenKind::None;  // None: no loop
  std::vector<Step> steps;
  float phase = 0;  // seconds into the first step's start, when the loop was taken
  float period() const {
    float p = 0;
    for (const Step& s : steps) p += s.seconds;
    return p;
  }
  // The same cycle (the phase aside).
  bool sameCycle(const AnimLoop& o) const { return kind == o.kind && steps == o.steps; }
};

// A state machine driven by named triggers. A trigger stays set until a transition takes it
// (or it is reset). Each layer has its own current state; the first state added to a layer is
// its entry state.
class Animator {
 public:
  int addLayer();
  void addState(AnimState s, int layer = 0);
  void addTransition(AnimTransition t, int layer = 0);

  void setTrigger(const std::string& name);
  void resetTrigger(const std::string& name);
  bool isTriggerSet(const std::string& name) const;

  const std::string& currentState(int layer = 0) const;
  bool isInState(const std::string& name, int layer = 0) const { return currentState(layer) == name; }
  float stateTime(int layer = 0) const;        // seconds in the current state
  float normalizedTime(int layer = 0) const;   // 0..1 through the current state's duration
  void play(const std::string& state, int layer = 0);  // jump to a state now

  // Advances by `dt` game seconds: takes triggered transitions, then timed ones.
  void advance(float dt);
  AnimPose pose() const;  // the combined look of all layers
  // Seconds (of the animator's clock) until its look changes by itself: 0 while a tween plays
  // or a trigger waits, the time left in a timed state that shows nothing, infinity while it
  // holds.
  float secondsUntilChange() const;
  // The kind of the loop below, None when there is none (cheaper than loop()).
  TweenKind loopKind() const;
  // The cycle of a single-layer animator whose current state leads, state by state, back to
  // itself, every state timed and tweening the same kind of look, with no trigger waiting;
  // kind None otherwise.
  // Fills `out` (its steps' storage reused); false, and kind None, when there is no loop.
  bool loop(AnimLoop& out) const;
  int layerCount() const { return static_cast<int>(layers_.size()); }
  bool enabled = true;
  bool unscaledTime = false;  // runs on while the game clock is frozen (pause menus, banners)

 private:
  struct Layer {
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    int current = -1;
    float time = 0;
  };
  int findState(const Layer& l, const std::string& name) const;
  // The length of the timed cycle through the current state, 0 when there is none.
  std::size_t cycleLength() const;
  // A trigger is set that a transition from a current state takes.
  bool transitionWaiting() const;
  bool takeTrigger(const std::string& name);
  void enter(Layer& l, int state);

  std::vector<Layer> layers_{1};
  std::vector<std::string> triggers_;
};

}  // namespace engine
