// What every browser test needs of a page: Chromium found on the machine, the game's state read
// through Module.twofoldDump(), a wait on that state, and a tap on one of the game's buttons.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import path from 'node:path';
import { before, after } from 'node:test';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const site = path.resolve(here, '../../build-web/site');

// The built site served as scripts/web --serve serves it (web/serve.py, on a free port).
export async function serveSite(folder = site) {
  const server = spawn('python3', [path.resolve(here, '../serve.py'), folder, '0'], { stdio: ['ignore', 'pipe', 'ignore'] });
  const origin = await new Promise((resolve, reject) => {
    server.stdout.on('data', (d) => {
      const m = /http:\/\/127\.0\.0\.1:(\d+)/.exec(String(d));
      if (m) resolve(`http://127.0.0.1:${m[1]}`);
    });
    server.on('exit', (code) => reject(new Error(`web/serve.py stopped (${code})`)));
  });
  return { server, origin };
}

// Headless Chromium drawing WebGL in software, as every browser test runs it.
export const launchChromium = () =>
  chromium.launch({ executablePath: findChromium(), headless: true, args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'] });

// A test file's site and browser: `usePage()` at its top serves the site and starts Chromium
// before its first test and closes both after its last; `origin` and `browser` are set by then.
export let origin;
export let browser;
export function usePage() {
  let server;
  before(async () => {
    ({ server, origin } = await serveSite());
    browser = await launchChromium();
  });
  after(async () => {
    await browser?.close();
    server?.kill();
  });
}

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (scripts/setup installs it)');
}

// A screenshot's pixels (RGBA, row by row from the top) as a Buffer, decoded in a blank page of
// `context` (the game's page would refuse a picture from nowhere). Both ways the bytes travel as
// base64: a plain array of a phone screenshot's 12 million bytes takes the protocol most of a minute.
export async function pixels(context, png) {
  const blank = await context.newPage();
  const result = await blank.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const data = g.getImageData(0, 0, c.width, c.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return { width: c.width, height: c.height, data: btoa(text) };
  }, Buffer.from(png).toString('base64'));
  await blank.close();
  return { width: result.width, height: result.height, data: Buffer.from(result.data, 'base64') };
}

export const dump = async (page) => JSON.parse(await page.evaluate(() => Module.twofoldDump()));

export async function until(page, what, check, timeout = 10000) {
  const end = Date.now() + timeout;
  let last;
  for (;;) {
    last = await dump(page);
    if (check(last)) return last;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}; last dump: ${JSON.stringify(last).slice(0, 600)}`);
    await page.waitForTimeout(30);
  }
}

// A button's centre in CSS pixels of the page.
export async function buttonAt(page, name) {
  const info = await page.evaluate(() => {
    const r = Module.canvas.getBoundingClientRect();
    return { rect: { x: r.left, y: r.top, w: r.width, h: r.height }, ui: JSON.parse(Module.twofoldButtons()) };
  });
  const key = Object.keys(info.ui.buttons).find((k) => k === name || k.endsWith('/' + name));
  assert.ok(key, `no button ${name}; buttons: ${Object.keys(info.ui.buttons).join(', ')}`);
  const b = info.ui.buttons[key];
  assert.ok(b.tappable, `button ${key} is covered or not interactable`);
  return { x: info.rect.x + (b.x * info.rect.w) / info.ui.width, y: info.rect.y + (b.y * info.rect.h) / info.ui.height };
}

export async function tap(page, name) {
  const p = await buttonAt(page, name);
  if (page.context().touch) await page.touchscreen.tap(p.x, p.y);
  else await page.mouse.click(p.x, p.y);
}

// A finger drawn from (x, y) by (dx, dy) in CSS pixels, through the browser's own touch events.
export async function swipe(page, x, y, dx, dy) {
  const cdp = await page.context().newCDPSession(page);
  const point = (t) => [{ x: x + dx * t, y: y + dy * t, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(0) });
  for (const t of [0.25, 0.5, 0.75, 1]) {
    await page.waitForTimeout(16);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(t) });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// The floor for a still board with its music: a page that shows a still WebGL picture of the
// same size, drawn once, and loops two seconds of sound.
export const stillPictureWithMusic = `<canvas width="780" height="1688" style="width:390px;height:844px"></canvas><script>
  const gl = document.querySelector('canvas').getContext('webgl2');
  gl.clearColor(0.1, 0.1, 0.1, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  const ctx = new AudioContext();
  const buffer = ctx.createBuffer(2, 88200, 44100);
  for (let c = 0; c < 2; ++c) buffer.getChannelData(c).forEach((_, i, a) => { a[i] = 0.1 * Math.sin(i / 20); });
  const node = ctx.createBufferSource();
  node.buffer = buffer;
  node.loop = true;
  node.connect(ctx.destination);
  node.start();
  ctx.resume();
</script>`;
