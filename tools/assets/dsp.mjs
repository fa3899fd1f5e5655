// Building blocks for the synthesised clips: buffers, envelopes, oscillators, filters.

export const TAU = Math.PI * 2;

export function midiHz(m) {
  return 440 * Math.pow(2, (m - 69) / 12);
}

export function buffer(rate, seconds) {
  return new Float64Array(Math.round(rate * seconds));
}

// Adds `src` into `dst` from sample `at`, scaled by `gain`. With `wrap`, samples past the end
// continue at the start, which is how the music loop joins itself seamlessly.
export function addInto(dst, src, at, gain = 1, wrap = false) {
  const n = dst.length;
  for (let i = 0; i < src.length; i++) {
    let j = at + i;
    if (wrap) j = ((j % n) + n) % n;
    else if (j < 0 || j >= n) continue;
    dst[j] += src[i] * gain;
  }
}

// Attack then exponential decay with time constant `tau`; zero after `len` seconds with a
// short linear release so every note ends exactly at silence.
export function envelope(rate, len, attack, tau, release = 0.01) {
  const n = Math.round(rate * len);
  const env = new Float64Array(n);
  const nr = Math.max(1, Math.round(rate * release));
  for (let i = 0; i < n; i++) {
    const t = i / rate;
    let v = t < attack ? t / attack : Math.exp(-(t - attack) / tau);
    if (i >= n - nr) v *= (n - 1 - i) / nr;
    env[i] = v;
  }
  return env;
}

// A sum of sine partials [ratio, amplitude, decay tau] under a common envelope; partials at or
// above 45% of the sample rate are left out so nothing folds back.
export function partialTone(rate, hz, partials, env, phase = 0) {
  const out = new Float64Array(env.length);
  for (const [ratio, amp, tau] of partials) {
    const f = hz * ratio;
    if (f >= rate * 0.45) continue;
    const w = (TAU * f) / rate;
    for (let i = 0; i < out.length; i++) {
      const d = tau ? Math.exp(-i / (rate * tau)) : 1;
      out[i] += Math.sin(w * i + phase) * amp * d * env[i];
    }
  }
  return out;
}

// A sine whose frequency glides exponentially from f0 to f1 over the buffer.
export function glide(rate, f0, f1, env) {
  const out = new Float64Array(env.length);
  let ph = 0;
  for (let i = 0; i < out.length; i++) {
    const f = f0 * Math.pow(f1 / f0, i / out.length);
    ph += (TAU * f) / rate;
    out[i] = Math.sin(ph) * env[i];
  }
  return out;
}

export function noiseBurst(rng, env) {
  const out = new Float64Array(env.length);
  for (let i = 0; i < out.length; i++) out[i] = rng.noise() * env[i];
  return out;
}

// RBJ biquad filters, run in place.
export function biquad(x, rate, type, hz, q = 0.707) {
  const w = (TAU * Math.min(hz, rate * 0.49)) / rate;
  const cw = Math.cos(w), alpha = Math.sin(w) / (2 * q);
  let b0, b1, b2;
  if (type === 'lowpass') { b0 = (1 - cw) / 2; b1 = 1 - cw; b2 = b0; }
  else if (type === 'highpass') { b0 = (1 + cw) / 2; b1 = -(1 + cw); b2 = b0; }
  else if (type === 'bandpass') { b0 = alpha; b1 = 0; b2 = -alpha; }
  else throw new Error(`unknown filter ${type}`);
  const a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
  let x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (let i = 0; i < x.length; i++) {
    const y = (b0 * x[i] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
    x2 = x1; x1 = x[i]; y2 = y1; y1 = y;
    x[i] = y;
  }
  return x;
}

export function multiply(x, env) {
  for (let i = 0; i < x.length; i++) x[i] *= env[i] ?? 0;
  return x;
}

export function peak(x) {
  let p = 0;
  for (let i = 0; i < x.length; i++) p = Math.max(p, Math.abs(x[i]));
  return p;
}

// Scales the clip so its peak sits at `db` dBFS.
export function normalise(x, db) {
  const p = peak(x);
  if (p === 0) return x;
  const g = Math.pow(10, db / 20) / p;
  for (let i = 0; i < x.length; i++) x[i] *= g;
  return x;
}

// Short fades at both ends so a clip starts and stops at silence, whatever was drawn into it.
export function fadeEdges(x, rate, fadeIn = 0.002, fadeOut = 0.01) {
  const ni = Math.max(1, Math.round(rate * fadeIn)), no = Math.max(1, Math.round(rate * fadeOut));
  for (let i = 0; i < ni && i < x.length; i++) x[i] *= i / ni;
  for (let i = 0; i < no && i < x.length; i++) x[x.length - 1 - i] *= i / no;
  return x;
}

// Drops the silent end of a clip, keeping 20 ms after the last sample above -80 dB of the peak.
export function trimTail(x, rate) {
  const floor = peak(x) * 1e-4;
  let last = x.length - 1;
  while (last > 0 && Math.abs(x[last]) <= floor) last--;
  return x.subarray(0, Math.min(x.length, last + 1 + Math.round(rate * 0.02)));
}

// A simple compressor: above `threshold` (relative to the clip's peak) the level grows only by
// 1/`ratio`. The envelope looks 3 ms ahead, so transients are caught, and lets go in ~150 ms.
export function compress(x, rate, threshold, ratio) {
  const thr = peak(x) * threshold;
  const ahead = Math.round(rate * 0.003);
  const rel = Math.exp(-1 / (rate * 0.15)), smooth = Math.exp(-1 / (rate * 0.002));
  const gain = new Float64Array(x.length);
  let env = 0;
  for (let i = 0; i < x.length; i++) {
    env = Math.max(Math.abs(x[Math.min(x.length - 1, i + ahead)]), env * rel);
    gain[i] = env > thr ? Math.pow(thr / env, 1 - 1 / ratio) : 1;
  }
  // Smooth the gain backwards as well as forwards so it never lags behind a peak.
  for (let i = x.length - 2; i >= 0; i--) gain[i] = Math.min(gain[i], smooth * gain[i + 1] + (1 - smooth) * gain[i]);
  let g = gain[0];
  for (let i = 0; i < x.length; i++) {
    g = Math.min(gain[i], smooth * g + (1 - smooth) * gain[i]);
    x[i] *= g;
  }
  return x;
}
