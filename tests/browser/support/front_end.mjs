// What the front end's browser tests share: a page on the launch scene with a given profile
// (pre-seeded or new) whose failed requests are kept by path, a returning player's profile, and
// the check that nothing went wrong on the page.
import { VIEWPORTS, contextWithProfile, openGame } from './harness.mjs';

// A player who has a name and is past the tutorial and the multiplayer introduction.
export function returningPlayer(name, extra = {}) {
  return { PlayerName: name, Tutorial: 100, MultiplayerSeen: 1, ...extra };
}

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

// The page's problems (console errors, uncaught exceptions) and its failed requests.
export function unexpectedProblems({ problems, missing }) {
  return [...missing.map((m) => `request: ${m}`), ...problems];
}
