import { startGameServer, launchBrowser, openGame, VIEWPORTS, screenshot, shownTexts } from '/work/main/tests/browser/support/harness.mjs';
const server = await startGameServer();
const browser = await launchBrowser();
for (const [name, vp] of Object.entries(VIEWPORTS)) {
  const { page, problems, ctx } = await openGame(browser, server, { viewport: vp, query: '?profile=t1&seed=1' });
  await page.waitForTimeout(1500);
  console.log(name, await shownTexts(page), problems);
  await screenshot(page, 'chooser-' + name);
  await ctx.close();
}
await browser.close(); await server.close();
