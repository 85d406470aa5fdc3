// The browser build as an app on a phone: installable, offline, updated whole, honest about
// storage, one store between tabs, drawing without WebGL, and a landscape phone. Served from a
// server of its own that can go offline, serve another version, or send the module slowly.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readFile, mkdtemp, cp, rm, writeFile } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { findChromium, dump, until as untilState, tap, swipe, pixels } from './page.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const built = path.resolve(here, '../../build-web/site');
const shots = path.resolve(here, '../../build-web/screenshots');
const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.css': 'text/css', '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};

const server = { site: built, offline: false, slow: null, sockets: new Set() };
let origin;
let browser;
let scratch;
const launchArgs = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];

before(async () => {
  const http = createServer(async (req, res) => {
    if (server.offline) return req.socket.destroy();
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(server.site, name === '/' ? 'index.html' : name);
    if (!file.startsWith(server.site)) return res.writeHead(403).end();
    let body;
    try {
      body = await readFile(file);
    } catch {
      return res.writeHead(404).end();
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Content-Length': body.length, 'Cache-Control': 'no-cache' });
    if (!server.slow || !server.slow.test(name)) return res.end(body);
    // A slow line: the file in 40 pieces, one every 50 ms.
    const piece = Math.ceil(body.length / 40);
    for (let at = 0; at < body.length; at += piece) {
      res.write(body.subarray(at, at + piece));
      await new Promise((r) => setTimeout(r, 50));
    }
    res.end();
  });
  http.on('connection', (s) => { server.sockets.add(s); s.on('close', () => server.sockets.delete(s)); });
  await new Promise((resolve) => http.listen(0, '127.0.0.1', resolve));
  server.http = http;
  origin = `http://127.0.0.1:${http.address().port}`;
  scratch = await mkdtemp(path.join(os.tmpdir(), 'twofold-app-'));
  browser = await chromium.launch({ executablePath: findChromium(), headless: true, args: launchArgs });
});

after(async () => {
  await browser?.close();
  for (const s of server.sockets) s.destroy();
  await new Promise((resolve) => server.http?.close(resolve));
  if (scratch) await rm(scratch, { recursive: true, force: true });
});

function goOffline(on) {
  server.offline = on;
  if (on) for (const s of server.sockets) s.destroy();
}

// ---- the page ----

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// Every page records what a player never sees but should never happen: script errors, content
// security policy violations, and console warnings or errors.
async function watch(page) {
  page.problems = [];
  page.debugLines = 0;
  page.on('pageerror', (e) => page.problems.push(`error: ${e}`));
  if (process.env.DEBUG_PAGE) page.on('requestfailed', (r) => console.log('failed', r.url(), r.failure()?.errorText));
  if (process.env.DEBUG_PAGE) page.on('response', (r) => console.log('response', r.url(), r.fromServiceWorker()));
  page.on('console', (m) => {
    if (m.type() === 'debug') ++page.debugLines;
    // The browser's own note that SDL's sound node is deprecated is not the game's to fix.
    if (/ScriptProcessorNode is deprecated/.test(m.text())) return;
    // The browser fetches the manifest's icons for itself, past the worker, so offline they
    // fail; the installability test checks that they are there.
    if (/Failed to load resource/.test(m.text()) && /\/icons\//.test(m.location().url)) return;
    if (m.type() === 'warning' || m.type() === 'error') page.problems.push(`${m.type()}: ${m.text()}${m.location().url ? ' (' + m.location().url + ')' : ''}`);
  });
  await page.addInitScript(() => {
    document.addEventListener('securitypolicyviolation', (e) => console.error(`blocked by the page's policy: ${e.violatedDirective} ${e.blockedURI}`));
  });
  return page;
}

async function firstFrame(page, timeout = 60000) {
  await page.waitForFunction(() => window.Module && Module.times && Module.times.firstFrame > 0, null, { timeout });
}

async function open(context, query = '', init = null) {
  const page = await watch(await context.newPage());
  if (init) await page.addInitScript(init);
  await page.goto(`${origin}/${query}`);
  await firstFrame(page);
  return page;
}

// The page's app tests wait a little longer: a worker, a second tab or a reload may be in between.
const until = (page, what, check, timeout = 15000) => untilState(page, what, check, timeout);

const count = (cells) => cells.flat().filter((v) => v).length;
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

async function startGame(page) {
  await until(page, 'the Menu', (s) => s.scene === 'Menu');
  await tap(page, 'SmallBtn');
  await tap(page, 'PlayClassicBtn');
  return until(page, 'a 4x4 game', (s) => s.board && s.board.size === 4 && count(s.board.cells) >= 1);
}

// Arrow keys until the board changes: one move made.
async function oneMove(page) {
  const before = (await dump(page)).board.cells;
  for (const key of ['ArrowUp', 'ArrowLeft', 'ArrowDown', 'ArrowRight']) {
    await page.keyboard.press(key);
    try {
      return await until(page, `a move by ${key}`, (s) => s.board && !same(s.board.cells, before), 1500);
    } catch {}
  }
  throw new Error('no arrow key moved the board');
}

// Plays up, left, down, right, as fast as the game takes keys, until the game is over.
async function playToEnd(page) {
  const keys = ['ArrowUp', 'ArrowLeft', 'ArrowUp', 'ArrowLeft', 'ArrowDown', 'ArrowRight'];
  for (let i = 0; i < 4000; ++i) {
    await page.keyboard.press(keys[i % keys.length]);
    await page.waitForTimeout(35);
    if (i % 8 === 7 && (await dump(page)).gameOver) break;
  }
  const d = await until(page, 'the end of the game', (s) => s.gameOver === true, 10000);
  return (await until(page, 'the score in the table', (s) => tableOf(s).includes(d.score))).score;
}

const tableOf = (d) => Array.from({ length: 10 }, (_, i) => d.prefs[`Highscore${i}`] ?? 0);

const visibleNotice = (page) => page.evaluate(() => {
  const n = document.getElementById('notice');
  return n.classList.contains('gone') ? '' : n.textContent;
});

const overlay = (page) => page.evaluate(() => ({
  shown: !document.getElementById('loading').classList.contains('gone'),
  message: document.getElementById('message').textContent,
  button: document.getElementById('action').hidden ? '' : document.getElementById('action').textContent,
}));

// Asks the page until `question` (which may be async) answers yes. waitForFunction would take
// an async function's promise itself for a yes.
async function pageAnswers(page, question, ms = 30000) {
  for (const end = Date.now() + ms; !(await page.evaluate(question));) {
    if (Date.now() > end) throw new Error(`no yes within ${ms} ms from: ${question}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// The worker of this page is in charge and has the files of its version cached.
async function offlineReady(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await pageAnswers(page, async () => (await navigator.serviceWorker.getRegistration()).active?.state === 'activated');
}

// ---- tests ----

test('installable: the browser finds a manifest with icons, and the page keeps to its own files', async () => {
  const profile = path.join(scratch, 'profile');
  // A profile on disk: a browser does not offer to install from a private window.
  const context = await chromium.launchPersistentContext(profile, { executablePath: findChromium(), headless: true, args: launchArgs, ...phone });
  try {
    const page = await open(context);
    await offlineReady(page);
    const cdp = await context.newCDPSession(page);
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, [], 'the manifest parses cleanly');
    const m = JSON.parse(manifest.data);
    assert.equal(m.display, 'standalone');
    assert.equal(m.orientation, 'portrait');
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, [], 'nothing stops the browser from offering to install');
    // Each icon is the size the manifest says, and the page's touch icon is there.
    const touch = await page.evaluate(() => document.querySelector('link[rel=apple-touch-icon]').getAttribute('href'));
    for (const icon of [...m.icons, { src: touch, sizes: '180x180' }]) {
      const size = await page.evaluate(async (src) => {
        const b = await createImageBitmap(await (await fetch(src)).blob());
        return `${b.width}x${b.height}`;
      }, icon.src);
      assert.equal(size, icon.sizes, icon.src);
    }
    await startGame(page);
    await oneMove(page);
    assert.deepEqual(page.problems, []);
    assert.ok(page.debugLines > 0, "the game's own lines reach the console as debug lines");
  } finally {
    await context.close();
  }
});

test('offline: after one visit, a reload without a network starts the game from the cache and plays it', async () => {
  const context = await browser.newContext(phone);
  context.touch = true;
  try {
    const page = await open(context);
    await offlineReady(page);
    goOffline(true);
    await context.setOffline(true);
    await page.reload();
    await firstFrame(page);
    const d = await oneMove(await startGame(page) && page);
    assert.ok(count(d.board.cells) >= 2, 'the move placed a new number');
    assert.deepEqual(page.problems, []);
  } finally {
    goOffline(false);
    await context.close();
  }
});

test('offline in another language: the page\u2019s own module comes from the cache, and an English page is given it too', async () => {
  const context = await browser.newContext({ ...phone, locale: 'ja-JP' });
  try {
    const page = await open(context);
    await offlineReady(page);
    // The worker a Japanese page registers cached the other languages' module, not the English one.
    const cached = await page.evaluate(async () => (await (await caches.open((await caches.keys())[0])).keys()).map((r) => new URL(r.url).pathname));
    assert.ok(cached.some((f) => /^\/index\.lang\./.test(f)) && !cached.some((f) => /^\/index\.[0-9a-f]+\.wasm$/.test(f)), cached.join(' '));
    goOffline(true);
    await context.setOffline(true);
    for (const query of ['', '?language=en']) {
      await page.goto(`${origin}/${query}`);
      await firstFrame(page);
      const d = JSON.parse(await page.evaluate(() => Module.twofoldDump()));
      assert.equal(d.scene, 'Menu');
    }
    assert.deepEqual(page.problems, []);
  } finally {
    goOffline(false);
    await context.close();
  }
});

// The module's script, by whatever name the build gave it.
const moduleScript = async (site) => {
  const page = await readFile(path.join(site, 'index.html'), 'utf8');
  return /<script async[^>]*src="([^"]+)"/.exec(page)[1];
};

// A copy of the build, its page and module marked, its worker regenerated as the build does it.
async function version(name, mark) {
  const site = path.join(scratch, name);
  await cp(built, site, { recursive: true, filter: (f) => !f.includes(`${path.sep}screenshots`) && !f.includes('CMakeFiles') });
  const page = path.join(site, 'index.html');
  await writeFile(page, (await readFile(page, 'utf8')).replace('<title>', `<meta name="version" content="${mark}"><title>`));
  const script = path.join(site, await moduleScript(site));
  await writeFile(script, (await readFile(script, 'utf8')) + `\n// version ${mark}\n`);
  execFileSync('python3', [path.resolve(here, '../package_app.py'), site]);
  return site;
}

const versionOf = (page) => page.evaluate(() => document.querySelector('meta[name=version]')?.content);
const workerState = (page) => page.evaluate(async () => {
  const r = await navigator.serviceWorker.getRegistration();
  return { waiting: !!r?.waiting, caches: (await caches.keys()).length };
});

test('an update is taken whole on the next load, never while another window runs the old one', async () => {
  const one = await version('one', 'one');
  const two = await version('two', 'two');
  const context = await browser.newContext(phone);
  try {
    server.site = one;
    const page = await open(context);
    await offlineReady(page);
    // A second window of the old version (it waits for the store the first one holds).
    const other = await watch(await context.newPage());
    await other.goto(origin);
    assert.equal(await versionOf(other), 'one');

    // The server has the new version. A load finds it and caches it whole, but with two
    // windows open neither is switched over.
    server.site = two;
    await page.reload();
    await firstFrame(page);
    await pageAnswers(page, async () => !!(await navigator.serviceWorker.getRegistration())?.waiting);
    await page.reload();
    await firstFrame(page);
    assert.equal(await versionOf(page), 'one', 'another window still runs the old version');
    assert.deepEqual(await workerState(page), { waiting: true, caches: 2 });

    // Alone, the next load is the new version, every file of it, even offline.
    await other.close();
    goOffline(true);
    await page.reload();
    await firstFrame(page);
    assert.equal(await versionOf(page), 'two');
    assert.deepEqual(await workerState(page), { waiting: false, caches: 1 });
    // The new version says so, once, on the Menu.
    await until(page, 'the Menu', (s) => s.scene === 'Menu');
    await page.waitForFunction(() => Module.twofoldUpdatedSaid === true, null, { timeout: 10000 });
    assert.equal(await page.evaluate(() => document.getElementById('notice').textContent), 'Updated');
    const files = await page.evaluate(async () => {
      const cache = await caches.open((await caches.keys())[0]);
      const listed = (await (await cache.match('offline.json')).json()).files.map((f) => f.name);
      return { listed, page: await (await cache.match('index.html')).text() };
    });
    assert.ok(files.page.includes('<meta name="version" content="two">'));
    assert.ok(files.listed.includes('index.html'), files.listed.join(' '));
    assert.ok(['shell.', 'manifest.', 'icons/'].every((start) => files.listed.some((f) => f.startsWith(start))), files.listed.join(' '));
    assert.ok(['.js', '.wasm', '.data'].every((end) => files.listed.some((f) => f.startsWith('index.') && f.endsWith(end))), files.listed.join(' '));
    await oneMove(await startGame(page) && page);
    await page.reload();
    await firstFrame(page);
    await until(page, 'the Menu', (s) => s.scene === 'Menu');
    await page.waitForTimeout(500);
    assert.notEqual(await page.evaluate(() => Module.twofoldUpdatedSaid), true, '"Updated" is said once');
    assert.deepEqual(page.problems, []);
  } finally {
    goOffline(false);
    server.site = built;
    await context.close();
  }
});

test('a server caught halfway through an update is not cached: the old version goes on', async () => {
  const one = await version('half-one', 'one');
  const two = await version('half-two', 'two');
  // The new list and page, but the old module: not one version.
  await cp(path.join(one, await moduleScript(one)), path.join(two, await moduleScript(two)));
  const context = await browser.newContext(phone);
  try {
    server.site = one;
    const page = await open(context);
    await offlineReady(page);
    server.site = two;
    const outcome = await page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      await r.update().catch(() => {});
      while (r.installing) await new Promise((done) => setTimeout(done, 50));
      return r.waiting ? 'installed' : 'refused';
    });
    assert.equal(outcome, 'refused', 'the mixed version was not cached');
    await page.reload();
    await firstFrame(page);
    assert.equal(await versionOf(page), 'one');
    assert.deepEqual(await workerState(page), { waiting: false, caches: 1 });
  } finally {
    server.site = built;
    await context.close();
  }
});

// How a browser can fail to keep data, each set up before the page's scripts run.
const storageFailures = [
  {
    name: 'no IndexedDB',
    init: () => Object.defineProperty(window, 'indexedDB', { get: () => undefined, configurable: true }),
    notice: /not letting Twofold save/, warning: /no IndexedDB/,
  },
  {
    name: 'storage refused',
    init: () => { IDBFactory.prototype.open = () => { throw new DOMException('The operation is insecure.', 'SecurityError'); }; },
    notice: /not letting Twofold save/, warning: /could not read browser storage: SecurityError/,
  },
  {
    // As an older private window answers: the request is made, then fails.
    name: 'storage refused on opening',
    init: () => {
      IDBFactory.prototype.open = () => {
        const request = { error: new DOMException('A mutation operation was attempted on a database that did not allow mutations.', 'InvalidStateError') };
        setTimeout(() => request.onerror && request.onerror({ target: request, preventDefault() {} }), 10);
        return request;
      };
    },
    notice: /not letting Twofold save/, warning: /could not read browser storage/,
  },
  {
    name: 'storage full',
    init: () => { IDBObjectStore.prototype.put = () => { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); }; },
    notice: /storage is full/, warning: /could not save to browser storage: QuotaExceededError/,
  },
];

for (const failure of storageFailures) {
  test(`${failure.name}: the game starts on a store in memory, plays, and says once on the Menu that scores will not be kept`, async () => {
    const context = await browser.newContext(phone);
    context.touch = true;
    try {
      const page = await open(context, '', failure.init);
      await until(page, 'the Menu', (s) => s.scene === 'Menu');
      await page.waitForFunction(() => Module.twofoldNotice() !== '', null, { timeout: 5000 });
      assert.match(await visibleNotice(page), failure.notice);
      assert.equal(await page.evaluate(() => Module.twofoldStoreKept()), false);
      await page.tap('#notice');  // read, and out of the way
      await page.waitForFunction(() => document.getElementById('notice').classList.contains('gone'), null, { timeout: 1000 });

      await oneMove(await startGame(page) && page);
      await tap(page, 'MenuButton');
      await until(page, 'the in-game menu', (s) => Object.keys(s.buttons).some((k) => k.endsWith('MainMenuButton')));
      await page.waitForTimeout(400);  // it slides in
      await tap(page, 'MainMenuButton');
      await until(page, 'the Menu again', (s) => s.scene === 'Menu');
      await page.waitForTimeout(300);
      assert.equal(await visibleNotice(page), '', 'the notice is said once');
      assert.equal(page.problems.length, 1, page.problems.join('\n'));
      assert.match(page.problems[0], failure.warning);
    } finally {
      await context.close();
    }
  });
}

test('with storage that works there is no notice, and the store is kept', async () => {
  const context = await browser.newContext(phone);
  try {
    const page = await open(context);
    await until(page, 'the Menu', (s) => s.scene === 'Menu');
    await page.waitForFunction(() => Module.twofoldSyncs > 0);
    assert.equal(await page.evaluate(() => Module.twofoldStoreKept()), true);
    assert.equal(await visibleNotice(page), '');
    assert.deepEqual(page.problems, []);
  } finally {
    await context.close();
  }
});

test('two tabs: the second takes the store over after the first saved, and both scores are in the table', async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 } });
  try {
    const first = await open(context, '?seed=3');
    await startGame(first);
    const a = await playToEnd(first);

    // The second tab waits for the store and offers to take it over.
    const second = await watch(await context.newPage());
    await second.goto(`${origin}/?seed=5`);
    await second.waitForFunction(() => !document.getElementById('action').hidden, null, { timeout: 15000 });
    assert.deepEqual(await overlay(second), { shown: true, message: 'Twofold is open in another tab.', button: 'Play here' });
    assert.equal(await second.evaluate(() => window.Module.calledRun || false), false, 'no game runs without the store');
    await second.click('#action');
    await firstFrame(second);
    // The first tab saved, stopped, and started again as a tab that waits for the store.
    const waiting = { shown: true, message: 'Twofold is open in another tab.', button: 'Play here' };
    await first.waitForFunction(() => !document.getElementById('action').hidden, null, { timeout: 15000 });
    assert.deepEqual(await overlay(first), waiting);
    assert.ok(tableOf(await until(second, 'the Menu', (s) => s.scene === 'Menu')).includes(a), 'the first tab\u2019s score came along');

    await startGame(second);
    const b = await playToEnd(second);
    assert.equal(await first.evaluate(() => window.Module.calledRun || false), false, 'no game ran in the first tab meanwhile');
    let table = tableOf(await dump(second));
    assert.ok(table.includes(a) && table.includes(b), `both ${a} and ${b} in ${table}`);

    // And back: the first tab takes over again and finds both.
    await first.click('#action');
    await firstFrame(first);
    table = tableOf(await until(first, 'the Menu', (s) => s.scene === 'Menu'));
    assert.ok(table.includes(a) && table.includes(b), `both ${a} and ${b} in ${table} after taking it back`);
    await second.waitForFunction(() => !document.getElementById('action').hidden, null, { timeout: 15000 });
    assert.deepEqual(await overlay(second), waiting);

    // A tab that waits starts by itself when it is looked at again after the holder closed
    // (headless tabs are all on screen at once, so the test says it was switched to).
    const problems = [...first.problems];
    await first.close();
    // (The closed tab's lock goes a moment after the close returns.)
    for (let i = 0; i < 40 && !(await second.evaluate(() => window.Module.calledRun || false)); ++i) {
      await second.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
      await second.waitForTimeout(250);
    }
    await firstFrame(second);
    table = tableOf(await until(second, 'the Menu', (s) => s.scene === 'Menu'));
    assert.ok(table.includes(a) && table.includes(b), `both ${a} and ${b} in ${table} once the other tab closed`);
    assert.deepEqual([...problems, ...second.problems], []);
  } finally {
    await context.close();
  }
});

test('no WebGL: the software drawing fills the canvas and a tap on a Menu button opens it', async () => {
  const context = await browser.newContext(phone);
  context.touch = true;
  try {
    const page = await open(context, '', () => {
      const plain = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return /webgl/.test(kind) ? null : plain.call(this, kind, ...rest);
      };
    });
    await until(page, 'the Menu', (s) => s.scene === 'Menu');
    const canvas = await page.evaluate(() => ({ w: Module.canvas.width, h: Module.canvas.height, ui: JSON.parse(Module.twofoldButtons()) }));
    assert.deepEqual([canvas.w, canvas.h], [390, 844], 'one drawing pixel per CSS pixel');
    assert.deepEqual([canvas.ui.width, canvas.ui.height], [390, 844], 'the game lays out for what it draws');
    // Drawn all over, to the far corner, not shrunk into the top left.
    const shot = await pixels(context, await page.screenshot());
    const opaque = (fx, fy) => shot.data[(Math.floor(fy * shot.height) * shot.width + Math.floor(fx * shot.width)) * 4 + 3] === 255;
    const painted = (fx, fy) => { const i = (Math.floor(fy * shot.height) * shot.width + Math.floor(fx * shot.width)) * 4; return shot.data[i] + shot.data[i + 1] + shot.data[i + 2] > 60; };
    for (const [fx, fy] of [[0.5, 0.5], [0.9, 0.9], [0.1, 0.95], [0.95, 0.1]]) assert.ok(opaque(fx, fy) && painted(fx, fy), `drawn at ${fx},${fy}`);
    await tap(page, 'HighscoresBtn');
    await until(page, 'the table open', (s) => Object.keys(s.buttons).some((k) => k.endsWith('HighscoreBackBtn')));
    await page.screenshot({ path: path.join(shots, 'phone-no-webgl-table.png') });
    assert.equal(page.problems.length, 1, page.problems.join('\n'));
    assert.match(page.problems[0], /no accelerated drawing/);
  } finally {
    await context.close();
  }
});

const landscape = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

test('landscape phone: the game gets the whole screen, and a swipe that starts at the side moves the board', async () => {
  const context = await browser.newContext(landscape);
  context.touch = true;
  try {
    const page = await open(context, '?seed=9');
    const canvas = await page.evaluate(() => { const r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });
    assert.deepEqual(canvas, [0, 0, 844, 390]);
    let d = await startGame(page);
    await page.waitForTimeout(300);  // the first number grows in
    // From the strip at the left edge, across: the board moves.
    for (const [dx, dy] of [[160, 0], [0, 160], [-160, 0], [0, -160], [160, 0], [0, 160]]) {
      const before = d.board.cells;
      await swipe(page, 12, 195 - dy / 2, dx, dy);
      try {
        d = await until(page, 'a move by a swipe from the side', (s) => !same(s.board.cells, before), 1500);
        break;
      } catch {}
    }
    assert.ok(count(d.board.cells) >= 2, 'a swipe from the side moved the board');
    assert.deepEqual(page.problems, []);
  } finally {
    await context.close();
  }
});

test('landscape phone: the board takes most of the height', async () => {
  const context = await browser.newContext(landscape);
  try {
    const page = await open(context, '?seed=9');
    await startGame(page);
    await page.waitForTimeout(600);  // the first tile grows in
    const png = await page.screenshot({ path: path.join(shots, 'landscape-game.png') });
    const board = await boardRows(context, png);
    assert.ok(board.height >= 0.8 * 390, `the board is ${board.height} of 390 px high (rows ${board.top} to ${board.bottom})`);
  } finally {
    await context.close();
  }
});

// The rows of a screenshot where the board's own colours run across its middle.
async function boardRows(context, png) {
  const shot = await pixels(context, png);
  // The default skin's board and empty-cell colours.
  const colours = [[0x8c, 0x7a, 0x67], [0xed, 0xdc, 0xc6]];
  const near = (i) => colours.some((c) => Math.abs(shot.data[i] - c[0]) + Math.abs(shot.data[i + 1] - c[1]) + Math.abs(shot.data[i + 2] - c[2]) < 24);
  // A row crosses the board where a good part of it has the board's colours.
  const rows = [];
  for (let y = 0; y < shot.height; ++y) {
    let hits = 0;
    for (let x = 0; x < shot.width; ++x) hits += near((y * shot.width + x) * 4);
    if (hits > shot.width * 0.05) rows.push(y);
  }
  // The board is the tallest block of such rows (a shadow elsewhere makes a thin one).
  let best = [-1, -2];
  for (let i = 0, start = 0; i < rows.length; ++i) {
    if (i > 0 && rows[i] !== rows[i - 1] + 1) start = i;
    if (rows[i] - rows[start] > best[1] - best[0]) best = [rows[start], rows[i]];
  }
  const scale = shot.height / 390;
  return { top: best[0] / scale, bottom: best[1] / scale, height: (best[1] - best[0] + 1) / scale };
}

test('loading: one bar with a percentage over every byte before the first frame, the module included', async () => {
  const context = await browser.newContext(phone);
  server.slow = /\.(wasm|data)$/;
  try {
    const page = await watch(await context.newPage());
    await page.addInitScript(() => {
      window.percents = [];
      document.addEventListener('DOMContentLoaded', () => {
        const percent = document.getElementById('percent');
        new MutationObserver(() => percents.push({ at: performance.now(), text: percent.textContent })).observe(percent, { childList: true, characterData: true, subtree: true });
      });
    });
    await page.goto(origin);
    await page.waitForFunction(() => /^[1-9]\d?%$/.test(document.getElementById('percent').textContent), null, { timeout: 30000 });
    await page.screenshot({ path: path.join(shots, 'phone-loading.png') });
    await firstFrame(page, 90000);
    const seen = await page.evaluate(() => {
      const end = (suffix) => performance.getEntriesByType('resource').find((e) => e.name.endsWith(suffix)).responseEnd;
      return { percents, wasmEnd: end('.wasm'), dataEnd: end('.data') };
    });
    const values = seen.percents.map((p) => Number(p.text.replace('%', '')));
    assert.ok(seen.percents.every((p) => /^\d+%$/.test(p.text)), `a percentage: ${seen.percents.map((p) => p.text)}`);
    assert.deepEqual(values, [...values].sort((a, b) => a - b), 'it never goes back');
    assert.equal(values[values.length - 1], 100);
    assert.ok(new Set(values.filter((v) => v > 0 && v < 100)).size >= 10, `it moves along the way: ${values}`);
    // Full only once the last byte of the module and of its data is in.
    const full = seen.percents.find((p) => p.text === '100%').at;
    assert.ok(full >= Math.max(seen.wasmEnd, seen.dataEnd) - 5, `full at ${full} ms, the module in at ${seen.wasmEnd} ms, the data at ${seen.dataEnd} ms`);
    const atWasmHalf = seen.percents.filter((p) => p.at < seen.wasmEnd).map((p) => Number(p.text.replace('%', '')));
    assert.ok(atWasmHalf.length && atWasmHalf[atWasmHalf.length - 1] < 100, 'not full while the module still arrives');
    assert.deepEqual(page.problems, []);
  } finally {
    server.slow = null;
    await context.close();
  }
});

test("a phone's notch and home indicator: the game stays inside the safe area, and a swipe from the strip below reaches it", async () => {
  const context = await browser.newContext(phone);
  context.touch = true;
  try {
    const page = await watch(await context.newPage());
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
    await page.goto(`${origin}/?seed=4`);
    await firstFrame(page);
    const rect = await page.evaluate(() => { const r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });
    assert.deepEqual(rect, [0, 47, 390, 844 - 47 - 34]);
    let d = await startGame(page);
    await page.waitForTimeout(300);  // the first number grows in
    // From the strip under the game, where the home indicator is, upward and across.
    for (const [dx, dy] of [[0, -160], [160, -40], [-160, -40], [0, -160], [160, -40], [-160, -40]]) {
      const before = d.board.cells;
      await swipe(page, 195, 836, dx, dy);
      try {
        d = await until(page, 'a move by a swipe from the bottom strip', (s) => !same(s.board.cells, before), 1500);
        break;
      } catch {}
    }
    assert.ok(count(d.board.cells) >= 2, 'a swipe from the strip moved the board');
    await page.screenshot({ path: path.join(shots, 'phone-safe-area.png') });
    assert.deepEqual(page.problems, []);
  } finally {
    await context.close();
  }
});

// ---- the last screens and the strips beside the canvas ----

// WCAG contrast of two CSS colours ("rgb(r, g, b)" or "#rrggbb").
function contrast(a, b) {
  const rgb = (c) => (c.startsWith('#') ? [1, 3, 5].map((i) => parseInt(c.slice(i, i + 2), 16)) : c.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number));
  const lum = (c) => {
    const [r, g, bl] = rgb(c).map((v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [hi, lo] = [lum(a), lum(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

// The screen over the page: its words, whether the loading bar shows, and the worst contrast of
// its words (against every colour of its backdrop) and of its button.
const lastScreen = (page) => page.evaluate(() => {
  const loading = document.getElementById('loading');
  const shown = (id) => getComputedStyle(document.getElementById(id)).display !== 'none';
  const style = getComputedStyle(loading);
  const backs = [style.backgroundColor, ...(style.backgroundImage.match(/rgba?\([^)]*\)/g) || [])];
  const action = document.getElementById('action');
  const a = getComputedStyle(action);
  return { message: document.getElementById('message').textContent, bar: shown('bar'), percent: shown('percent'),
           ink: getComputedStyle(document.getElementById('message')).color, backs,
           button: action.hidden ? null : { color: a.color, background: a.backgroundColor } };
});
function assertCalm(screen, what) {
  assert.equal(screen.bar, false, `${what}: no loading bar`);
  assert.equal(screen.percent, false, `${what}: no percentage`);
  for (const back of screen.backs) {
    assert.ok(contrast(screen.ink, back) >= 4.5, `${what}: words ${screen.ink} on ${back}: ${contrast(screen.ink, back).toFixed(2)}:1`);
  }
  if (screen.button) {
    const c = contrast(screen.button.color, screen.button.background);
    assert.ok(c >= 4.5, `${what}: button ${screen.button.color} on ${screen.button.background}: ${c.toFixed(2)}:1`);
  }
}

test('quit and the other tab get calm screens of their own, their words and button at 4.5:1 or more', async () => {
  const context = await browser.newContext(phone);
  try {
    const first = await open(context);
    await until(first, 'the Menu', (s) => s.scene === 'Menu');
    const second = await watch(await context.newPage());
    await second.goto(`${origin}/`);
    await second.waitForFunction(() => !document.getElementById('action').hidden, null, { timeout: 15000 });
    const elsewhere = await lastScreen(second);
    assert.equal(elsewhere.message, 'Twofold is open in another tab.');
    assert.ok(elsewhere.button, 'it offers to play here');
    assertCalm(elsewhere, 'the other tab');
    await second.close();

    await first.bringToFront();
    await first.keyboard.press('Escape');
    await first.waitForFunction(() => /Thanks/.test(document.getElementById('message').textContent), null, { timeout: 15000 });
    const thanks = await lastScreen(first);
    assert.equal(thanks.message, 'Thanks for playing. Tap to play again.');
    assertCalm(thanks, 'quit');
    await first.waitForTimeout(400);  // the screen fades in
    await first.screenshot({ path: path.join(shots, 'quit-390x844.png') });
  } finally {
    await context.close();
  }
});

test('the browser bar and the safe-area strips follow the skin: dark beside a dark skin, paper beside the Menu', async () => {
  const context = await browser.newContext(phone);
  try {
    const lightness = (hex) => [1, 3, 5].reduce((s, i) => s + parseInt(hex.slice(i, i + 2), 16), 0) / 3;
    const page = await open(context);
    await until(page, 'the Menu', (s) => s.scene === 'Menu');
    await page.waitForFunction(() => Module.twofoldTheme, null, { timeout: 15000 });
    const paper = await page.evaluate(() => document.querySelector('meta[name="theme-color"]').content);
    assert.ok(lightness(paper) > 200, `the bar beside the Menu is ${paper}`);
    // Nightfall, once its pictures are in (a skin still on its way is another matter): the
    // chooser slides in, and the skin's button is dimmed until then.
    await tap(page, 'NewGameBtn');
    await page.waitForFunction(() => {
      const buttons = JSON.parse(Module.twofoldButtons()).buttons;
      const key = Object.keys(buttons).find((k) => k.endsWith('/2'));
      return key && buttons[key].tappable;
    }, null, { timeout: 30000 });
    await tap(page, '2');
    await until(page, 'the game', (s) => s.scene === 'Game');
    await page.waitForFunction(() => Module.twofoldTheme && [1, 3, 5].reduce((s, i) => s + parseInt(Module.twofoldTheme.slice(i, i + 2), 16), 0) / 3 < 90,
                               null, { timeout: 15000 }).catch(() => {});
    await page.screenshot({ path: path.join(shots, 'theme-dark-390x844.png') });
    const dark = await page.evaluate(() => ({ meta: document.querySelector('meta[name="theme-color"]').content,
                                               page: getComputedStyle(document.body).backgroundColor }));
    assert.ok(lightness(dark.meta) < 90, `the bar beside the dark skin is ${dark.meta}`);
    assert.equal(dark.meta, await page.evaluate(() => Module.twofoldTheme));
    assert.ok(contrast(dark.page, '#fbf4e9') > 3, `the page behind the canvas is ${dark.page}, not the paper`);

  } finally {
    await context.close();
  }
});

test('the browser is asked to keep the store once a game has been finished, and not before', async () => {
  const context = await browser.newContext(phone);
  try {
    await context.addInitScript(() => {
      window.persistAsked = 0;
      if (navigator.storage) {
        navigator.storage.persisted = () => Promise.resolve(false);
        navigator.storage.persist = () => { ++window.persistAsked; return Promise.resolve(true); };
      }
    });
    const page = await open(context, '?seed=3');
    await startGame(page);
    assert.equal(await page.evaluate(() => window.persistAsked), 0, 'not asked before a game is finished');
    await playToEnd(page);
    await page.waitForFunction(() => window.persistAsked === 1, null, { timeout: 10000 });
    assert.equal(await page.evaluate(() => Module.twofoldStorePersisted), true);
    // A returning player with scores is asked at once, and only once.
    await page.reload();
    await firstFrame(page);
    await page.waitForFunction(() => window.persistAsked === 1, null, { timeout: 10000 });
    await page.waitForTimeout(300);
    assert.equal(await page.evaluate(() => window.persistAsked), 1);
  } finally {
    await context.close();
  }
});
