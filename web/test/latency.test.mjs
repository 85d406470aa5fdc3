// How late input shows, at 4x CPU slowdown: from a key (or a finger's lift) until the first
// frame that drew the board's change is out (the start of the animation frame after it),
// beside a floor page that redraws on the same input in its next animation frame. Figures,
// printed; the goal is at most one display frame over the floor. Also: the how-to's words
// follow the hand that plays (a coarse pointer means a finger).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { usePage, origin, browser, dump, until, tap } from './page.mjs';

const kSamples = 32;
const kSlowdown = 4;

usePage();

// Arms the page: the input's own time stamp, then the end of the first drawing after it.
// `drawn` is what the page calls when it has drawn a frame.
const arm = (drawn) => {
  window.lat = { t0: 0, waiting: false, out: [] };
  const start = (e) => { window.lat.t0 = e.timeStamp; window.lat.waiting = true; };
  window.addEventListener('keydown', start, true);
  window.addEventListener('touchend', start, true);
  // The next animation frame begins once the drawn one is on its way to the screen, after all
  // else the page did in the same task: that is when the player can see it.
  window[drawn] = () => {
    if (!window.lat.waiting) return;
    window.lat.waiting = false;
    const t0 = window.lat.t0;
    requestAnimationFrame(() => window.lat.out.push(performance.now() - t0));
  };
};

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

// Presses or swipes, each after the page has been still long enough to sleep, at a moment not
// tied to its frames.
async function measure(page, how) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: kSlowdown });
  const keys = ['ArrowLeft', 'ArrowDown', 'ArrowRight', 'ArrowUp'];
  const moves = [[-120, 0], [0, 120], [120, 0], [0, -120]];
  const out = [];
  for (let i = 0; out.length < kSamples && i < kSamples * 3; ++i) {
    await page.waitForTimeout(450 + Math.floor(Math.random() * 17));
    const before = await page.evaluate(() => window.lat.out.length);
    if (how === 'key') {
      await page.keyboard.press(keys[i % 4]);
    } else {
      const [dx, dy] = moves[i % 4];
      const p = (t) => [{ x: 195 + dx * t, y: 480 + dy * t, id: 1 }];
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: p(0) });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: p(0.5) });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: p(1) });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    }
    await page.waitForTimeout(300);
    const got = await page.evaluate(() => { window.lat.waiting = false; return window.lat.out.slice(); });
    if (got.length > before) out.push(got[got.length - 1]);  // a move that changed nothing draws nothing
  }
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await cdp.detach();
  return out;
}

async function gameFigures(how) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: how === 'touch', isMobile: how === 'touch' });
  const page = await context.newPage();
  await page.addInitScript(arm, 'twofoldPresentedHook');
  await page.goto(`${origin}/?scene=Game&seed=3`);
  await page.waitForFunction(() => window.Module && Module.times && Module.times.firstFrame > 0, null, { timeout: 60000 });
  await page.evaluate(() => { Module.twofoldPresented = () => window.twofoldPresentedHook(); });
  await until(page, 'the board', (s) => s.scene === 'Game');
  await page.waitForTimeout(1500);
  const ms = await measure(page, how);
  const s = await dump(page);
  await context.close();
  return { ms, moved: s.score > 0 };
}

async function floorFigures(how) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: how === 'touch', isMobile: how === 'touch' });
  const page = await context.newPage();
  await page.setContent(`<canvas width="780" height="1688" style="width:390px;height:844px;touch-action:none"></canvas>`);
  await page.evaluate(arm, 'floorDrawn');
  await page.evaluate(() => {
    const gl = document.querySelector('canvas').getContext('webgl2');
    let shade = 0;
    const draw = () => { shade = (shade + 0.15) % 1; gl.clearColor(shade, 0.3, 0.4, 1); gl.clear(gl.COLOR_BUFFER_BIT); window.floorDrawn(); };
    const redraw = () => requestAnimationFrame(draw);
    window.addEventListener('keydown', redraw);
    window.addEventListener('touchend', redraw);
  });
  const ms = await measure(page, how);
  await context.close();
  return ms;
}

test('input shows in the next frame (figures: key and swipe to the first changed frame at 4x CPU, beside a floor page)', async () => {
  const lines = [];
  for (const how of ['key', 'touch']) {
    const game = await gameFigures(how);
    const floor = await floorFigures(how);
    assert.ok(game.moved, `${how}: the board never moved`);
    assert.ok(game.ms.length >= kSamples / 2 && floor.length >= kSamples / 2, `${how}: too few samples (${game.ms.length}, ${floor.length})`);
    const g = median(game.ms), f = median(floor);
    lines.push(`${how === 'key' ? 'key' : 'swipe\'s lift'} to first changed frame: game median ${g.toFixed(1)} ms (${game.ms.length} moves), floor median ${f.toFixed(1)} ms, over the floor ${(g - f).toFixed(1)} ms, ratio ${(g / Math.max(f, 0.1)).toFixed(2)} (goal: at most one frame, 16.7 ms, over the floor)`);
  }
  console.log(`web, CPU ${kSlowdown}x:\n  ${lines.join('\n  ')}`);
});

// The same page on a phone and on a desktop: the how-to speaks of the hand that plays.
test('the how-to speaks of swipes on a phone and of keys on a desktop', async () => {
  const line = 'MenuCanvas/HowToCanvas/HowToCanvasCard/HowToLine1';
  for (const phone of [true, false]) {
    const context = await browser.newContext({ viewport: phone ? { width: 390, height: 844 } : { width: 1280, height: 720 }, hasTouch: phone, isMobile: phone });
    const page = await context.newPage();
    await page.goto(`${origin}/`);
    await page.waitForFunction(() => window.Module && Module.times && Module.times.firstFrame > 0, null, { timeout: 60000 });
    await until(page, 'the Menu', (s) => s.scene === 'Menu');
    await tap(page, 'HowToBtn');
    const s = await until(page, 'the how-to', (d) => d.labels && d.labels[line]);
    if (phone) assert.match(s.labels[line], /^Swipe(?!.*key)/, 'a phone has no keys');
    else assert.match(s.labels[line], /^(?!.*Swipe).*arrow key/, 'a desktop plays with keys');
    await context.close();
  }
});
