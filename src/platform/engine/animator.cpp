/*
 * Runs state machines in layers and turns their current states into one look for an object. Setup
 * calls fill the layers, triggers gather in one list shared by all layers, and advance() moves the
 * layers on; pose() then reads the result without changing it. States name each other by text that
 * is looked up when a change is due, so a target without a state leaves the layer where it is. The
 * queries after advance() predict its next step and must keep the same conditions as it does.
 */
#include "platform/engine/animator.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {
// currentState() returns a reference, so its answer for "no state" needs storage that outlives the
// call.
const std::string kNoState;

// Ease-out is quadratic: t = 0.5 gives 1 - 0.5 * 0.5 = 0.75. Both forms keep 0 and 1 in place.
float ease(float t, bool out) { return out ? 1 - (1 - t) * (1 - t) : t; }
constexpr float kForever = std::numeric_limits<float>::infinity();
}  // namespace

int Animator::addLayer() {
  layers_.emplace_back();
  return static_cast<int>(layers_.size()) - 1;
}

void Animator::addState(AnimState s, int layer) {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return;
  Layer& l = layers_[layer];
  l.states.push_back(std::move(s));
  // `current` is an index into `states`, so states may be appended but not reordered; -1 marks a
  // layer that has none yet.
  if (l.current < 0) l.current = 0;
}

void Animator::addTransition(AnimTransition t, int layer) {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return;
  layers_[layer].transitions.push_back(std::move(t));
}

void Animator::setTrigger(const std::string& name) {
  // A trigger set twice is held once, so one transition uses it up.
  if (!isTriggerSet(name)) triggers_.push_back(name);
}

void Animator::resetTrigger(const std::string& name) {
  triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), name), triggers_.end());
}

bool Animator::isTriggerSet(const std::string& name) const {
  return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

bool Animator::takeTrigger(const std::string& name) {
  auto it = std::find(triggers_.begin(), triggers_.end(), name);
  if (it == triggers_.end()) return false;
  triggers_.erase(it);
  return true;
}

const std::string& Animator::currentState(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return kNoState;
  const Layer& l = layers_[layer];
  return l.current < 0 ? kNoState : l.states[l.current].name;
}

float Animator::stateTime(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
  return layers_[layer].time;
}

float Animator::normalizedTime(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
  const Layer& l = layers_[layer];
  if (l.current < 0) return 0;
  const float d = l.states[l.current].duration;
  return d <= 0 ? 1 : clamp01(l.time / d);
}

int Animator::findState(const Layer& l, const std::string& name) const {
  for (std::size_t i = 0; i < l.states.size(); ++i)
    if (l.states[i].name == name) return static_cast<int>(i);
  return -1;
}

void Animator::enter(Layer& l, int state) {
  l.current = state;
  l.time = 0;
}

void Animator::play(const std::string& state, int layer) {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return;
  Layer& l = layers_[layer];
  const int s = findState(l, state);
  // Playing the current state again restarts its time; an unknown name changes nothing.
  if (s >= 0) enter(l, s);
}

void Animator::advance(float dt) {
  if (!enabled) return;
  for (Layer& l : layers_) {
    if (l.current < 0) continue;
    // A triggered transition from this state (or from any state) wins over time.
    for (const AnimTransition& t : l.transitions) {
      if (!t.from.empty() && t.from != l.states[l.current].name) continue;
      if (!isTriggerSet(t.trigger)) continue;
      const int to = findState(l, t.to);
      // The trigger is taken after this check, so a transition to an unknown state doesn't use it
      // up.
      if (to < 0) continue;
      takeTrigger(t.trigger);
      enter(l, to);
      // One triggered transition per layer and call: the rest of the list was to be tested against
      // the state just left.
      break;
    }
    l.time += dt;
    const AnimState& s = l.states[l.current];
    if (s.duration > 0 && l.time >= s.duration && !s.next.empty()) {
      const int to = findState(l, s.next);
      // Time beyond the duration is dropped: at 0.48 of 0.5 s, a step of 0.1 enters the next state
      // at 0, not at 0.08.
      if (to >= 0) enter(l, to);
    }
  }
}

// Repeats the tests of advance() without taking the trigger. It doesn't look at `enabled`; its
// callers do that first.
bool Animator::transitionWaiting() const {
  for (const Layer& l : layers_) {
    if (l.current < 0) continue;
    for (const AnimTransition& t : l.transitions)
      if ((t.from.empty() || t.from == l.states[static_cast<std::size_t>(l.current)].name) && isTriggerSet(t.trigger) &&
          findState(l, t.to) >= 0)
        return true;
  }
  return false;
}

float Animator::secondsUntilChange() const {
  if (!enabled) return kForever;
  // A trigger that no transition from here takes stays set and changes nothing.
  if (transitionWaiting()) return 0;
  float due = kForever;
  for (const Layer& l : layers_) {
    if (l.current < 0) continue;
    const AnimState& s = l.states[l.current];
    if (s.duration <= 0) continue;
    // A tween with equal ends shows no change, so it doesn't call for frames.
    if (s.tween.kind != TweenKind::None && !(s.tween.from == s.tween.to) && l.time < s.duration) return 0;
    if (!s.next.empty()) due = std::min(due, std::max(0.0f, s.duration - l.time));
  }
  return due;
}

std::size_t Animator::cycleLength() const {
  if (!enabled || layers_.size() != 1 || transitionWaiting()) return 0;
  const Layer& l = layers_[0];
  if (l.current < 0) return 0;
  const TweenKind kind = l.states[static_cast<std::size_t>(l.current)].tween.kind;
  int at = l.current;
  for (std::size_t n = 1; n <= l.states.size(); ++n) {
    const AnimState& s = l.states[static_cast<std::size_t>(at)];
    if (s.duration <= 0 || s.next.empty() || s.tween.kind == TweenKind::None || s.tween.kind != kind) return 0;
    at = findState(l, s.next);
    if (at < 0) return 0;
    if (at == l.current) return n;
  }
  return 0;
}

TweenKind Animator::loopKind() const {
  return cycleLength() > 0 ? layers_[0].states[static_cast<std::size_t>(layers_[0].current)].tween.kind : TweenKind::None;
}

bool Animator::loop(AnimLoop& out) const {
  out.kind = TweenKind::None;
  out.steps.clear();
  out.phase = 0;
  const std::size_t n = cycleLength();
  if (n == 0) return false;
  const Layer& l = layers_[0];
  // The cycle starts at its first state in the order the states were added, whichever state
  // the animator is in now: the same cycle always reads the same.
  int first = l.current;
  int at = l.current;
  for (std::size_t k = 0; k < n; ++k) {
    first = std::min(first, at);
    at = findState(l, l.states[static_cast<std::size_t>(at)].next);
  }
  at = first;
  for (std::size_t k = 0; k < n; ++k) {
    const AnimState& s = l.states[static_cast<std::size_t>(at)];
    // period() sums the steps pushed so far: 0.1 s into the second state, after a first of 0.2 s,
    // gives a phase of 0.3.
    if (at == l.current) out.phase = out.period() + std::min(l.time, s.duration);
    out.steps.push_back({s.duration, s.tween});
    at = findState(l, s.next);
  }
  out.kind = l.states[static_cast<std::size_t>(l.current)].tween.kind;
  return true;
}

AnimPose Animator::pose() const {
  AnimPose p;
  for (const Layer& l : layers_) {
    if (l.current < 0) continue;
    const AnimState& s = l.states[l.current];
    if (s.tween.kind == TweenKind::None) continue;
    // A state without a duration shows the tween's end at once.
    const float t = ease(s.duration <= 0 ? 1 : clamp01(l.time / s.duration), s.tween.easeOut);
    const Vec2 v = lerp(s.tween.from, s.tween.to, t);
    // Layers combine: offsets add up, scales and alphas multiply, so two fades at 0.5 give 0.25.
    switch (s.tween.kind) {
      case TweenKind::Move: p.offset = p.offset + v; break;
      case TweenKind::Scale: p.scale = {p.scale.x * v.x, p.scale.y * v.y}; break;
      case TweenKind::Fade: p.alpha *= v.x; break;
      case TweenKind::None: break;
    }
  }
  return p;
}

}  // namespace engine
