// Starts the game: loads the WebAssembly build, then on every animation frame runs the game's
// frames and hands their output to the renderer, the audio player and the wake lock.

import createPilorin from './pilorin.js';
import { WebAudioPlayer } from './audio.mjs';
import { connectInput } from './input.mjs';
import { DomRenderer } from './renderer.mjs';
import { FrameLoop, REST_LATE_MS, RestPolicy, workerTimer } from './frame_loop.mjs';
import { FramePacer } from './frame_pacer.mjs';
import { installNetSocket, NetEvent } from './net_socket.mjs';
import { KeepAwake } from './wake_lock.mjs';
import { FrameFlag, WireReader } from './wire.mjs';

const EFFECTS = ['tap', 'exit', 'put', 'turn', 'timesup', 'cheer', 'gameover', 'shuffle'];
const MUSIC = ['music'];
const MAX_TYPED_BYTES = 4096;

const stage = document.getElementById('stage');
const loading = document.getElementById('loading');
// For a look from the console and for the benchmark: frames drawn, the renderer's time on
// them (all, worst, and the last SAMPLES one by one), elements alive, when the first showed,
// when the first screen with a button to press showed and when its art had come.
const SAMPLES = 1024;
const stats = { frames: 0, rests: 0, domMs: 0, domMsMax: 0, samples: new Float32Array(SAMPLES), nodes: 0, firstFrameMs: 0, tappableMs: 0, artMs: 0 };
window.pilorin = { stats };

// Where each file of the build lies: a release names its files by their content and puts the
// map in the page; without one (a plain copy of web/) every file keeps its own name.
function assetMap() {
  try {
    const tag = document.getElementById('asset-map');
    const map = tag ? JSON.parse(tag.textContent) : null;
    return map && typeof map === 'object' ? map : null;
  } catch {
    return null;
  }
}
const ASSETS = assetMap();
const resolve = (file) => (ASSETS && typeof ASSETS[file] === 'string' ? ASSETS[file] : file);

function showProblem(text) {
  loading.hidden = false;
  loading.classList.add('failed');
  loading.querySelector('p').textContent = text;
}

function screenSize() {
  return [Math.max(1, window.innerWidth), Math.max(1, window.innerHeight), window.devicePixelRatio || 1];
}

// The pictures of the first screens to tap, as the page names them (a list in index.html,
// with the release's names): asked for once the WebAssembly is in and the game has run its
// first frames, so that they never share the link with the WebAssembly. Each request stays
// referenced until it is done.
const firstArtRequests = new Set();
function askForFirstArt() {
  let list = [];
  try {
    const tag = document.getElementById('first-art');
    list = tag ? JSON.parse(tag.textContent) : [];
  } catch {
    list = [];
  }
  if (!Array.isArray(list)) return;
  for (const url of list) {
    if (typeof url !== 'string') continue;
    const img = new Image();
    img.onload = img.onerror = () => firstArtRequests.delete(img);
    firstArtRequests.add(img);
    img.src = url;
  }
}

// The art's own fitting rules, written when the web root is put together; without them
// every picture simply fills its box.
async function artFit() {
  try {
    const r = await fetch('art/fit.json');
    const fit = r.ok ? await r.json() : {};
    return Array.isArray(fit.ownAspect) ? fit.ownAspect.filter((n) => typeof n === 'string') : [];
  } catch {
    return [];
  }
}

// The loop that runs the frames, once it exists: whatever may change the game wakes it, after
// the game has caught up with the time it rested (before: see FrameLoop.catchUp).
let loop = null;
const before = () => loop?.catchUp();
const wake = () => loop?.wake();

// Every event of the room socket wakes a resting page, except a message the game said may wait
// (on a quiet link only the heartbeat's answer comes): that one is read at the next frame.
let newsCanWait = false;
const socketEvent = (type) => {
  if (type === NetEvent.Message && newsCanWait) return;
  before();
  wake();
};

async function start() {
  installNetSocket({ beforeEvent: socketEvent });  // the room service's socket, before the game first connects
  const [game, ownAspect] = await Promise.all([
    createPilorin({ print: (line) => console.log(line), printErr: (line) => console.warn(line) }),
    artFit(),
  ]);
  const audio = new WebAudioPlayer({ resolve, onProblem: (line) => console.warn(line) });
  const keepAwake = new KeepAwake({ onProblem: (line) => console.info(line) });

  const typeText = (id, text) => {
    let bytes = new TextEncoder().encode(text);
    if (bytes.length > MAX_TYPED_BYTES) bytes = bytes.subarray(0, MAX_TYPED_BYTES);
    const at = game._pilorin_text_buffer(bytes.length);
    if (!at) return;
    game.HEAPU8.set(bytes, at); // the view fetched after the call: it may have grown memory
    game._pilorin_type(id, bytes.length);
  };
  const renderer = new DomRenderer(stage, {
    onPress: (id) => {
      before();
      game._pilorin_press(id);
      wake();
    },
    onType: (id, text) => {
      before();
      typeText(id, text);
      wake();
    },
    onSubmit: (id) => {
      before();
      game._pilorin_submit(id);
      wake();
    },
    resolve,
    ownAspect,
  });

  // One frame's output: flags, display diff, audio commands (the game's FrameDriver).
  const consume = (at) => {
    const reader = new WireReader(game.HEAPU8.buffer, at, game._pilorin_output_size());
    const flags = reader.u32();
    keepAwake.set((flags & FrameFlag.KeepAwake) !== 0);
    newsCanWait = (flags & FrameFlag.NewsCanWait) !== 0;
    const t0 = performance.now();
    renderer.apply(reader);
    const ms = performance.now() - t0;
    audio.apply(reader);
    stats.frames++;
    stats.domMs += ms;
    stats.domMsMax = Math.max(stats.domMsMax, ms);
    stats.samples[stats.frames % SAMPLES] = ms;
    stats.nodes = renderer.size;
  };

  const [w, h, density] = screenSize();
  const first = game._pilorin_start(w, h, density);
  if (!first) throw new Error('the game did not start');
  consume(first);
  stats.firstFrameMs = performance.now();
  loading.hidden = true;
  connectInput(stage, {
    key: (code, down) => {
      before();
      game._pilorin_key(code, down ? 1 : 0);
      wake();
    },
    pointer: (x, y, down) => {
      before();
      game._pilorin_pointer(x, y, down ? 1 : 0);
      wake();
    },
    firstGesture: () => audio.unlock(),
  });
  window.addEventListener('resize', () => {
    before();
    game._pilorin_resize(...screenSize());
    wake();
  });
  document.addEventListener('visibilitychange', () => {
    before();
    const hidden = document.visibilityState === 'hidden';
    audio.setHidden(hidden);
    game._pilorin_visibility(hidden ? 1 : 0);
    loop.visibilityChanged();
  });

  Object.assign(window.pilorin, {
    audio,
    keepAwake,
    bench: (frames, mode) => game._pilorin_bench(frames, mode),
    due: () => game._pilorin_due(),
  });

  // Art first: the sound waits until the first screen the player can tap (the name entry on a
  // first launch, the menu afterwards) shows with all its pictures, the music (the biggest
  // clip) until the effects have come.
  let soundWaits = true;
  const loadSoundAfterArt = async () => {
    await Promise.all(renderer.pictureUrls().map((url) => new Promise((done) => {
      const img = new Image();
      img.onload = img.onerror = done;
      img.src = url;
    })));
    stats.artMs = performance.now();
    await Promise.all(audio.preload(EFFECTS));
    await Promise.all(audio.preload(MUSIC));
    // Offline play and the installed app: the release's service worker, once the page has what
    // it needs, so its downloads never slow the first screen.
    if (ASSETS && 'serviceWorker' in navigator) {
      navigator.serviceWorker.register('sw.js').catch((e) => console.info(`offline play is not available: ${e}`));
    }
  };

  // At most 60 game frames a second, also on faster screens. The first animation frame runs
  // the game's first frame (dt 0), and the game's time counts from the moment that frame
  // really runs: after the busy start its animation frame's timestamp can lie tens of ms
  // earlier (a pacer started here, on the other clock, let the first frames pass instead).
  // The launch scene's first frame starts both the version check and its 0.2 s move, so
  // counting from an earlier moment would leave the version's answer less time.
  const pacer = new FramePacer();
  let firstTick = true;
  let gameFrames = 0;
  let failed = false;
  let quit = false;
  // Quit: an installed app's window closes by itself; a browser tab stays, so the game stops
  // and says goodbye, with the way back in.
  window.addEventListener('pilorin:quit', () => {
    quit = true;
    audio.setHidden(true);
    keepAwake.set(false);
    setTimeout(() => {
      if (window.closed) return;
      const farewell = document.getElementById('farewell');
      stage.hidden = true;
      farewell.hidden = false;
      document.getElementById('play-again').addEventListener('click', () => window.location.reload(), { once: true });
    }, 200);
  });
  // Frames only while something moves; otherwise the page rests until the game's next due
  // time or until something wakes it (see frame_loop.mjs).
  const rest = new RestPolicy();
  const tick = (now) => {
    if (failed || quit) return false;
    try {
      const first = firstTick;
      firstTick = false;
      const at = first ? performance.now() : now;
      const dt = pacer.frame(at);
      // Too soon after the last game frame: the next animation frame comes soon enough; a
      // wake's frame, which no animation frame brought, waits on a timer for the little left.
      if (dt === null) return loop.rested ? pacer.msUntilNext(at) : true;
      // After a rest (or a hidden page's timer) the whole time that passed goes to the game,
      // up to the wait it asked for and a late timer's margin.
      consume(game._pilorin_frame(dt, loop.rested ? Math.min(dt, (loop.restedMs + REST_LATE_MS) / 1000) : 0));
      // The pictures come once the launch's version check (which its first frame starts) is
      // on its way: on a link of few connections they would otherwise keep it waiting past
      // the launch's move, and the update prompt would never show.
      if (++gameFrames === 2) askForFirstArt();
      if (soundWaits && renderer.tappable()) {
        soundWaits = false;
        stats.tappableMs = performance.now();
        loadSoundAfterArt();
      }
      const next = rest.next(game._pilorin_changed() !== 0, game._pilorin_due(), loop.rested);
      if (next !== true) stats.rests++;
      return next;
    } catch (e) {
      failed = true;
      console.error('Pilorin stopped:', e);
      showProblem('Something went wrong. Reload the page to play again.');
      return false;
    }
    return true;
  };
  // Animation frames while the page shows and something moves, a worker's timer while it is
  // hidden (see frame_loop.mjs).
  const hiddenTimer = workerTimer();
  loop = new FrameLoop(
    {
      hiddenTimer: hiddenTimer ?? undefined,
      requestAnimationFrame: (f) => requestAnimationFrame(f),
      cancelAnimationFrame: (id) => cancelAnimationFrame(id),
      setTimeout: (f, ms) => setTimeout(f, ms),
      clearTimeout: (id) => clearTimeout(id),
      hidden: () => document.visibilityState === 'hidden',
      now: () => performance.now(),
    },
    tick,
  );
  stats.runs = loop.counts;  // the loop's runs by what brought them: animation frames, timers
  loop.start();
}

start().catch((e) => {
  console.error('Pilorin could not start:', e);
  showProblem('The game could not start in this browser.');
});
