// The browser's quiet failures, one row each: a page saves a game in progress, the fault
// strikes on the next load, the game is played on, and a reload without the fault must find
// every value the page said it kept (or, where the page said scores would not be kept, the
// values from before the fault). Served by web/serve.py, whose security headers get a test of
// their own at the end.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { usePage, origin, browser, dump, until, tap, buttonAt } from './page.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(here, '../../build-web/site');

usePage();

// ---- the page ----

// Script errors, policy violations and console warnings, which every row accounts for.
async function watched(context) {
  const page = await context.newPage();
  page.problems = [];
  page.on('pageerror', (e) => page.problems.push(`error: ${e}`));
  page.on('console', (m) => {
    if (/ScriptProcessorNode is deprecated/.test(m.text())) return;  // the browser's, about SDL's sound
    if (m.type() === 'warning' || m.type() === 'error') page.problems.push(`${m.type()}: ${m.text()}`);
  });
  await page.addInitScript(() => {
    document.addEventListener('securitypolicyviolation', (e) => console.error(`blocked by the policy: ${e.violatedDirective} ${e.blockedURI}`));
  });
  return page;
}

const started = (page) => page.waitForFunction(() => window.Module && Module.times && Module.times.firstFrame > 0, null, { timeout: 30000 });
const atMenu = async (page) => (await until(page, 'the Menu', (s) => s.scene === 'Menu', 15000)).prefs;
const idle = (page) => page.waitForFunction(() => Module.twofoldSyncIdle(), null, { timeout: 15000 });
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

async function startGame(page) {
  await tap(page, 'SmallBtn');
  await tap(page, 'PlayClassicBtn');
  return until(page, 'a 4x4 game', (s) => s.board && s.board.size === 4 && s.board.cells.flat().some((v) => v));
}

// Arrow keys until the board changes; the store has the move once the page is idle again.
async function oneMove(page) {
  const cells = (await dump(page)).board.cells;
  for (const key of ['ArrowUp', 'ArrowLeft', 'ArrowDown', 'ArrowRight']) {
    await page.keyboard.press(key);
    try {
      await until(page, `a move by ${key}`, (s) => s.board && !same(s.board.cells, cells), 1500);
    } catch {
      continue;
    }
    await page.waitForTimeout(100);  // the frames that stored it have asked for the save
    await idle(page);
    return (await dump(page)).prefs;
  }
  throw new Error('no arrow key moved the board');
}

async function toMenu(page) {
  await tap(page, 'MenuButton');
  await until(page, 'the in-game menu', (s) => Object.keys(s.buttons).some((k) => k.endsWith('MainMenuButton')));
  await page.waitForTimeout(400);  // it slides in
  await tap(page, 'MainMenuButton');
  return atMenu(page);
}

// Whether every file of the data folder is in IndexedDB as it is in memory.
const inStorage = (page) => page.evaluate(() => new Promise((resolve) => {
  const open = indexedDB.open('/data');
  open.onsuccess = () => {
    const all = {};
    const t = open.result.transaction(['FILE_DATA']);
    t.objectStore('FILE_DATA').openCursor().onsuccess = (e) => {
      const c = e.target.result;
      if (c) {
        all[c.key] = c.value;
        return c.continue();
      }
      open.result.close();
      const names = FS.readdir('/data').filter((n) => n !== '.' && n !== '..');
      const differ = names.filter((n) => {
        const r = all['/data/' + n];
        const mine = FS.readFile('/data/' + n);
        if (!r || !ArrayBuffer.isView(r.contents) || r.contents.byteLength !== mine.length) return true;
        const theirs = new Uint8Array(r.contents.buffer, r.contents.byteOffset, r.contents.byteLength);
        return mine.some((b, i) => b !== theirs[i]);
      });
      resolve(differ.length ? `not as in memory: ${differ.join(', ')}` : 'same');
    };
  };
  open.onerror = () => resolve(`no database: ${open.error}`);
}));

const setAside = (page) => page.evaluate(() => new Promise((resolve) => {
  const open = indexedDB.open('twofold-set-aside');
  open.onsuccess = () => {
    const d = open.result;
    if (!d.objectStoreNames.contains('records')) return resolve([]);
    const get = d.transaction(['records']).objectStore('records').getAll();
    get.onsuccess = () => resolve(get.result.map((r) => `${r.key}: ${r.why}`));
  };
  open.onerror = () => resolve([]);
}));

// ---- the faults ----

// Each `fault` runs before the page's own scripts on the load after the game was saved, only
// while the tab's session says so; a write fault refuses writes for `refuse` ms from the move
// played under it (and counts them, so a row cannot pass without one). `seen`: the saved values are there on that load. `kept`: what a
// reload finds, the values after the move played under the fault, or those from before it.
const DB = () => new Promise((resolve) => { const o = indexedDB.open('/data'); o.onsuccess = () => resolve(o.result); });
const faults = [
  {
    name: 'the Web Lock refused with a SecurityError (a page framed by another site)',
    fault: () => { LockManager.prototype.request = () => Promise.reject(new DOMException('The operation is insecure.', 'SecurityError')); },
    seen: true, notice: /not letting Twofold save/, saves: false, kept: 'before',
    warnings: [/refused the lock on browser storage \(SecurityError\)/],
  },
  {
    name: 'the Web Lock refused at once (the request throws)',
    fault: () => { LockManager.prototype.request = () => { throw new TypeError('no locks in this page'); }; },
    seen: true, notice: /not letting Twofold save/, saves: false, kept: 'before',
    warnings: [/refused the lock on browser storage \(TypeError\)/],
  },
  {
    // As a write the browser refuses answers: the request fails, the transaction goes on.
    name: 'every write of the write-ahead log refused',
    fault: () => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (value, key) {
        if (!(performance.now() < window.refusing) || !/-wal$/.test(key)) return put.call(this, value, key);
        window.refused = (window.refused || 0) + 1;
        return this.add(value, key);  // the key is there already: a ConstraintError, later
      };
    },
    refuse: Infinity, seen: true, notice: /not letting Twofold save/, saves: false, kept: 'before',
    warnings: [/could not save to browser storage: ConstraintError/],
  },
  {
    name: 'the write-ahead log refused for a second, then taken',
    fault: () => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (value, key) {
        if (!(performance.now() < window.refusing) || !/-wal$/.test(key)) return put.call(this, value, key);
        window.refused = (window.refused || 0) + 1;
        return this.add(value, key);
      };
    },
    refuse: 1000, seen: true, notice: null, saves: true, kept: 'after', warnings: [],
  },
  {
    // As a disk that fills up mid-game answers: the whole transaction is aborted.
    name: 'every save aborted mid-game',
    fault: () => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (value, key) {
        const request = put.call(this, value, key);
        if (performance.now() < window.refusing) {
          window.refused = (window.refused || 0) + 1;
          this.transaction.abort();
        }
        return request;
      };
    },
    refuse: Infinity, seen: true, notice: /not letting Twofold save/, saves: false, kept: 'before',
    warnings: [/could not save to browser storage: AbortError/],
  },
  {
    name: 'the store file\u2019s record has no contents',
    fault: `(${DB})().then((db) => { const s = db.transaction(['FILE_DATA'], 'readwrite').objectStore('FILE_DATA');
      s.get('/data/prefs.sqlite').onsuccess = (e) => s.put({ ...e.target.result, contents: null }, '/data/prefs.sqlite'); });`,
    seen: false, notice: /damaged/, saves: true, kept: 'after', aside: ['/data/prefs.sqlite: no contents'],
    warnings: [/set aside a damaged saved record, \/data\/prefs\.sqlite: no contents/],
  },
  {
    name: 'the store file\u2019s record says it is a folder',
    fault: `(${DB})().then((db) => { const s = db.transaction(['FILE_DATA'], 'readwrite').objectStore('FILE_DATA');
      s.get('/data/prefs.sqlite').onsuccess = (e) => s.put({ ...e.target.result, mode: 16877 }, '/data/prefs.sqlite'); });`,
    seen: true, notice: null, saves: true, kept: 'after',
    warnings: [/repaired a saved record, \/data\/prefs\.sqlite: it said folder/],
  },
  {
    name: 'the write-ahead log\u2019s record has a text for its time',
    fault: `(${DB})().then((db) => { const s = db.transaction(['FILE_DATA'], 'readwrite').objectStore('FILE_DATA');
      s.get('/data/prefs.sqlite-wal').onsuccess = (e) => s.put({ ...e.target.result, timestamp: 'yesterday' }, '/data/prefs.sqlite-wal'); });`,
    seen: true, notice: null, saves: true, kept: 'after',
    warnings: [/repaired a saved record, \/data\/prefs\.sqlite-wal: its time was "yesterday"/],
  },
  {
    name: 'the write-ahead log\u2019s record is a bare text',
    fault: `(${DB})().then((db) => db.transaction(['FILE_DATA'], 'readwrite').objectStore('FILE_DATA').put('garbage', '/data/prefs.sqlite-wal'));`,
    seen: false, notice: /damaged/, saves: true, kept: 'after', aside: ['/data/prefs.sqlite-wal: not a record'],
    warnings: [/set aside a damaged saved record, \/data\/prefs\.sqlite-wal: not a record/],
  },
];

// Every problem is one the row expects, and each expected one came.
function accountFor(problems, expected, when) {
  for (const p of problems) assert.ok(expected.some((w) => w.test(p)), `${when}: unexpected ${p}`);
  for (const w of expected) assert.ok(problems.some((p) => w.test(p)), `${when}: no ${w} in ${JSON.stringify(problems)}`);
}

for (const f of faults) {
  test(`${f.name}: the game starts and plays, and a reload finds what the page said it kept`, async () => {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 } });
    try {
      const page = await watched(context);
      const script = typeof f.fault === 'function' ? `(${f.fault})()` : f.fault;
      await page.addInitScript({ content: `if (sessionStorage.getItem('twofold-fault')) { ${script} }` });

      // A game in progress, saved.
      await page.goto(`${origin}/?seed=7`);
      await started(page);
      await atMenu(page);
      await startGame(page);
      await oneMove(page);
      const beforeFault = await oneMove(page);
      assert.equal(await inStorage(page), 'same');
      assert.deepEqual(page.problems, []);

      // The fault, and the game played on through it.
      await page.evaluate(() => sessionStorage.setItem('twofold-fault', 'on'));
      await page.reload();
      await started(page);
      const seen = await atMenu(page);
      if (f.seen) assert.deepEqual(seen, beforeFault, 'the saved values are there');
      if (await page.evaluate(() => Module.twofoldNotice() !== '')) {
        await page.click('#notice');  // read, and out of the way
        await page.waitForSelector('#notice.gone', { state: 'attached', timeout: 1000 });
      }
      await startGame(page);
      await page.evaluate((ms) => { window.refusing = performance.now() + ms; }, f.refuse === Infinity ? 1e9 : f.refuse || 0);
      const afterFault = await oneMove(page);
      if (f.refuse) assert.ok(await page.evaluate(() => window.refused > 0), 'a write was refused');
      if (f.saves) assert.equal(await inStorage(page), 'same', 'what the page keeps is in IndexedDB');
      await toMenu(page);
      if (f.notice) {
        await page.waitForFunction(() => Module.twofoldNotice() !== '', null, { timeout: 10000 });
        assert.match(await page.evaluate(() => Module.twofoldNotice()), f.notice);
      } else {
        await page.waitForTimeout(300);
        assert.equal(await page.evaluate(() => Module.twofoldNotice()), '', 'no notice');
      }
      await idle(page);
      assert.equal(await page.evaluate(() => Module.twofoldStoreKept()), f.saves, 'the page says whether it keeps the store');
      accountFor(page.problems, f.warnings, 'under the fault');
      if (f.aside) assert.deepEqual(await setAside(page), f.aside, 'the damaged records are kept aside');

      // Without the fault: what was kept is there, and the store is kept again.
      await page.evaluate(() => sessionStorage.removeItem('twofold-fault'));
      page.problems = [];
      await page.reload();
      await started(page);
      const back = await atMenu(page);
      assert.deepEqual(back, f.kept === 'after' ? afterFault : beforeFault, f.kept === 'after' ? 'the move played under the fault was kept' : 'the values from before the fault');
      await page.waitForFunction(() => Module.twofoldSyncs > 0 && Module.twofoldSyncIdle(), null, { timeout: 10000 });
      assert.equal(await page.evaluate(() => Module.twofoldStoreKept()), true);
      assert.equal(await page.evaluate(() => Module.twofoldNotice()), '');
      assert.deepEqual(page.problems, []);
    } finally {
      await context.close();
    }
  });
}

// Another page's save can land between two of this page's own: the last one of the page this
// one reloaded, or of a tab that lost the lock while its save was on its way. Here an older save
// of the same game lands once the store's file has changed since it (a checkpoint moved the
// write-ahead log into it): the page's next save must leave a store file and a write-ahead log
// that belong together, or a reload pairs this log with that older file and the game is gone.
test('an older save landing between two of the page\u2019s own: the next save leaves a pair that loads, with every move', async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 } });
  try {
    const page = await watched(context);
    await page.goto(`${origin}/?seed=7`);
    await started(page);
    await atMenu(page);
    await startGame(page);
    await oneMove(page);
    // The pair as it was saved then, kept in the page.
    await page.evaluate(`(${DB})().then((db) => new Promise((resolve) => {
      const s = db.transaction(['FILE_DATA']).objectStore('FILE_DATA');
      const keys = s.getAllKeys();
      const values = s.getAll();
      values.onsuccess = () => { window.olderSave = keys.result.map((k, i) => [k, values.result[i]]); db.close(); resolve(); };
    }))`);
    const fileChanged = () => page.evaluate(() => {
      const older = new Map(window.olderSave).get('/data/prefs.sqlite').contents;
      const now = FS.readFile('/data/prefs.sqlite');
      return now.length !== older.length || now.some((b, i) => b !== older[i]);
    });
    for (let moves = 0; !(await fileChanged()); ++moves) {
      assert.ok(moves < 40, 'no checkpoint within 40 moves');
      await oneMove(page);
    }
    // It lands now, and a move is saved that leaves the store's file as it was (one that
    // checkpoints again changes both files, and is played again).
    const land = `(${DB})().then((db) => new Promise((resolve) => {
      const t = db.transaction(['FILE_DATA'], 'readwrite');
      for (const [key, value] of window.olderSave) t.objectStore('FILE_DATA').put(value, key);
      t.oncomplete = () => { db.close(); resolve(); };
    }))`;
    const file = () => page.evaluate(() => Array.from(FS.readFile('/data/prefs.sqlite')).join());
    let last;
    for (let tries = 0; ; ++tries) {
      assert.ok(tries < 5, 'every move checkpointed');
      await page.evaluate(land);
      const before = await file();
      last = await oneMove(page);
      if ((await file()) === before) break;
    }
    assert.equal(await inStorage(page), 'same', 'IndexedDB holds the page\u2019s own store file and log');
    await page.reload();
    await started(page);
    assert.deepEqual(await atMenu(page), last, 'the last move is there after a reload');
    assert.deepEqual(page.problems, []);
  } finally {
    await context.close();
  }
});

// The real thing, on a host that lets other sites frame the game: a third-party frame gets a
// SecurityError for the lock (and no IndexedDB), and must still start, with the notice.
test('framed by another site on a host that allows it: the game starts on a store in memory and says so', async () => {
  const plain = spawn('python3', ['-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', site], { stdio: ['ignore', 'pipe', 'ignore'] });
  const inner = await new Promise((resolve) => plain.stdout.on('data', (d) => {
    const m = /port (\d+)/.exec(String(d));
    if (m) resolve(`http://127.0.0.1:${m[1]}`);
  }));
  const framer = createServer((req, res) => res.writeHead(200, { 'Content-Type': 'text/html' }).end(`<iframe src="${inner}/" width="390" height="700"></iframe>`));
  await new Promise((resolve) => framer.listen(0, 'localhost', resolve));
  const context = await browser.newContext({ viewport: { width: 420, height: 760 } });
  try {
    const outer = await context.newPage();
    await outer.goto(`http://localhost:${framer.address().port}/`);
    const frame = outer.frames().find((fr) => fr !== outer.mainFrame());
    await frame.waitForFunction(() => window.Module && Module.times && Module.times.firstFrame > 0, null, { timeout: 30000 });
    await until(frame, 'the Menu', (s) => s.scene === 'Menu');
    await frame.waitForFunction(() => Module.twofoldNotice() !== '', null, { timeout: 5000 });
    assert.match(await frame.evaluate(() => Module.twofoldNotice()), /not letting Twofold save/);
    const at = await (await frame.frameElement()).evaluate((el) => ({ x: el.getBoundingClientRect().left + el.clientLeft, y: el.getBoundingClientRect().top + el.clientTop }));
    const play = await buttonAt(frame, 'PlayClassicBtn');
    await outer.mouse.click(at.x + play.x, at.y + play.y);
    await until(frame, 'a game', (s) => s.scene === 'Game' && s.board && s.board.cells.flat().some((v) => v));
  } finally {
    await context.close();
    framer.close();
    plain.kill();
  }
});

// ---- what the server sends ----

test('web/serve.py sends the security headers; a page of another site cannot frame the game; the game, its module and its worker run under them', async () => {
  const page0 = await (await fetch(`${origin}/`)).text();
  const meta = /http-equiv="Content-Security-Policy" content="([^"]*)"/.exec(page0)[1];
  const directives = (policy) => policy.split(';').map((d) => d.trim()).filter(Boolean);
  for (const name of ['/', '/sw.js', '/offline.json', '/no-such-file']) {
    const h = (await fetch(`${origin}${name}`)).headers;
    const policy = directives(h.get('content-security-policy') || '');
    assert.deepEqual(policy, [...directives(meta), "frame-ancestors 'none'"], `${name}: the page's own policy, and no framing`);
    assert.equal(h.get('x-content-type-options'), 'nosniff', name);
    assert.equal(h.get('referrer-policy'), 'no-referrer', name);
    assert.equal(h.get('x-frame-options'), 'DENY', name);
  }

  // Another site's page framing the game: the browser refuses the frame.
  const framer = createServer((req, res) => res.writeHead(200, { 'Content-Type': 'text/html' }).end(`<iframe src="${origin}/" width="390" height="600"></iframe>`));
  await new Promise((resolve) => framer.listen(0, 'localhost', resolve));
  const context = await browser.newContext({ viewport: { width: 390, height: 844 } });
  try {
    const outer = await context.newPage();
    await outer.goto(`http://localhost:${framer.address().port}/`);
    await outer.waitForTimeout(1500);
    const inner = outer.frames().find((fr) => fr !== outer.mainFrame());
    assert.ok(inner, 'the frame is there');
    const ran = await inner.evaluate(() => typeof window.Module !== 'undefined').catch(() => false);
    assert.equal(ran, false, `the game must not run in another site's frame (${inner.url()})`);

    const page = await watched(context);
    await page.goto(`${origin}/`);
    await started(page);
    await atMenu(page);
    const worker = await page.evaluate(() => Promise.race([
      navigator.serviceWorker.ready.then((r) => r.active && r.active.state),
      new Promise((resolve) => setTimeout(() => resolve('none within 30 s'), 30000)),
    ]));
    assert.match(worker, /^activat/, 'the offline worker runs');
    assert.deepEqual(page.problems, []);
  } finally {
    await context.close();
    framer.close();
  }
});
