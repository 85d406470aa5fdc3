// What the page's main thread does on a still board with its music on: every task in a
// Chromium trace over still stretches, grouped by where it was posted and what of the page's
// own it ran, beside the same for a still WebGL page that only loops a sound (the browser
// test's floor). A tool to look with, not a test.
//   node still.mjs [SLOWDOWNS] [MS]   stretches one after another on the same page ("1,4" and
//                                     4000 unless told)
//   SETTLE=MS   how long after the game starts the first stretch begins (1500)
//   EACH=1      every task on its own line
import { chromium } from 'playwright-core';
import { findChromium, dump, until, tap, serveSite, stillPictureWithMusic } from './page.mjs';
import { startTrace, mainThreadTasks, taskCategories } from './trace.mjs';

const slowdowns = (process.argv[2] || '1,4').split(',').map(Number);
const ms = Number(process.argv[3] || 4000);

async function traceStill(page, label, slowdown) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
  const taskSeconds = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const age = await page.evaluate(() => performance.now());
  const stop = await startTrace(cdp, taskCategories);
  const t0 = Date.now(), busy0 = await taskSeconds();
  await page.waitForTimeout(ms);
  const busy = (await taskSeconds()) - busy0, wall = (Date.now() - t0) / 1000;
  const tasks = mainThreadTasks(await stop());
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await cdp.detach();
  const traced = tasks.reduce((s, t) => s + t.ms, 0);
  console.log(`${label}, open ${(age / 1000).toFixed(1)} s, at ${slowdown}x: ${((1000 * busy) / wall).toFixed(2)} ms/s (the browser's task accounting); ` +
    `${tasks.length} tasks traced, ${(traced / wall).toFixed(2)} ms/s`);
  if (process.env.EACH) {
    for (const t of tasks) console.log(`    at ${((t.at - tasks[0].at) / 1000).toFixed(0).padStart(5)} ms  ${t.ms.toFixed(3).padStart(7)} ms  ${t.posted}  ${t.page.join(', ')}`);
    return;
  }
  const groups = new Map();
  for (const t of tasks) {
    const key = `${t.posted}${t.page.length ? '  runs ' + [...new Set(t.page)].join(', ') : ''}`;
    const g = groups.get(key) || { n: 0, ms: 0 };
    g.n += 1;
    g.ms += t.ms;
    groups.set(key, g);
  }
  for (const [key, g] of [...groups.entries()].sort((a, b) => b[1].ms - a[1].ms))
    console.log(`  ${(g.ms / wall).toFixed(3).padStart(7)} ms/s  ${String(g.n).padStart(3)} tasks  ${key}`);
}

const { server, origin } = await serveSite();
const browser = await chromium.launch({ executablePath: findChromium(), headless: true, args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'] });
try {
  let context = await browser.newContext({ viewport: { width: 390, height: 844 } });
  const page = await context.newPage();
  page.on('pageerror', (e) => console.log('pageerror:', String(e)));
  await page.goto(`${origin}/?seed=3`);
  await page.waitForFunction(() => window.Module && Module.times && Module.times.firstFrame > 0, null, { timeout: 60000 });
  await until(page, 'the Menu', (s) => s.scene === 'Menu');
  await page.mouse.click(5, 5);
  await page.waitForFunction(() => Module.twofoldAudioState() === 'running', null, { timeout: 15000 });
  await tap(page, 'SmallBtn');
  await tap(page, 'PlayClassicBtn');
  await until(page, 'the 4x4 game', (s) => s.board && s.board.size === 4, 15000);
  await page.waitForTimeout(Number(process.env.SETTLE || 1500));
  const frame = (await dump(page)).frame;
  for (const x of slowdowns) await traceStill(page, 'still 4x4 board with its music', x);
  console.log(`  frames run meanwhile: ${(await dump(page)).frame - frame}`);
  await context.close();

  context = await browser.newContext({ viewport: { width: 390, height: 844 } });
  const looping = await context.newPage();
  await looping.setContent(stillPictureWithMusic);
  await looping.mouse.click(5, 5);
  await looping.waitForTimeout(500);
  for (const x of slowdowns) await traceStill(looping, 'a still WebGL page only looping a sound', x);
  await context.close();
} finally {
  await browser.close();
  server.kill();
}
