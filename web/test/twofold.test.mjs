// Plays the browser build in headless Chromium, as a player would: taps, swipes and keys on
// the page served from 127.0.0.1, reading the game's state through Module.twofoldDump().
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { usePage, origin, browser, dump, until, tap, swipe, stillPictureWithMusic } from './page.mjs';
import { startTrace, mainThreadTasks, taskCategories } from './trace.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const shots = path.resolve(here, '../../build-web/screenshots');

usePage();
before(() => mkdir(shots, { recursive: true }));

// ---- the page ----

async function open(context, query = '') {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  // The game's log lines for anything it could not load or play (a picture, a sound, the store).
  page.on('console', (m) => { if (/^twofold: .*(cannot|could not|no sound)/i.test(m.text())) errors.push(m.text()); });
  page.errors = errors;
  await page.goto(`${origin}/${query}`);
  await page.waitForFunction(() => window.Module && Module.times && Module.times.firstFrame > 0, null, { timeout: 60000 });
  return page;
}

// A finger drawn across the canvas from its middle.
async function swipeCanvas(page, dx, dy) {
  const r = await page.evaluate(() => { const b = Module.canvas.getBoundingClientRect(); return { x: b.left + b.width / 2, y: b.top + b.height / 2 }; });
  await swipe(page, r.x, r.y, dx, dy);
}

async function mouseSwipe(page, dx, dy) {
  const r = await page.evaluate(() => { const b = Module.canvas.getBoundingClientRect(); return { x: b.left + b.width / 2, y: b.top + b.height / 2 }; });
  await page.mouse.move(r.x, r.y);
  await page.mouse.down();
  await page.mouse.move(r.x + dx, r.y + dy, { steps: 5 });
  await page.mouse.up();
}

// ---- the rules, independently of the game's code ----

// cells[x][y], y up. Returns the board after pushing every number toward `dir`.
function slide(cells, dir) {
  const n = cells.length;
  const out = cells.map((c) => c.map(() => 0));
  for (let line = 0; line < n; ++line) {
    // Walk from the wall inward.
    const at = (i) => {
      switch (dir) {
        case 'Left': return [i, line];
        case 'Right': return [n - 1 - i, line];
        case 'Down': return [line, i];
        case 'Up': return [line, n - 1 - i];
      }
    };
    const values = [];
    for (let i = 0; i < n; ++i) { const [x, y] = at(i); if (cells[x][y]) values.push(cells[x][y]); }
    const merged = [];
    for (let i = 0; i < values.length; ++i) {
      if (i + 1 < values.length && values[i] === values[i + 1]) { merged.push(values[i] * 2); ++i; }
      else merged.push(values[i]);
    }
    merged.forEach((v, i) => { const [x, y] = at(i); out[x][y] = v; });
  }
  return out;
}

const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
const count = (cells) => cells.flat().filter((v) => v).length;

// The board after a move must be the slid board plus exactly one new 2 or 4 on an empty cell.
function assertMove(before, after, dir) {
  const expected = slide(before, dir);
  assert.ok(!same(expected, before), `${dir} should have moved something`);
  const added = [];
  for (let x = 0; x < before.length; ++x)
    for (let y = 0; y < before.length; ++y)
      if (after[x][y] !== expected[x][y]) {
        assert.equal(expected[x][y], 0, `${dir}: cell ${x},${y} is ${after[x][y]}, rules say ${expected[x][y]}\n before ${JSON.stringify(before)}\n after  ${JSON.stringify(after)}`);
        added.push(after[x][y]);
      }
  // The new number goes on a cell found by up to fifty random picks, so on a nearly full board
  // it may now and then find none.
  assert.ok(added.length <= 1, `${dir}: expected at most one new number, got ${JSON.stringify(added)}`);
  if (added.length === 1) assert.ok(added[0] === 2 || added[0] === 4, `${dir}: the new number is ${added[0]}`);
  return added.length;
}

const directions = ['Left', 'Right', 'Up', 'Down'];
const swipes = { Left: [-160, 0], Right: [160, 0], Up: [0, -160], Down: [0, 160] };  // screen y grows down

// Makes one move the rules allow and waits until the new number has appeared.
async function move(page, dir, how) {
  const before = (await dump(page)).board.cells;
  if (how === 'key') await page.keyboard.press(`Arrow${dir}`);
  else if (how === 'touch') await swipeCanvas(page, ...swipes[dir]);
  else await mouseSwipe(page, ...swipes[dir]);
  // The slide and its new number land in the same frame, so the first changed board is the move.
  await until(page, `${dir} by ${how}`, (s) => s.board && !same(s.board.cells, before));
  await page.waitForTimeout(150);  // let the slide finish, so the next input is not cut short
  const settled = await dump(page);
  settled.spawned = assertMove(before, settled.board.cells, dir);
  return settled;
}

async function startClassic4(page) {
  await tap(page, 'SmallBtn');
  await tap(page, 'PlayClassicBtn');
  const d = await until(page, 'the 4x4 game', (s) => s.board && s.board.size === 4 && count(s.board.cells) >= 1, 15000);
  return d;
}

// ---- tests ----

test('the Menu comes up on a phone, sharp at its pixel density, with nothing to scroll', async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const page = await open(context);
  const d = await until(page, 'the Menu', (s) => s.scene === 'Menu');
  assert.ok(Object.keys(d.buttons).some((k) => k.endsWith('PlayClassicBtn')), 'the menu has its play button');
  const canvas = await page.evaluate(() => ({ w: Module.canvas.width, h: Module.canvas.height, cw: Module.canvas.clientWidth, ch: Module.canvas.clientHeight, sw: document.documentElement.scrollWidth, sh: document.documentElement.scrollHeight }));
  assert.deepEqual([canvas.cw, canvas.ch], [390, 844], 'the canvas fills the phone');
  assert.deepEqual([canvas.w, canvas.h], [390 * 3, 844 * 3], 'one drawing pixel per device pixel');
  assert.ok(canvas.sw <= 390 && canvas.sh <= 844, 'nothing to scroll');
  await page.screenshot({ path: path.join(shots, 'phone-menu.png') });
  const times = await page.evaluate(() => ({ ...Module.times, nav: performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd }));
  console.log(`web: time to first frame ${times.firstFrame.toFixed(0)} ms (page parsed at ${times.nav.toFixed(0)} ms)`);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a 4x4 game on a phone follows the rules by touch swipes and by keys', async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  context.touch = true;
  const page = await open(context, '?seed=7');
  await until(page, 'the Menu', (s) => s.scene === 'Menu');
  const audio = () => page.evaluate(() => Module.twofoldAudioState());
  // Headless Chromium lets pages play sound at once, so hold it back the way a phone's
  // browser does; the first touch must start it.
  await page.waitForFunction(() => Module.twofoldAudio, null, { timeout: 10000 });
  await page.evaluate(() => Module.twofoldAudio.ctx.suspend());
  assert.equal(await audio(), 'suspended');
  let d = await startClassic4(page);
  assert.equal(await audio(), 'running', 'sound starts at the first touch');
  assert.ok(count(d.board.cells) >= 1, "a new game starts with a number on the board");
  let moves = 0, spawned = 0;
  for (const how of ['touch', 'key']) {
    for (let i = 0; i < 6; ++i) {
      // Each time a different first choice, so every direction gets played.
      const turn = [0, 1, 2, 3].map((j) => directions[(i + j) % 4]);
      const dir = turn.find((k) => !same(slide(d.board.cells, k), d.board.cells));
      d = await move(page, dir, how);
      ++moves;
      spawned += d.spawned;
    }
  }
  assert.equal(moves, 12);
  assert.equal(spawned, 12, 'on a roomy board every move places a new number');
  // A swipe against a wall that nothing can move to changes nothing.
  const stuck = directions.find((k) => same(slide(d.board.cells, k), d.board.cells));
  if (stuck) {
    await page.keyboard.press(`Arrow${stuck}`);
    await page.waitForTimeout(300);
    assert.deepEqual((await dump(page)).board.cells, d.board.cells, `${stuck} could not move and must not spawn`);
  }
  await page.screenshot({ path: path.join(shots, 'phone-game.png') });
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a game played to its end on a desktop enters the table, which survives a reload and a closed tab', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  let page = await open(context, '?seed=11');
  await until(page, 'the Menu', (s) => s.scene === 'Menu');
  const canvas = await page.evaluate(() => ({ cw: Module.canvas.clientWidth, ch: Module.canvas.clientHeight, left: Module.canvas.getBoundingClientRect().left }));
  assert.deepEqual([canvas.cw, canvas.ch, canvas.left], [1280, 800, 0], 'the game gets the whole window');
  await page.screenshot({ path: path.join(shots, 'desktop-menu.png') });

  let d = await startClassic4(page);
  const syncsAtStart = await page.evaluate(() => Module.twofoldSyncs);
  d = await move(page, directions.find((k) => !same(slide(d.board.cells, k), d.board.cells)), 'mouse');
  // Prefer up and left, so the board fills and the game ends soon.
  const order = ['Up', 'Left', 'Down', 'Right'];
  for (let i = 0; i < 2000 && !d.gameOver; ++i) {
    const dir = order.find((k) => !same(slide(d.board.cells, k), d.board.cells));
    if (!dir) {
      d = await until(page, 'the end of the game', (s) => s.gameOver === true, 10000);
      break;
    }
    d = await move(page, dir, 'key');
  }
  assert.equal(d.gameOver, true);
  const score = d.score;
  assert.ok(score > 0);
  d = await until(page, 'the score in the table', (s) => s.prefs.Highscore0 === score);
  await page.screenshot({ path: path.join(shots, 'desktop-game-over.png') });
  // The frame that wrote the table asked for a save before the dump above could see it, so
  // once the page is idle the table is in IndexedDB: saved by the page, not by the test.
  await page.waitForFunction((n) => Module.twofoldSyncs > n && Module.twofoldSyncIdle(), syncsAtStart, { timeout: 10000 });

  await page.reload();
  await page.waitForFunction(() => window.Module && Module.times && Module.times.firstFrame > 0, null, { timeout: 60000 });
  d = await until(page, 'the Menu after a reload', (s) => s.scene === 'Menu');
  assert.equal(d.prefs.Highscore0, score, 'the table came back from browser storage');
  await tap(page, 'HighscoresBtn');
  d = await until(page, 'the table on screen', (s) => Object.entries(s.labels).some(([k, v]) => k.endsWith('HighscoreLine1') && String(v).includes(String(score))));
  await page.screenshot({ path: path.join(shots, 'desktop-table.png') });
  assert.deepEqual(page.errors, []);
  await page.close();

  page = await open(context);
  d = await until(page, 'the Menu in a new tab', (s) => s.scene === 'Menu');
  assert.equal(d.prefs.Highscore0, score, 'the table is there in a new tab');

  // Quit cannot close a tab: the game stops, says so, and a tap starts it afresh.
  await tap(page, 'QuitBtn');
  await page.waitForSelector('#loading:not(.gone)', { timeout: 5000 });
  const frame = (await dump(page)).frame;
  await page.waitForTimeout(200);
  assert.equal((await dump(page)).frame, frame, 'no frames after quitting');
  await page.mouse.click(640, 400);
  await page.waitForFunction(() => window.Module && Module.times && Module.times.firstFrame > 0, null, { timeout: 60000 });
  d = await until(page, 'the Menu after quitting', (s) => s.scene === 'Menu');
  assert.equal(d.prefs.Highscore0, score);
  assert.deepEqual(page.errors, []);
  await context.close();
});

const inGameMenuOpen = (s) => Object.keys(s.buttons).some((k) => k.endsWith('SoundSwitch'));

test('a game in progress comes back after a reload, and so do the sound switches', async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  context.touch = true;
  let page = await open(context, '?seed=5');
  await until(page, 'the Menu', (s) => s.scene === 'Menu');
  let d = await startClassic4(page);
  for (let i = 0; i < 5; ++i) {
    const dir = directions.find((k) => !same(slide(d.board.cells, k), d.board.cells));
    d = await move(page, dir, i % 2 ? 'key' : 'touch');
  }
  const syncs = await page.evaluate(() => Module.twofoldSyncs);
  await tap(page, 'MenuButton');
  await until(page, 'the in-game menu', inGameMenuOpen);
  await tap(page, 'SoundSwitch');
  await until(page, 'the switch turned off', (s) => Object.entries(s.labels).some(([k, v]) => k.endsWith('SoundSwitchLabel') && v === 'Sound: off'));
  const played = { cells: d.board.cells, score: d.score };
  assert.ok(played.score > 0);
  // The page saves what the game stored, by itself; the test only waits for it to be done.
  await page.waitForFunction((n) => Module.twofoldSyncs > n && Module.twofoldSyncIdle(), syncs, { timeout: 10000 });

  // A reload is what a phone does to a discarded tab.
  await page.reload();
  await page.waitForFunction(() => window.Module && Module.times && Module.times.firstFrame > 0, null, { timeout: 60000 });
  await until(page, 'the Menu after a reload', (s) => s.scene === 'Menu');
  await tap(page, 'SmallBtn');
  await tap(page, 'PlayClassicBtn');
  d = await until(page, 'the game brought back', (s) => s.scene === 'Game' && s.board && s.board.size === 4);
  assert.deepEqual(d.board.cells, played.cells, 'the board where it stood');
  assert.equal(d.score, played.score, 'and its score');
  await page.screenshot({ path: path.join(shots, 'phone-resumed.png') });
  const dir = directions.find((k) => !same(slide(d.board.cells, k), d.board.cells));
  d = await move(page, dir, 'touch');
  assert.ok(d.score > played.score, 'the resumed game plays on by the rules');
  await tap(page, 'MenuButton');
  await until(page, 'the in-game menu', inGameMenuOpen);
  await until(page, 'the switch still off', (s) => Object.entries(s.labels).some(([k, v]) => k.endsWith('SoundSwitchLabel') && v === 'Sound: off'));
  assert.deepEqual(page.errors, []);
  await context.close();
});
// ---- a still screen costs nothing; a hidden tab sleeps ----

test('a hidden tab hears of it at once, suspends its audio context and runs no frames; shown, both resume', async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 } });
  // The drifting backdrop draws every display frame, so frames stopping is the tab's doing.
  const page = await open(context, '?scene=MainScene&seed=3');
  await until(page, 'MainScene', (s) => s.scene === 'MainScene');
  const audio = () => page.evaluate(() => Module.twofoldAudioState());
  await page.waitForFunction(() => Module.twofoldAudioState() === 'running', null, { timeout: 10000 });
  // What the browser does when the tab is switched away and back: visibility, then the event.
  const setVisible = (visible) => page.evaluate((v) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (v ? 'visible' : 'hidden') });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => !v });
    const before = JSON.parse(Module.twofoldDump()).frame;
    document.dispatchEvent(new Event('visibilitychange'));
    return { before, after: JSON.parse(Module.twofoldDump()).frame };
  }, visible);

  const running = (await dump(page)).frame;
  await page.waitForTimeout(200);
  assert.ok((await dump(page)).frame > running, 'the backdrop scene runs frames while shown');

  const hidden = await setVisible(false);
  assert.equal(hidden.after, hidden.before + 1, 'the hidden notice reached the game at once, in a frame of its own');
  await page.waitForFunction(() => Module.twofoldAudioState() === 'suspended', null, { timeout: 5000 });
  const frame = (await dump(page)).frame;
  await page.waitForTimeout(500);
  assert.equal((await dump(page)).frame, frame, 'no frames while hidden');
  assert.equal(await audio(), 'suspended');

  await setVisible(true);
  await page.waitForFunction(() => Module.twofoldAudioState() === 'running', null, { timeout: 5000 });
  await until(page, 'frames again once shown', (s) => s.frame > frame + 5);
  assert.deepEqual(page.errors, []);
  await context.close();
});

// Whether anything is heard now: an analyser listens to what the game sends out (the gain node
// every sound goes through), and hears a sample away from silence.
function heardScript() {
  window.twofoldHeard = () => {
    const a = window.Module && Module.twofoldAudio;
    if (!a || a.ctx.state !== 'running') return false;
    if (!a.listener) {
      a.listener = a.ctx.createAnalyser();
      a.out.connect(a.listener);
    }
    const wave = new Float32Array(a.listener.fftSize);
    a.listener.getFloatTimeDomainData(wave);
    return wave.some((v) => Math.abs(v) > 1e-3);
  };
  // The sources playing in a loop: the music.
  window.twofoldLoops = () => [...Module.twofoldAudio.sources.values()].flat().filter((s) => s.loop).length;
}

// Main-thread busy time per second (the browser's own task accounting) over `ms` of a page,
// and the stretch's tasks from a trace of it (trace.mjs): which ran the page's own script.
async function busyPerSecond(page, ms, slowdown = 1) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
  const traced = Date.now();
  const stop = await startTrace(cdp, taskCategories);
  await page.waitForTimeout(250);  // the trace's own first tasks fall before the stretch
  const taskSeconds = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const t0 = Date.now(), busy0 = await taskSeconds();
  await page.waitForTimeout(ms);
  const busy = (await taskSeconds()) - busy0, wall = (Date.now() - t0) / 1000;
  const tasks = mainThreadTasks(await stop());
  const tracedWall = (Date.now() - traced) / 1000;
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await cdp.detach();
  return { perSecond: (1000 * busy) / wall, tasks, wall: tracedWall };
}

// A stretch's traced tasks but the measuring's own DevTools calls (the browser's task
// accounting counts the call that reads it), in ms/s.
const measuring = (posted) => /^inspector_task_runner/.test(posted);
function besidesMeasuring(stretch) {
  return stretch.tasks.filter((t) => !measuring(t.posted)).reduce((sum, t) => sum + t.ms, 0) / stretch.wall;
}

// The browser's own chores in a stretch (no script of the page's in them), costliest first, by
// where the browser posted them; the trace sees the measuring's own DevTools calls too.
function chores(stretch, count = 3) {
  const by = new Map();
  const name = (posted) => (measuring(posted) ? 'the measuring\'s DevTools calls' : posted);
  for (const t of stretch.tasks) if (!t.page.length) by.set(name(t.posted), (by.get(name(t.posted)) || 0) + t.ms);
  return [...by.entries()].sort((a, b) => b[1] - a[1]).slice(0, count)
    .map(([where, ms]) => `${where} ${(ms / stretch.wall).toFixed(2)}`).join(', ');
}

// Until the page has been open `ms`. A browser does chores of its own once, at set times after
// a page opened: its interactivity timer some 5 s in, a purge of its memory some 10 s in, a
// collection of its script's heap some 30 s in. They belong to no second of a still screen, and
// would land in one page's stretch and not in the other's: the game and its floor are each
// measured from 15 s to 25 s after they opened.
async function untilOpenFor(page, ms) {
  const open = await page.evaluate(() => performance.now());
  if (open < ms) await page.waitForTimeout(ms - open);
}


test('a still board runs no frames and no script while its music plays on (figures: main-thread busy time beside a still page looping a sound)', async () => {
  const slowdowns = [1, 4];
  let context = await browser.newContext({ viewport: { width: 390, height: 844 } });
  await context.addInitScript(heardScript);
  // The music starts on the Menu and plays on into the game; a click lets the page sound.
  const page = await open(context, '?seed=3');
  await until(page, 'the Menu', (s) => s.scene === 'Menu');
  await page.mouse.click(5, 5);
  await page.waitForFunction(() => window.twofoldHeard(), null, { timeout: 15000 });
  await startClassic4(page);
  await page.waitForTimeout(1500);  // the first number's bounce settles
  // The floor opens 10 s after the game, so it is measured as long after it opened, once the game is.
  await untilOpenFor(page, 10000);
  const floorContext = await browser.newContext({ viewport: { width: 390, height: 844 } });
  const looping = await floorContext.newPage();
  await looping.setContent(stillPictureWithMusic);
  await looping.mouse.click(5, 5);
  await untilOpenFor(page, 15000);
  const game = [];
  for (const slowdown of slowdowns) {
    const frame = (await dump(page)).frame;
    const stretch = await busyPerSecond(page, 5000, slowdown);
    game.push(stretch);
    assert.equal((await dump(page)).frame, frame, 'a still board runs no frames at all');
    // Nor anything else of the page's: no timer, no animation frame, no event, no callback.
    assert.deepEqual(stretch.tasks.filter((t) => t.page.some((w) => !/GC|V8\./.test(w))).map((t) => `${t.posted}: ${t.page.join(', ')}`), [],
      `the page's script ran at ${slowdown}x CPU slowdown on a still board`);
  }
  // Ten seconds without a frame, and the music still plays: the browser loops it by itself.
  assert.equal(await page.evaluate(() => Module.twofoldAudioState()), 'running');
  assert.equal(await page.evaluate(() => window.twofoldLoops()), 1, 'one music loop');
  await page.waitForFunction(() => window.twofoldHeard(), null, { timeout: 2000 });
  assert.deepEqual(page.errors, []);
  await context.close();

  await untilOpenFor(looping, 15000);
  const music = [];
  for (const slowdown of slowdowns) music.push(await busyPerSecond(looping, 5000, slowdown));
  await floorContext.close();

  // What a page costs that draws every animation frame, for scale: one that only clears a
  // WebGL canvas each frame.
  context = await browser.newContext({ viewport: { width: 390, height: 844 } });
  const bare = await context.newPage();
  await bare.setContent(`<canvas width="780" height="1688" style="width:390px;height:844px"></canvas><script>
    const gl = document.querySelector('canvas').getContext('webgl2');
    (function clear() { gl.clearColor(0.1, 0.1, 0.1, 1); gl.clear(gl.COLOR_BUFFER_BIT); requestAnimationFrame(clear); })();
  </script>`);
  const floor = [];
  for (const slowdown of slowdowns) floor.push((await busyPerSecond(bare, 4000, slowdown)).perSecond);
  await context.close();
  const lines = slowdowns.map((x, i) => `${x}x CPU slowdown: still 4x4 board with its music ${game[i].perSecond.toFixed(2)} ms/s (goal at most 1), ` +
    `a still WebGL page only looping a sound ${music[i].perSecond.toFixed(2)} ms/s, ratio ${(game[i].perSecond / Math.max(music[i].perSecond, 0.1)).toFixed(2)}; ` +
    `traced, less the measuring's own DevTools calls: ${besidesMeasuring(game[i]).toFixed(3)} beside ${besidesMeasuring(music[i]).toFixed(3)} ms/s; ` +
    `a page clearing a canvas every frame ${floor[i].toFixed(1)} ms/s\n    the board's tasks traced: its own script none, the browser's (ms/s): ${chores(game[i])}` +
    `\n    the floor's: ${chores(music[i])}`);
  console.log(`browser main-thread busy time per second, each page from 15 s to 25 s after it opened:\n  ${lines.join('\n  ')}`);
});

test('a browser that cannot decode Ogg Vorbis still plays the music, decoded by the game', async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 } });
  await context.addInitScript(heardScript);
  // As a browser without Vorbis in its decoder answers: a rejected promise and the error callback.
  await context.addInitScript(() => {
    window.refused = 0;
    BaseAudioContext.prototype.decodeAudioData = function (data, ok, fail) {
      ++window.refused;
      const error = new DOMException('Unable to decode audio data', 'EncodingError');
      if (fail) setTimeout(() => fail(error), 0);
      return Promise.reject(error);
    };
  });
  const page = await open(context, '?seed=3');
  await until(page, 'the Menu', (s) => s.scene === 'Menu');
  await page.mouse.click(5, 5);
  await page.waitForFunction(() => window.twofoldHeard(), null, { timeout: 15000 });
  assert.ok(await page.evaluate(() => window.refused) >= 1, 'the browser was asked first');
  assert.equal(await page.evaluate(() => window.twofoldLoops()), 1);
  assert.deepEqual(page.errors, []);
  await context.close();
});

// ---- a phone on a slow line ----

// Opens `url` in a fresh context on a line of 562 ms latency and 180 kB/s with the CPU slowed
// four times; returns when the first frame is up and every file the page asked for has arrived.
// `onFirstFrame` is what the player does as soon as the page is up.
async function slowLine(url, settled, onFirstFrame = async () => {}) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  // Whatever the game warns of (a sound or picture it found missing or could not load).
  page.on('console', (m) => { if (/^(warning: |error: |twofold: )/.test(m.text())) page.errors.push(m.text()); });
  await page.addInitScript(heardScript);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 562, downloadThroughput: 180 * 1000, uploadThroughput: 84 * 1000 });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  const requests = new Map();  // id -> { file, headers, bytes, before }
  let firstFrame = false;
  const lower = (h) => Object.fromEntries(Object.entries(h).map(([k, v]) => [k.toLowerCase(), v]));
  cdp.on('Network.responseReceived', (e) => requests.set(e.requestId, { file: new URL(e.response.url).pathname, headers: lower(e.response.headers), bytes: 0, before: !firstFrame }));
  cdp.on('Network.loadingFinished', (e) => { const r = requests.get(e.requestId); if (r) r.bytes = e.encodedDataLength; });
  await page.goto(origin + url);
  await page.waitForFunction(() => window.Module && Module.times && Module.times.sinceNavigation > 0, null, { timeout: 120000 });
  firstFrame = true;
  const ms = await page.evaluate(() => Module.times.sinceNavigation);
  await onFirstFrame(page);
  await page.waitForFunction(settled, null, { timeout: 120000 });
  await page.waitForTimeout(200);  // the last loadingFinished events
  const list = [...requests.values()];
  const sum = (rs) => rs.reduce((a, r) => a + r.bytes, 0);
  return { page, context, ms, list, before: sum(list.filter((r) => r.before)), all: sum(list) };
}

test('on a slow phone line the Menu comes up first and the sounds and other skins follow, beside a floor page', async () => {
  const musicIn = () => FS.analyzePath('/resources/Sounds/music.ogg').exists;
  let early;
  // A touch on the backdrop at once, which lets a phone's browser play sound.
  const touch = async (page) => {
    early = await page.evaluate(musicIn);
    await page.touchscreen.tap(5, 5);
  };
  const game = await slowLine('/', () => typeof FS !== 'undefined' && FS.analyzePath('/resources/Skin_3/image_13.webp').exists &&
    FS.analyzePath('/resources/Sounds/music.ogg').exists, touch);
  assert.equal(early, false, 'the music was still on its way at the first frame');
  const d = await until(game.page, 'the Menu', (s) => s.scene === 'Menu');
  assert.ok(Object.keys(d.buttons).some((k) => k.endsWith('PlayClassicBtn')));
  // The music the Menu asked for on its first frame waited for its file, and plays now it is in.
  await game.page.waitForFunction(() => window.twofoldHeard(), null, { timeout: 15000 });
  // The page named every other file by its content, which may then be kept for good.
  for (const r of game.list) {
    const hashedName = /\.[0-9a-f]{12}\./.test(r.file);
    // The offline worker and its list keep their names: they are how a new version is found.
    const stable = r.file === '/' || r.file === '/sw.js' || r.file === '/offline.json';
    assert.equal(hashedName || stable, true, `${r.file} carries no content hash`);
    assert.match(r.headers['cache-control'], hashedName ? /immutable/ : /no-cache/, r.file);
  }
  const encodings = [...new Set(game.list.map((r) => r.headers['content-encoding'] || 'none'))];
  assert.ok(!encodings.includes('none'), `every file compressed: ${encodings}`);
  assert.ok(game.list.some((r) => r.file.startsWith('/later.') && !r.before), 'the other skins came after the first frame');
  assert.ok(game.list.some((r) => r.file.startsWith('/sounds.') && !r.before), 'the sounds came after the first frame');
  assert.ok(game.list.some((r) => r.file.startsWith('/soon.') && !r.before), 'a game\u2019s own pictures came after the first frame');
  assert.ok(!game.list.some((r) => /^\/(soon|later|sounds)\./.test(r.file) && r.before), 'nothing of theirs before it');
  assert.deepEqual(game.page.errors, []);
  await game.context.close();

  const floor = await slowLine('/floor/floor.html', () => true);
  await floor.context.close();
  const kb = (b) => (b / 1000).toFixed(0) + ' kB';
  console.log(`web: slow line (562 ms, 180 kB/s, CPU 4x), sent as ${encodings.join('/')}: first frame game ${game.ms.toFixed(0)} ms, floor ${floor.ms.toFixed(0)} ms, ratio ${(game.ms / floor.ms).toFixed(2)}x (goal: game within 8000 ms)`);
  console.log(`web: transferred before the first frame: game ${kb(game.before)}, floor ${kb(floor.before)}, ratio ${(game.before / floor.before).toFixed(2)}x (goal: game at most 1200 kB); in all: game ${kb(game.all)} (goal at most 2000 kB)`);
  console.log(`web: files: ${game.list.map((r) => `${r.file} ${r.bytes}${r.before ? '' : ' (after)'}`).join(', ')}`);
});

test('on a slow phone line, Play pressed the moment the Menu is up waits for the game\u2019s pictures and shows them whole', async () => {
  const soonIn = () => FS.analyzePath('/resources/Skin_0/image_13.webp').exists;
  let early, pressedAt;
  const play = async (page) => {
    early = await page.evaluate(soonIn);
    page.context().touch = true;
    await tap(page, 'SmallBtn');
    await tap(page, 'PlayClassicBtn');
    pressedAt = Date.now();
  };
  const game = await slowLine('/', () => typeof FS !== 'undefined' && FS.analyzePath('/resources/Sounds/music.ogg').exists, play);
  assert.equal(early, false, 'skin 0\u2019s pieces were still on their way at the first frame');
  const d = await until(game.page, 'the 4x4 game', (s) => s.scene === 'Game' && s.board && count(s.board.cells) >= 1, 30000);
  const upAfter = Date.now() - pressedAt;
  assert.equal(d.board.size, 4);
  await game.page.waitForTimeout(300);
  // No picture was found missing on the way (each would be a warning).
  assert.deepEqual(game.page.errors, []);
  console.log(`web: slow line, Play at the first frame: the game up within ${upAfter} ms of the press (as seen by polling the page)`);
  await game.context.close();
});

test('a tap on the grid board\u2019s field on a phone focuses a numeric text box, and typed digits reach the field', async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const page = await open(context, '?scene=OptionsScene');
  const label = (d, end) => {
    const key = Object.keys(d.labels).find((k) => k.endsWith(end));
    return key === undefined ? undefined : d.labels[key];
  };
  // The box lies over the field as the game reported it: the field's middle is the box's.
  await page.waitForFunction(() => { const e = document.getElementById('entry'); return e && !e.hidden; });
  const box = await page.evaluate(() => {
    const r = document.getElementById('entry').getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2, inputMode: document.getElementById('entry').inputMode, w: r.width, h: r.height };
  });
  assert.equal(box.inputMode, 'numeric');
  assert.ok(box.w > 100 && box.h > 20, `the box covers the field (${box.w}x${box.h})`);
  await page.touchscreen.tap(box.x, box.y);
  assert.equal(await page.evaluate(() => document.activeElement && document.activeElement.id), 'entry');
  await until(page, 'the caret in the field', (d) => label(d, 'InputField/Caret') === '|');
  await page.keyboard.type('37');
  await until(page, 'the digits in the field', (d) => label(d, 'InputField/Caret') === '37|');
  await page.keyboard.press('Backspace');
  await page.keyboard.type('5');
  await until(page, 'the digits after a backspace', (d) => label(d, 'InputField/Caret') === '35|');
  await page.keyboard.press('Enter');
  await until(page, 'the field let go', (d) => label(d, 'InputField/Text') === '35');
  assert.notEqual(await page.evaluate(() => document.activeElement && document.activeElement.id), 'entry');
  await page.screenshot({ path: path.join(shots, 'entry-390x844.png') });
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('on a slow phone line a skin picked before its pictures are in shows as loading, and is applied once they are', async () => {
  const skinIn = () => typeof FS !== 'undefined' && FS.analyzePath('/resources/Skin_1/image_1.webp').exists;
  // Read in one go on the page: the pictures must not land between the look and the dump.
  const lookAfterPick = () => ({
    stillComing: !(typeof FS !== 'undefined' && FS.analyzePath('/resources/Skin_1/image_1.webp').exists),
    d: JSON.parse(Module.twofoldDump()),
  });
  const label = (d, end) => d.labels[Object.keys(d.labels).find((k) => k.endsWith(end))];
  let picked;
  const pick = async (page) => {
    await until(page, 'the Menu', (s) => s.scene === 'Menu', 30000);
    await tap(page, 'NewGameBtn');
    await until(page, 'the chooser', (s) => Object.keys(s.buttons).some((k) => k.endsWith('/2')), 30000);
    await tap(page, '2');
    picked = await page.evaluate(lookAfterPick);
  };
  const game = await slowLine('/', skinIn, pick);
  assert.equal(picked.stillComing, true, 'Nightfall\u2019s pictures were still on their way when it was picked');
  assert.equal(picked.d.scene, 'Menu', 'no game under the default skin\u2019s tiles');
  assert.equal(label(picked.d, 'SkinLabel2'), 'Nightfall\u2026');
  const d = await until(game.page, 'the game in Nightfall', (s) => s.scene === 'Game', 30000);
  assert.equal(d.prefs.currentSkin, 1);
  assert.deepEqual(game.page.errors, []);
  await game.context.close();
});
