// Remakes web/first_funcs.txt, the functions the module's first part keeps (web/split_module.py),
// and web/first_funcs_lang.txt, what a start in another language runs besides (its page takes a
// first part that keeps both):
// plays the instrumented module the link left (build-web/index.instrumented.wasm) in Chromium
// through the starts a player can have (each of the four shapes, a first and a returning visit,
// a language with its own letters, less motion), each up to its first frame and a few seconds
// of the Menu at every shape, with only the first of the later parts fetched after it (the rest
// comes after the second part). Then: scripts/web, and the browser test.
//   node web/test/first_funcs.mjs
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchChromium, serveSite, site, tap, until } from './page.mjs';

const build = path.resolve(site, '..');
const web = path.resolve(build, '../web');
const instrumented = path.join(build, 'index.instrumented.wasm');
if (!fs.existsSync(instrumented)) throw new Error(`no ${instrumented}: build with scripts/web first`);
const files = JSON.parse(fs.readFileSync(path.join(site, 'files.json')));
const primary = files.files.find((f) => /^index\.[0-9a-f]+\.wasm$/.test(f));

// The site as built, its first part swapped for the instrumented whole module.
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'twofold-first-'));
const copy = path.join(tmp, 'site');
fs.cpSync(site, copy, { recursive: true });
// and the first part a page in another language takes, too.
const primaries = [primary, ...(files.langCode || []).filter((f) => /^index\./.test(f))];
for (const name of primaries) {
  fs.copyFileSync(instrumented, path.join(copy, name));
  for (const ext of ['.br', '.gz']) fs.rmSync(path.join(copy, name + ext), { force: true });
}

const { server, origin } = await serveSite(copy);
const browser = await launchChromium();
const shapes = [[390, 844], [820, 1180], [1280, 720], [844, 390]];
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const tablet = { viewport: { width: 820, height: 1180 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };
const sideways = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const desktop = { viewport: { width: 1280, height: 720 } };
const starts = [
  ['phone', phone, '/', { visits: 2 }],
  ['tablet', tablet, '/', {}],
  ['sideways', sideways, '/', {}],
  ['desktop', desktop, '/', { visits: 2 }],
  // Starts in other languages: their own list.
  ['japanese', phone, '/?language=ja', { other: true }],
  ['russian', desktop, '/?language=ru', { other: true }],
  ['french browser', { ...phone, locale: 'fr-FR' }, '/', { other: true }],
  ['calm', phone, '/', { media: { reducedMotion: 'reduce' } }],
  // The browser test's own starts: a seed, a setting.
  ['seeded', phone, '/?seed=3&set=Animations=0', {}],
  // A game left in progress comes back on the next visit: that start waits for the rest.
  ['resumed', phone, '/', { visits: 2, play: true }],
  // Browser storage refused (a framed page): the store in memory, and its notice.
  ['no lock', phone, '/', { visits: 2, play: true, init: () => { LockManager.prototype.request = () => { throw new TypeError('no locks'); }; } }],
  // No WebGL: SDL draws in software.
  ['software', phone, '/', {
    init: () => {
      const plain = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) { return /webgl/.test(kind) ? null : plain.call(this, kind, ...rest); };
    },
  }],
];
const profiles = [];
const english = [];
for (const [name, options, url, how] of starts) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  if (how.media) await page.emulateMedia(how.media);
  if (how.init) await page.addInitScript(how.init);
  let up = false;
  // Of what comes after the first frame only what a game opens at once comes, as it does beside
  // the second part; the rest is fetched once that is in, and so never comes here.
  await page.route('**/*', (route) => (up && !/\/soon\./.test(route.request().url()) ? undefined : route.continue()));
  for (let visit = 0; visit < (how.visits || 1); ++visit) {
    up = false;
    await page.goto(origin + url);
    await page.waitForFunction(() => window.Module && Module.times && Module.times.sinceNavigation > 0, null, { timeout: 120000 });
    up = true;
    const ask = () => page.evaluate(() => { Module.twofoldDump(); Module.twofoldButtons(); });
    await ask();
    for (const [width, height] of shapes) {
      await page.setViewportSize({ width, height });
      await page.waitForTimeout(500);
      await ask();
    }
    await page.setViewportSize(options.viewport);
    await page.waitForTimeout(2000);
    await ask();
    if (how.play && visit === 0) {
      // One move into a game, to be resumed by the next visit.
      await tap(page, 'SmallBtn');
      await tap(page, 'PlayClassicBtn');
      await until(page, 'a game', (d) => d && d.board, 20000);
      for (const key of ['ArrowUp', 'ArrowLeft', 'ArrowDown', 'ArrowRight']) await page.keyboard.press(key);
      await page.waitForTimeout(1500);
    }
  }
  const bytes = await page.evaluate(() => {
    const size = 1 << 20, at = HEAPU8.length - size;  // the top of memory, unused this early
    const n = Module.asm.__write_profile(at, size);
    return Array.from(HEAPU8.subarray(at, at + n));
  });
  const file = path.join(tmp, name + '.prof');
  fs.writeFileSync(file, Buffer.from(bytes));
  profiles.push(file);
  if (!how.other) english.push(file);
  await context.close();
}
await browser.close();
server.kill();

const features = ['--enable-exception-handling', '--enable-bulk-memory', '--enable-mutable-globals', '--enable-sign-ext'];
const orig = path.join(build, 'index.wasm.orig');
const all = new Set(execFileSync('python3', [path.join(web, 'split_module.py'), 'names', build], { maxBuffer: 64 << 20 }).toString().split('\n'));
// The hashes of the functions a set of profiles ran.
function ran(files, tag) {
  const merged = path.join(tmp, tag + '.prof');
  execFileSync('wasm-split', ['--merge-profiles', ...files, '-o', merged, ...features]);
  execFileSync('wasm-split', ['--split', orig, '--profile=' + merged, '-o1', path.join(tmp, tag + '-a.wasm'), '-o2', path.join(tmp, tag + '-b.wasm'), '--symbolmap', ...features]);
  const kept = fs.readFileSync(path.join(tmp, tag + '-a.wasm.symbols'), 'utf8').split('\n').map((l) => l.slice(l.indexOf(':') + 1)).filter((n) => all.has(n) && n);
  fs.writeFileSync(path.join(tmp, tag + '.txt'), kept.join('\n') + '\n');
  const hashes = execFileSync('python3', [path.join(web, 'split_module.py'), 'hash', path.join(tmp, tag + '.txt')]).toString();
  return hashes.split('\n').filter((h) => h);
}
const inEnglish = ran(english, 'english');
const known = new Set(inEnglish);
const besides = ran(profiles, 'all').filter((h) => !known.has(h));
const how = '# Made by web/test/first_funcs.mjs: run it again when the browser test says code was needed before it came.\n';
fs.writeFileSync(path.join(web, 'first_funcs.txt'),
  '# The functions the Menu\'s first frames run, by a hash of each name (web/split_module.py).\n' + how + inEnglish.join('\n') + '\n');
fs.writeFileSync(path.join(web, 'first_funcs_lang.txt'),
  '# What a start in another language than English runs besides (web/split_module.py --others).\n' + how + besides.join('\n') + '\n');
fs.rmSync(tmp, { recursive: true, force: true });
console.log(`first_funcs: ${inEnglish.length} functions kept of ${all.size - 1}, and ${besides.length} more in another language`);
