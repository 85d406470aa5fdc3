// The page in the player's language: a Japanese browser gets Japanese screens and fetches the
// Japanese catalogue alone; an English one fetches none; a choice in Options fetches its own and
// applies at once, and the next visit starts in it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serveSite, launchChromium, until, tap } from './page.mjs';

let server;
let origin;
let browser;
before(async () => {
  ({ server, origin } = await serveSite());
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  server?.kill();
});

const label = (d, name) => {
  const key = Object.keys(d.labels).find((k) => k === name || k.endsWith('/' + name));
  return key ? d.labels[key] : undefined;
};

async function open(context, query = '') {
  const page = await context.newPage();
  const fetched = [];
  page.on('request', (r) => fetched.push(new URL(r.url()).pathname));
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(origin + '/' + query);
  const d = await until(page, 'the Menu', (s) => s && s.scene === 'Menu', 30000);
  return { page, fetched, errors, d };
}
const catalogues = (fetched) => fetched.filter((f) => /^\/lang-/.test(f));

test('a Japanese browser gets Japanese screens and only the Japanese catalogue', async () => {
  const context = await browser.newContext({ locale: 'ja-JP' });
  const { page, fetched, errors, d } = await open(context);
  assert.deepEqual(catalogues(fetched).map((f) => f.split('.')[0]), ['/lang-ja']);
  const play = label(d, 'PlayClassicBtnLabel');
  assert.ok(play && play !== 'Play classic' && /[\u3040-\u30ff\u4e00-\u9fff]/.test(play), `the Menu's words: ${play}`);
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'ja');
  assert.deepEqual(errors, []);
  await context.close();
});

test('an English browser fetches no catalogue', async () => {
  const context = await browser.newContext({ locale: 'en-GB' });
  const { fetched, errors, d } = await open(context);
  assert.deepEqual(catalogues(fetched), []);
  assert.equal(label(d, 'PlayClassicBtnLabel'), 'Play classic');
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
