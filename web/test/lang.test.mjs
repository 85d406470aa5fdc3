// The page in the player's language: a Japanese browser gets Japanese screens and fetches the
// Japanese catalogue alone; an English one fetches none; a choice in Options fetches its own and
// applies at once, and the next visit starts in it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { usePage, origin, browser, until, tap } from './page.mjs';

usePage();

const label = (d, name) => {
  const key = Object.keys(d.labels).find((k) => k === name || k.endsWith('/' + name));
  return key ? d.labels[key] : undefined;
};

async function open(context, query = '', { block } = {}) {
  const page = await context.newPage();
  if (block) await page.route(block, (route) => route.abort());
  const fetched = [];
  page.on('request', (r) => fetched.push(new URL(r.url()).pathname));
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  // A call into code the first part left out ("code needed before it came") is an error here,
  // as is any other warning but the one a blocked file makes.
  const said = [];
  page.on('console', (m) => {
    said.push(m.text());
    if (m.type() === 'warning' && !block) errors.push(m.text());
  });
  await page.goto(origin + '/' + query);
  await page.waitForFunction(() => window.Module && Module.calledRun, null, { timeout: 30000 });
  const d = await until(page, 'the Menu', (s) => s && s.scene === 'Menu', 30000);
  return { page, fetched, errors, said, d };
}
const catalogues = (fetched) => fetched.filter((f) => /^\/lang-/.test(f));
// The module's parts a page fetched, by kind: index.wasm, later.lang.wasm ...
const code = (fetched) => [...new Set(fetched.filter((f) => /\.wasm$/.test(f)).map((f) => f.slice(1).replace(/\.[0-9a-f]{12}\./, '.')))].sort();

test('a Japanese browser gets Japanese screens and only the Japanese catalogue', async () => {
  const context = await browser.newContext({ locale: 'ja-JP' });
  const { page, fetched, errors, d } = await open(context);
  assert.deepEqual(catalogues(fetched).map((f) => f.split('.')[0]), ['/lang-ja']);
  // The module made for other languages than English, none of the English one.
  await page.waitForFunction(() => Module.twofoldFetchCode && Module.twofoldFetchCode(), null, { timeout: 20000 });
  assert.deepEqual(code(fetched), ['index.lang.wasm', 'later.lang.wasm']);
  const play = label(d, 'PlayClassicBtnLabel');
  assert.ok(play && play !== 'Play classic' && /[\u3040-\u30ff\u4e00-\u9fff]/.test(play), `the Menu's words: ${play}`);
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'ja');
  // The screen reader's mirror names the screen in Japanese, and the install dialog's words
  // come from a manifest in Japanese.
  await page.waitForFunction(() => document.querySelector('#mirror h2')?.textContent === 'メニュー', null, { timeout: 10000 });
  const manifest = await page.evaluate(() => document.querySelector('link[rel="manifest"]').getAttribute('href'));
  assert.match(manifest, /^manifest-ja\./);
  const m = await page.evaluate((href) => fetch(href).then((r) => r.json()), manifest);
  assert.ok(/[\u3040-\u30ff\u4e00-\u9fff]/.test(m.description), m.description);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a page asked for Russian starts in Russian on the module made for other languages, with nothing of it called before it came', async () => {
  const context = await browser.newContext({ locale: 'en-US', viewport: { width: 1280, height: 720 } });
  const { page, fetched, errors, d } = await open(context, '?language=ru');
  assert.ok(/[\u0400-\u04ff]/.test(label(d, 'PlayClassicBtnLabel') || ''), label(d, 'PlayClassicBtnLabel'));
  await page.waitForFunction(() => Module.twofoldFetchCode && Module.twofoldFetchCode(), null, { timeout: 20000 });
  assert.deepEqual(code(fetched), ['index.lang.wasm', 'later.lang.wasm']);
  assert.deepEqual(errors, []);
  await context.close();
});

test('an English browser fetches no catalogue', async () => {
  const context = await browser.newContext({ locale: 'en-GB' });
  const { page, fetched, errors, d } = await open(context);
  assert.deepEqual(catalogues(fetched), []);
  await page.waitForFunction(() => Module.twofoldFetchCode && Module.twofoldFetchCode(), null, { timeout: 20000 });
  assert.deepEqual(code(fetched), ['index.wasm', 'later.wasm']);
  assert.equal(label(d, 'PlayClassicBtnLabel'), 'Play classic');
  assert.match(await page.evaluate(() => document.querySelector('link[rel="manifest"]').getAttribute('href')), /^manifest\./);
  assert.deepEqual(errors, []);
  await context.close();
});

test('offline, a Japanese page takes the English module and still starts in Japanese', async () => {
  // The offline list keeps the English module alone: the other languages' one does not come.
  const context = await browser.newContext({ locale: 'ja-JP' });
  const { page, fetched, errors, said, d } = await open(context, '', { block: /\/index\.lang\./ });
  assert.ok(/[\u3040-\u30ff\u4e00-\u9fff]/.test(label(d, 'PlayClassicBtnLabel') || ''), label(d, 'PlayClassicBtnLabel'));
  assert.deepEqual(code(fetched), ['index.lang.wasm', 'index.wasm', 'later.wasm']);
  // Main waited for the second part: nothing of it was called before it came.
  assert.ok(said.some((t) => /the module for ja did not come/.test(t)), said.join('\n'));
  assert.ok(!said.some((t) => /code needed before it came/.test(t)), said.join('\n'));
  assert.deepEqual(errors, []);
  await context.close();
});

test('a language chosen in Options is fetched, applied at once and kept for the next visit', async () => {
  const context = await browser.newContext({ locale: 'en-US' });
  const first = await open(context);
  await tap(first.page, 'OptionsBtn');
  await until(first.page, 'Options', (s) => s && s.scene === 'OptionsScene');
  await tap(first.page, 'LanguageBtn');
  await until(first.page, 'the languages', (s) => s && Object.keys(s.buttons).some((k) => k.endsWith('/Language_de')));
  await tap(first.page, 'Language_de');
  const d = await until(first.page, 'German words', (s) => /^Sprache/.test(label(s, 'LanguageBtnLabel') || ''), 15000);
  assert.equal(d.prefs.Language, 'de');
  assert.deepEqual(catalogues(first.fetched).map((f) => f.split('.')[0]), ['/lang-de']);
  assert.equal(await first.page.evaluate(() => document.documentElement.lang), 'de');
  await first.page.close();
  const again = await open(context);
  assert.deepEqual(catalogues(again.fetched).map((f) => f.split('.')[0]), ['/lang-de'], 'fetched with the module');
  assert.notEqual(label(again.d, 'PlayClassicBtnLabel'), 'Play classic');
  assert.deepEqual([...first.errors, ...again.errors], []);
  await context.close();
});

// Bytes as sent (gzip, over plain HTTP) for the first frame, in English and in Japanese, beside
// the floor page (one picture and one text on the same libraries): a language costs its
// catalogue and nothing else.
async function sentBeforeFirstFrame(locale, url) {
  const context = await browser.newContext({ locale });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  const requests = new Map();
  let firstFrame = false;
  cdp.on('Network.responseReceived', (e) => requests.set(e.requestId, { file: new URL(e.response.url).pathname, bytes: 0, before: !firstFrame }));
  cdp.on('Network.loadingFinished', (e) => { const r = requests.get(e.requestId); if (r) r.bytes = e.encodedDataLength; });
  await page.goto(origin + url);
  await page.waitForFunction(() => window.Module && Module.times && Module.times.sinceNavigation > 0, null, { timeout: 60000 });
  firstFrame = true;
  await page.waitForTimeout(300);
  // On a line this fast the later parts (sounds, other skins) may land before the first frame
  // too; they are not what it waits for, so they are left out, as scripts/web does.
  const list = [...requests.values()].filter((r) => r.before && !/^\/(later|sounds)\./.test(r.file));
  await context.close();
  return { bytes: list.reduce((a, r) => a + r.bytes, 0), files: list.map((r) => r.file) };
}

test('figures: bytes sent before the first frame in English and in Japanese', async () => {
  const en = await sentBeforeFirstFrame('en-US', '/');
  const ja = await sentBeforeFirstFrame('ja-JP', '/');
  const floor = await sentBeforeFirstFrame('en-US', '/floor/floor.html');
  assert.ok(!en.files.some((f) => f.startsWith('/lang-')), en.files.join(' '));
  assert.ok(ja.files.some((f) => f.startsWith('/lang-ja.')), ja.files.join(' '));
  const kb = (b) => (b / 1000).toFixed(1) + ' kB';
  console.log(`web: sent before the first frame: English ${kb(en.bytes)}, floor ${kb(floor.bytes)}, ratio ${(en.bytes / floor.bytes).toFixed(2)}x; ` +
    `Japanese ${kb(ja.bytes)}, ${kb(ja.bytes - en.bytes)} more than English (goal: at most 120 kB more)`);
  assert.ok(ja.bytes - en.bytes <= 120000);
});
