// What the front end's browser tests share: a page on the launch scene with a given profile
// (pre-seeded or new) whose failed requests are kept by path, and the check that nothing went
// wrong on it apart from the pictures known to be missing from the web root.
import { VIEWPORTS, contextWithProfile, openGame } from './harness.mjs';

// Pictures the menu draws that the art generator does not make yet (each failed load is a
// console error in Chromium). Drop a name here once its art exists.
export const MISSING_ART = [];
const missingPaths = new Set(MISSING_ART.map((n) => `/art/${n}.svg`));
const NOT_FOUND_NOTE = /^console: Failed to load resource: the server responded with a status of 404/;

// A page of the real front end (launch scene) for `profile`; `values` pre-seeds the profile.
// `missing` lists the paths of the requests that failed with an HTTP error.
export async function openFrontEnd(browser, server, profile, { values, query = '', viewport = VIEWPORTS.portrait } = {}) {
  const ctx = values
    ? await contextWithProfile(browser, profile, values, { viewport })
    : await browser.newContext({ viewport, hasTouch: viewport.width < 800 });
  const missing = [];
  ctx.on('response', (r) => {
    if (r.status() >= 400) missing.push(`${r.status()} ${new URL(r.url()).pathname}`);
  });
  const game = await openGame(browser, server, { query: `?profile=${profile}${query}`, frontEnd: true, context: ctx });
  return { ...game, missing };
}

// The page's problems, less the browser's note for each load of a known missing picture;
// failed requests for anything else are problems too.
export function unexpectedProblems({ problems, missing }) {
  let known = 0;
  const out = [];
  for (const m of missing) {
    const [status, path] = m.split(' ');
    if (status === '404' && missingPaths.has(path)) known++;
    else out.push(`request: ${m}`);
  }
  for (const p of problems) {
    if (known > 0 && NOT_FOUND_NOTE.test(p)) {
      known--;
      continue;
    }
    out.push(p);
  }
  return out;
}
