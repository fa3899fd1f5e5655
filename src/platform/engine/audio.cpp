/*
 * Keeps the play state of one source's main clip and forwards changes to the sink. Starting needs
 * an enabled source on a shown object, and losing either stops the clip. The sink reports nothing
 * back, so advance() must be fed elapsed time to notice a clip's end.
 */
#include "platform/engine/audio.h"

#include <algorithm>
#include <limits>

#include <algorithm>

namespace engine {

void AudioSource::play() {
  if (!canPlay()) return;
  playing_ = true;
  paused_ = false;
  played_ = 0;
  sink_->play(id_, clip, loop, mute_ ? 0.0f : volume_, pitch_);
}

void AudioSource::playOneShot(const AudioClip& c, float volumeScale) {
  if (!canPlay()) return;
  // Leaves playing_ alone, so isPlaying() doesn't report one-shots.
  sink_->oneShot(id_, c, mute_ ? 0.0f : volume_ * volumeScale, pitch_);
}

void AudioSource::pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  sink_->pause(id_);
}

void AudioSource::unpause() {
  if (!paused_) return;
  paused_ = false;
  sink_->unpause(id_);
}

void AudioSource::stop() {
  if (!playing_ && !paused_) return;
  playing_ = false;
  paused_ = false;
  sink_->stop(id_);
}

void AudioSource::setVolume(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  if (v == volume_) return;
  volume_ = v;
  sink_->setVolume(id_, mute_ ? 0.0f : volume_);
}

void AudioSource::setMute(bool m) {
  if (m == mute_) return;
  mute_ = m;
  sink_->setMute(id_, mute_);
}

void AudioSource::setPitch(float p) {
  if (p == pitch_) return;
  pitch_ = p;
  sink_->setPitch(id_, pitch_);
}

void AudioSource::setEnabled(bool e) {
  if (e == enabled_) return;
  enabled_ = e;
  if (!e) stop();
}

void AudioSource::onObjectShown() {
  objectShown_ = true;
  // Only the first showing can autoplay; a source disabled at that moment has used up its chance.
  if (!awoken_) {
    awoken_ = true;
    if (playOnAwake) play();
  }
}

void AudioSource::onObjectHidden() {
  stop();
  objectShown_ = false;
}

float AudioSource::secondsUntilEnd() const {
  if (!playing_ || paused_ || loop || clip.seconds <= 0 || !(pitch_ > 0)) return std::numeric_limits<float>::infinity();
  // With 2 of 6 clip seconds played at pitch 2, 2 real seconds remain.
  return std::max(0.0f, (clip.seconds - played_) / pitch_);
}

void AudioSource::advance(float dt) {
  if (!playing_ || paused_ || loop || clip.seconds <= 0) return;
  // Counts clip seconds, so a pitch change affects only the remainder.
  played_ += dt * pitch_;
  if (played_ >= clip.seconds) {
    playing_ = false;
    sink_->stop(id_);
  }
}

}  // namespace engine
