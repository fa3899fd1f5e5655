// The background loop: eight calm bars in C major (C Am F G C Am Dm G) at 96 beats per minute,
// 20 seconds. Notes are drawn into a circular buffer, so the tails of the last bar ring on into
// the first and the loop has no seam; the buffer is then turned to start on a zero crossing.
import { Prng } from './prng.mjs';
import { buffer, addInto, envelope, partialTone, glide, noiseBurst, biquad, normalise, midiHz } from './dsp.mjs';

export const MUSIC_RATE = 11025;
const R = MUSIC_RATE;
const BPM = 96;
const BEAT = 60 / BPM;
const BARS = 8;
export const MUSIC_SECONDS = BARS * 4 * BEAT;
const PEAK_DB = -8;

// Bass root and chord tones (MIDI numbers) per bar.
const CHORDS = [
  [48, [60, 64, 67]], [45, [57, 60, 64]], [41, [57, 60, 65]], [43, [55, 59, 62]],
  [48, [60, 64, 67]], [45, [57, 60, 64]], [50, [57, 62, 65]], [43, [55, 59, 62]],
];

// Melody per bar as [MIDI note or null for a rest, beats].
const MELODY = [
  [[76, 1], [79, 0.5], [76, 0.5], [74, 1], [72, 1]],
  [[76, 0.5], [74, 0.5], [72, 1], [69, 1], [null, 1]],
  [[69, 0.5], [72, 0.5], [77, 1], [76, 0.5], [74, 0.5], [72, 1]],
  [[74, 1.5], [71, 0.5], [67, 1], [null, 1]],
  [[76, 1], [79, 0.5], [81, 0.5], [79, 1], [76, 1]],
  [[84, 1], [81, 0.5], [79, 0.5], [76, 2]],
  [[77, 0.5], [76, 0.5], [74, 1], [81, 1], [77, 1]],
  [[74, 1], [71, 1], [67, 1.5], [null, 0.5]],
];

const MARIMBA = [[1, 1, 0.5], [3.9, 0.25, 0.05], [9.2, 0.05, 0.015]];
const PIANO = [[1, 1, 1.4], [2, 0.3, 0.6], [3, 0.12, 0.3], [4, 0.05, 0.2]];
const BASS = [[1, 1, 0.8], [2, 0.35, 0.3], [3, 0.1, 0.15]];

const sample = (beats) => Math.round(beats * BEAT * R);

export function musicLoop() {
  const rng = new Prng(0x5eed);
  const out = buffer(R, MUSIC_SECONDS);
  const put = (src, beats, gain) => addInto(out, src, sample(beats), gain, true);

  CHORDS.forEach(([root, tones], bar) => {
    const b0 = bar * 4;
    // Soft piano: the chord on beats 1 and 3, lightly spread like a hand rolling it.
    for (const [beat, vel] of [[0, 0.5], [2, 0.36]]) {
      tones.forEach((m, k) => put(partialTone(R, midiHz(m), PIANO, envelope(R, 2.2, 0.008, 0.9, 0.1)), b0 + beat + k * 0.03, vel * 0.5));
    }
    // Bass: root, root, fifth.
    for (const [beat, m, len] of [[0, root, 1.5], [2, root, 1], [3, root + 7, 1]]) {
      put(partialTone(R, midiHz(m), BASS, envelope(R, len * BEAT, 0.01, 0.5, 0.05)), b0 + beat, 0.55);
    }
    // Brushed percussion: a gentle kick on 1 and 3, a shaker on every eighth.
    for (const beat of [0, 2]) put(glide(R, 110, 50, envelope(R, 0.25, 0.003, 0.06)), b0 + beat, 0.45);
    for (let e = 0; e < 8; e++) {
      const shaker = biquad(noiseBurst(rng, envelope(R, 0.07, 0.006, 0.018)), R, 'highpass', 3000);
      put(shaker, b0 + e * 0.5, (e % 2 ? 0.16 : 0.09) * rng.range(0.8, 1.2));
    }
    // Melody on a marimba-like voice.
    let beat = b0;
    for (const [m, len] of MELODY[bar]) {
      if (m !== null) put(partialTone(R, midiHz(m), MARIMBA, envelope(R, Math.max(0.5, len * BEAT + 0.3), 0.003, 0.45, 0.08)), beat, 0.42);
      beat += len;
    }
  });

  normalise(out, PEAK_DB);
  return rotateToZeroCrossing(out, Math.round(R * 0.01));
}

// Turns the circular buffer so that it starts on the upward zero crossing nearest to the
// first downbeat (searched within `reach` samples), keeping it a seamless loop.
function rotateToZeroCrossing(x, reach) {
  const n = x.length;
  const at = (i) => x[((i % n) + n) % n];
  let best = 0, bestScore = Infinity;
  for (let k = -reach; k <= reach; k++) {
    if (at(k - 1) < 0 && at(k) >= 0) {
      const score = Math.abs(at(k)) + Math.abs(at(k - 1)) + Math.abs(k) * 1e-6;
      if (score < bestScore) { bestScore = score; best = k; }
    }
  }
  const out = new Float64Array(n);
  for (let i = 0; i < n; i++) out[i] = at(i + best);
  return out;
}
