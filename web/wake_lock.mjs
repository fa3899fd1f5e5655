// Keeps the screen on while the game asks for it, through the Screen Wake Lock API where the
// browser has it. The browser drops the lock whenever the page is hidden, so it is taken again
// when the page comes back.

export class KeepAwake {
  constructor({ onProblem = () => {} } = {}) {
    this.wanted = false;
    this.lock = null;
    this.pending = false;
    this.onProblem = onProblem;
    this.supported = typeof navigator !== 'undefined' && 'wakeLock' in navigator;
    if (this.supported) {
      document.addEventListener('visibilitychange', () => this.refresh());
    }
  }

  set(wanted) {
    if (wanted === this.wanted) return;
    this.wanted = wanted;
    this.refresh();
  }

  get held() {
    return this.lock !== null && !this.lock.released;
  }

  refresh() {
    if (!this.supported) return;
    if (!this.wanted) {
      if (this.lock) this.lock.release().catch(() => {});
      this.lock = null;
      return;
    }
    if (this.held || this.pending || document.visibilityState !== 'visible') return;
    this.pending = true;
    navigator.wakeLock
      .request('screen')
      .then((lock) => {
        this.lock = lock;
        lock.addEventListener('release', () => {
          if (this.lock === lock) this.lock = null;
        });
      })
      .catch((e) => this.onProblem(`keep-awake: the browser refused (${e.name || e})`))
      .finally(() => {
        this.pending = false;
      });
  }
}
