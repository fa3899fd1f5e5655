// The short effect clips. Every clip is normalised to a peak of -3 dBFS and faded at its ends.
import { Prng } from './prng.mjs';
import { buffer, addInto, envelope, partialTone, glide, noiseBurst, biquad, normalise, fadeEdges, trimTail, compress, midiHz } from './dsp.mjs';

export const FX_RATE = 22050;
const R = FX_RATE;
const PEAK_DB = -3;
const at = (s) => Math.round(s * R);

// A soft bell: inharmonic partials that die away faster the higher they are.
const BELL = [[1, 1, 0.6], [2.01, 0.35, 0.3], [2.76, 0.22, 0.18], [5.4, 0.08, 0.08]];
// A plucked, bright tone for arpeggios.
const PLUCK = [[1, 1, 0.35], [2, 0.5, 0.2], [3, 0.28, 0.12], [4, 0.14, 0.08]];
// A round, organ-like tone for the final chord.
const ORGAN = [[1, 1, 0], [2, 0.4, 0], [3, 0.15, 0], [4, 0.08, 0]];

function tap() {
  const rng = new Prng(11);
  const out = buffer(R, 0.09);
  addInto(out, glide(R, 1250, 700, envelope(R, 0.08, 0.001, 0.014)), 0, 1);
  addInto(out, biquad(noiseBurst(rng, envelope(R, 0.01, 0.0005, 0.002)), R, 'bandpass', 3500, 1.2), 0, 0.6);
  return out;
}

function exit() {
  const out = buffer(R, 0.3);
  const tri = [[1, 1, 0], [3, 0.11, 0], [5, 0.04, 0]];
  addInto(out, partialTone(R, 880, tri, envelope(R, 0.12, 0.003, 0.05)), 0, 1);
  addInto(out, partialTone(R, 587.33, tri, envelope(R, 0.17, 0.003, 0.07)), at(0.11), 1);
  return out;
}

function put() {
  const rng = new Prng(23);
  const out = buffer(R, 0.28);
  addInto(out, biquad(noiseBurst(rng, envelope(R, 0.16, 0.0008, 0.022)), R, 'bandpass', 1900, 0.8), 0, 1);
  addInto(out, biquad(biquad(noiseBurst(rng, envelope(R, 0.2, 0.001, 0.04)), R, 'lowpass', 380), R, 'lowpass', 380), 0, 2.2);
  addInto(out, glide(R, 170, 90, envelope(R, 0.15, 0.002, 0.03)), 0, 0.5);
  return out;
}

function turn() {
  const out = buffer(R, 1.2);
  addInto(out, partialTone(R, midiHz(79), BELL, envelope(R, 1.0, 0.004, 0.4)), 0, 0.8);
  addInto(out, partialTone(R, midiHz(84), BELL, envelope(R, 1.05, 0.004, 0.45)), at(0.14), 0.9);
  return out;
}

function timesUp() {
  const out = buffer(R, 1.25);
  const square = [[1, 1, 0], [3, 0.3, 0], [5, 0.15, 0], [7, 0.08, 0]];
  for (let k = 0; k < 3; k++) addInto(out, partialTone(R, 660, square, envelope(R, 0.09, 0.003, 0.04)), at(k * 0.16), 0.7);
  const wah = buffer(R, 0.7);
  let ph = 0;
  const env = envelope(R, 0.7, 0.02, 0.35);
  for (let i = 0; i < wah.length; i++) {
    const t = i / R;
    const f = 520 * Math.pow(0.5, t / 0.7) * (1 + 0.012 * Math.sin(6.28 * 6 * t));
    ph += (2 * Math.PI * f) / R;
    wah[i] = (Math.sin(ph) + 0.3 * Math.sin(3 * ph) + 0.12 * Math.sin(5 * ph)) * env[i];
  }
  addInto(out, biquad(wah, R, 'lowpass', 2400), at(0.5), 1);
  return out;
}

function cheer() {
  const rng = new Prng(37);
  const out = buffer(R, 2.4);
  [72, 76, 79, 84, 88].forEach((m, k) => addInto(out, partialTone(R, midiHz(m), PLUCK, envelope(R, 0.6, 0.002, 0.2)), at(k * 0.085), 0.55));
  for (const m of [72, 76, 79, 84]) addInto(out, partialTone(R, midiHz(m), PLUCK, envelope(R, 1.6, 0.01, 0.6)), at(0.45), 0.32);
  // Crowd: many voices, each a band of noise around a vowel-like formant, swelling and fading.
  for (let v = 0; v < 14; v++) {
    const len = rng.range(1.2, 1.8);
    const voice = noiseBurst(rng, envelope(R, len, rng.range(0.15, 0.35), rng.range(0.35, 0.6), 0.2));
    biquad(voice, R, 'bandpass', rng.range(600, 1600), 4);
    biquad(voice, R, 'bandpass', rng.range(600, 1600), 2);
    addInto(out, voice, at(0.3 + rng.range(0, 0.25)), 0.5);
  }
  // Claps: short bright noise bursts, scattered.
  for (let c = 0; c < 34; c++) {
    const clap = biquad(noiseBurst(rng, envelope(R, 0.03, 0.0005, 0.006)), R, 'bandpass', rng.range(1200, 2400), 1.5);
    addInto(out, clap, at(0.35 + rng.range(0, 1.5)), rng.range(0.25, 0.6));
  }
  // The game plays this clip at a twentieth of the effects volume, so it is compressed: its
  // average level rises while the peak, after normalising, stays at -3 dBFS.
  return compress(out, R, 0.25, 4);
}

function gameOver() {
  const out = buffer(R, 2.6);
  [[79, 0], [76, 0.22], [72, 0.44]].forEach(([m, t]) =>
    addInto(out, partialTone(R, midiHz(m), PLUCK, envelope(R, 0.5, 0.004, 0.25)), at(t), 0.7));
  for (const m of [60, 64, 67, 72]) {
    addInto(out, partialTone(R, midiHz(m), ORGAN, envelope(R, 1.9, 0.05, 0.8, 0.3)), at(0.68), 0.3);
  }
  return out;
}

function shuffle() {
  const rng = new Prng(53);
  const out = buffer(R, 1.9);
  // A riffle: ticks speed up as the halves interleave, then slow at the end.
  let t = 0.02;
  for (let k = 0; k < 56; k++) {
    const pace = k / 55;
    const gap = 0.034 - 0.022 * Math.sin(Math.PI * Math.min(1, pace * 1.15));
    const tick = biquad(noiseBurst(rng, envelope(R, 0.012, 0.0004, 0.0022)), R, 'bandpass', rng.range(2200, 4200), 1.1);
    addInto(out, tick, at(t), rng.range(0.55, 1));
    t += gap * rng.range(0.8, 1.2);
  }
  // Paper rustle under the ticks, then the cards squared up with a soft tap.
  const rustle = biquad(noiseBurst(rng, envelope(R, t, 0.15, 0.9, 0.2)), R, 'bandpass', 5000, 0.7);
  addInto(out, rustle, at(0.02), 0.08);
  const square = biquad(noiseBurst(rng, envelope(R, 0.12, 0.001, 0.02)), R, 'bandpass', 1500, 0.9);
  addInto(out, square, at(t + 0.08), 0.9);
  return out;
}

const EFFECTS = { tap, exit, put, turn, timesup: timesUp, cheer, gameover: gameOver, shuffle };

// name -> Float64Array of samples at FX_RATE, ready to encode.
export function effectClips() {
  const out = {};
  for (const [name, make] of Object.entries(EFFECTS)) out[name] = normalise(fadeEdges(trimTail(make(), R), R), PEAK_DB);
  return out;
}
