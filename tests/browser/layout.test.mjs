// The screens at a phone's two orientations and a desktop window: screenshots for a person to
// look at (test-artifacts/), and the checks a player's thumb and eyes would make.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  auditLayout,
  button,
  openGame,
  openTable,
  playUntilOver,
  screenshot,
  useGameServer,
  VIEWPORTS,
  waitForText,
} from './support/harness.mjs';

let server;
let browser;
useGameServer((s, b) => {
  server = s;
  browser = b;
});

function assertComfortable(audit, where, { table = false } = {}) {
  assert.deepEqual(audit.unnamed, [], `${where}: buttons without a name`);
  assert.deepEqual(audit.smallTargets, [], `${where}: press areas under 44 px`);
  assert.deepEqual(audit.outside, [], `${where}: buttons out of the window`);
  assert.deepEqual(audit.smallText, [], `${where}: text under 10 px`);
  // Panels lie over the table on purpose; the table itself must keep its seats in view.
  if (table) assert.deepEqual(audit.hidden, [], `${where}: seats out of view`);
}

for (const [name, viewport] of Object.entries(VIEWPORTS)) {
  test(`every screen of a five-seat match at ${viewport.width}x${viewport.height}`, async () => {
    const { page, problems, ctx } = await openGame(browser, server, {
      viewport,
      query: `?profile=look-${name}&seed=11&speed=10`,
    });
    await waitForText(page, 'How many players?');
    await screenshot(page, `chooser-${name}`);
    assertComfortable(await auditLayout(page), `chooser ${name}`);

    await openTable(page, 5);
    await button(page, 'Pause').click();
    await waitForText(page, 'PAUSED');
    await screenshot(page, `pause-${name}`);
    assertComfortable(await auditLayout(page), `pause menu ${name}`);
    await button(page, 'Resume').click();
    await button(page, 'PUT').waitFor();
    await screenshot(page, `table-${name}`);
    assertComfortable(await auditLayout(page), `table ${name}`, { table: true });

    await playUntilOver(page);
    await screenshot(page, `end-${name}`);
    assertComfortable(await auditLayout(page), `end panel ${name}`);
    assert.deepEqual(problems, []);
    await ctx.close();
  });
}

test('two seats at each size', async () => {
  for (const [name, viewport] of Object.entries(VIEWPORTS)) {
    const { page, problems, ctx } = await openGame(browser, server, { viewport, query: `?profile=two-${name}&seed=3&speed=4` });
    await openTable(page, 2);
    await button(page, 'PUT').waitFor();
    await screenshot(page, `table2-${name}`);
    assertComfortable(await auditLayout(page), `two seats ${name}`, { table: true });
    assert.deepEqual(problems, []);
    await ctx.close();
  }
});
