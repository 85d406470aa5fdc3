// Letters beyond Latin in the page: a Japanese browser fetches the Japanese font (cut to its
// catalogue) before the first frame and draws no letter as a box; an English one fetches no
// language's font, only the languages' own names after its first frame; a page asked for
// Chinese fetches the Chinese font alone.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { usePage, origin, browser, until, tap } from './page.mjs';

usePage();

const languageFont = /^\/(NotoSansCJK-Bold|Manrope-ExtraBold)-(ja|zh_CN|ko|ru)\.[0-9a-f]+\.(otf|ttf)$/;
const namesFont = /^\/(NotoSansCJK-Bold|Manrope-ExtraBold)-names\.[0-9a-f]+\.(otf|ttf)$/;

async function open(context, query = '') {
  const page = await context.newPage();
  const fetched = [];
  const events = [];  // in order: 'asked <path>' and 'in <path>'
  page.on('request', (r) => {
    fetched.push(new URL(r.url()).pathname);
    events.push('asked ' + new URL(r.url()).pathname);
  });
  page.on('requestfinished', (r) => events.push('in ' + new URL(r.url()).pathname));
  const said = [];
  page.on('console', (m) => said.push(m.text()));
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(origin + '/' + query);
  await until(page, 'the Menu', (s) => s && s.scene === 'Menu', 30000);
  return { page, fetched, events, said, errors };
}
const boxes = (said) => said.filter((line) => /no font has/.test(line));

test('a Japanese browser fetches the Japanese font with the module and draws no box', async () => {
  const context = await browser.newContext({ locale: 'ja-JP' });
  const { page, fetched, said, errors } = await open(context);
  assert.deepEqual(fetched.filter((f) => languageFont.test(f)).map((f) => f.split('.')[0]), ['/NotoSansCJK-Bold-ja']);
  // Options and its language list: Japanese words, every language in its own name.
  await tap(page, 'OptionsBtn');
  await until(page, 'Options', (s) => s.scene === 'OptionsScene');
  await tap(page, 'LanguageBtn');
  await until(page, 'the language list', (s) => Object.keys(s.labels).some((k) => /Language_ja/.test(k)));
  await page.waitForTimeout(500);
  assert.deepEqual(boxes(said), []);
  assert.deepEqual(errors, []);
  await context.close();
});

test('an English browser fetches no language font before or after its first frame', async () => {
  const context = await browser.newContext({ locale: 'en-GB' });
  const { page, fetched, events, said, errors } = await open(context);
  await tap(page, 'OptionsBtn');
  await until(page, 'Options', (s) => s.scene === 'OptionsScene');
  await until(page, 'the names font', () => fetched.some((f) => namesFont.test(f)), 10000);
  await page.waitForTimeout(500);
  assert.deepEqual(fetched.filter((f) => languageFont.test(f)), []);
  // Asked for once the first frame is up, so after the Menu's data is in.
  const dataIn = events.findIndex((e) => /^in \/index\.[0-9a-f]+\.data$/.test(e));
  const namesAsked = events.findIndex((e) => e.startsWith('asked ') && namesFont.test(e.slice(6)));
  assert.ok(dataIn >= 0 && namesAsked > dataIn, `the names come after the first frame: ${events.join(', ')}`);
  assert.deepEqual(boxes(said), []);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a page asked for Chinese fetches the Chinese font alone and draws no box', async () => {
  const context = await browser.newContext({ locale: 'en-US' });
  const { page, fetched, said, errors } = await open(context, '?language=zh_CN');
  const d = await until(page, 'Chinese words', (s) => Object.values(s.labels).some((t) => /[\u4e00-\u9fff]/.test(t)));
  assert.ok(d);
  await page.waitForTimeout(500);
  assert.deepEqual(fetched.filter((f) => languageFont.test(f)).map((f) => f.split('.')[0]), ['/NotoSansCJK-Bold-zh_CN']);
  assert.deepEqual(boxes(said), []);
  assert.deepEqual(errors, []);
  await context.close();
});
