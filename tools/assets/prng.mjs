// Small seeded generator (mulberry32) so every build draws the same "random" texture,
// noise and jitter. Never seeded from the clock.
export class Prng {
  constructor(seed) {
    this.state = seed >>> 0;
  }

  // Uniform real in [0, 1).
  next() {
    this.state = (this.state + 0x6d2b79f5) >>> 0;
    let t = this.state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  }

  // Uniform real in [a, b).
  range(a, b) {
    return a + (b - a) * this.next();
  }

  // Uniform integer in [a, b).
  int(a, b) {
    return a + Math.floor((b - a) * this.next());
  }

  // Uniform real in [-1, 1): white noise sample.
  noise() {
    return this.next() * 2 - 1;
  }
}
