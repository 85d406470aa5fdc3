// The game as a screen reader finds it: everything here is read from Chromium's accessibility
// tree and done through the page's mirror (its buttons, pressed with the keyboard) and arrow
// keys; the game's dump is read only to check the mirror against it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serveSite, launchChromium, dump, until } from './page.mjs';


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

async function open(query, options = {}) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, ...options });
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  await page.goto(`${origin}/${query}`);
  await page.waitForFunction(() => window.Module && Module.times && Module.times.firstFrame > 0, null, { timeout: 60000 });
  page.cdp = await context.newCDPSession(page);
  await page.cdp.send('Accessibility.enable');
  return { context, page };
}

// ---- the accessibility tree ----

// What a screen reader would find: the tree without ignored nodes, each node with its role,
// name and the text under it.
async function tree(page) {
  const { nodes } = await page.cdp.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const role = (n) => n.role && n.role.value;
  const name = (n) => (n.name && n.name.value) || '';
  const kids = (n) => (n.childIds || []).map((id) => byId.get(id)).filter(Boolean);
  const textOf = (n) => (role(n) === 'StaticText' ? name(n) : kids(n).map(textOf).join(' ')).trim();
  const shown = nodes.filter((n) => !n.ignored);
  const all = (r) => shown.filter((n) => role(n) === r);
  return {
    nodes: shown,
    all,
    buttons: all('button').map((n) => ({ name: name(n), node: n.backendDOMNodeId, disabled: (n.properties || []).some((p) => p.name === 'disabled' && p.value.value) })),
    cells: all('gridcell').map(name),
    headings: all('heading').map((n) => ({ name: name(n), level: ((n.properties || []).find((p) => p.name === 'level') || {}).value?.value })),
    paragraphs: all('paragraph').map(textOf),
    // Each line of a region with its node: a new node is what a screen reader speaks.
    log: all('log').map((n) => kids(n).map((k) => ({ text: textOf(k), node: k.backendDOMNodeId }))).flat(),
    alert: all('alert').map((n) => kids(n).map((k) => ({ text: textOf(k), node: k.backendDOMNodeId }))).flat(),
  };
}

async function until_(page, what, check, timeout = 10000) {
  const end = Date.now() + timeout;
  for (;;) {
    const t = await tree(page);
    if (check(t)) return t;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}; buttons: ${t.buttons.map((b) => b.name).join(' | ')}; headings: ${t.headings.map((h) => h.name).join(' | ')}; paragraphs: ${t.paragraphs.join(' | ')}`);
    await page.waitForTimeout(40);
  }
}

// As a keyboard or screen reader user presses it: focus on the button, then Return.
async function press(page, name) {
  const t = await until_(page, `a button "${name}"`, (t) => t.buttons.some((b) => b.name === name && !b.disabled));
  const b = t.buttons.find((x) => x.name === name && !x.disabled);
  await page.cdp.send('DOM.focus', { backendNodeId: b.node });
  await page.keyboard.press('Enter');
}

// ---- the board, as the grid says it ----

// "Row 2, column 3: 1,024" into rows[1][2] = 1024.
function gridOf(cells) {
  const n = Math.round(Math.sqrt(cells.length));
  const rows = Array.from({ length: n }, () => Array(n).fill(null));
  for (const name of cells) {
    const m = /^Row (\d+), column (\d+): (empty|[\d,]+)$/.exec(name);
    assert.ok(m, `a cell named "${name}"`);
    rows[m[1] - 1][m[2] - 1] = m[3] === 'empty' ? 0 : Number(m[3].replace(/,/g, ''));
  }
  return rows;
}
// The dump's cells[x][y] (y up) as rows top first.
const rowsOf = (cells) => cells[0].map((_, r) => cells.map((column) => column[cells.length - 1 - r]));
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// Whether pushing the rows toward `dir` changes them (the rules, written here on their own).
function moves(rows, dir) {
  const n = rows.length;
  for (let line = 0; line < n; ++line) {
    const at = (i) => ({ Left: [line, i], Right: [line, n - 1 - i], Up: [i, line], Down: [n - 1 - i, line] })[dir];
    const values = [];
    for (let i = 0; i < n; ++i) values.push(rows[at(i)[0]][at(i)[1]]);
    const kept = values.filter((v) => v);
    if (kept.some((v, i) => v !== values[i])) return true;  // a number can slide into a gap
    if (kept.some((v, i) => i > 0 && v === kept[i - 1])) return true;  // two can merge
  }
  return false;
}

const wordsIn = (t) => t.buttons.some((b) => b.name === 'Read board');
// The newest line of the polite region, to tell a new sentence from the last one.
const newest = (t) => t.log.length ? t.log[t.log.length - 1] : { text: '', node: 0 };

// ---- tests ----

test('the page for a screen reader: a title, a language, headings, a named loading bar gone once loaded, no canvas, and Tab leaves the game', async () => {
  const { context, page } = await open('?seed=5');
  const t = await until_(page, 'the Menu in the mirror', (t) => t.headings.some((h) => h.name === 'Menu'));
  assert.equal(await page.title(), 'Twofold');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
  assert.ok(t.headings.some((h) => h.name === 'Twofold' && h.level === 1), 'a first heading names the game');
  assert.equal(t.all('progressbar').length, 0, 'the faded loading bar is out of the tree');
  assert.equal(t.headings.filter((h) => h.name === 'Twofold').length, 1, 'the loading overlay\'s heading is gone with it');
  assert.equal(t.all('canvas').length + t.all('image').length, 0, 'the canvas is not read');
  // The Menu's buttons, in the keyboard's order, as the game draws them.
  const names = t.buttons.map((b) => b.name);
  for (const name of ['4 x 4', '6 x 6', '8 x 8', 'Play classic', 'Play bonus', 'Choose a skin', 'Scores', 'How to', 'Options', 'Quit'])
    assert.ok(names.includes(name), `the Menu's "${name}" is a button (got ${names.join(', ')})`);
  assert.ok(t.paragraphs.includes('Board size'), 'the Menu\'s caption is read');

  // The loading bar had a name while it was there.
  const bar = await page.evaluate(() => document.getElementById('bar').getAttribute('aria-label'));
  assert.equal(bar, 'Loading');

  // Tab: the game's own ring first, then out of the game into the page's mirror.
  await page.evaluate(() => Module.canvas.focus());
  const inMirror = () => page.evaluate(() => !!document.activeElement.closest('#mirror'));
  let tabs = 0;
  while (!(await inMirror()) && tabs < 40) {
    await page.keyboard.press('Tab');
    await page.waitForTimeout(60);
    ++tabs;
  }
  assert.ok(await inMirror(), 'Tab left the canvas');
  assert.ok(tabs > 5, `the game's ring came first (${tabs} Tabs)`);
  // In the page, Tab walks its buttons like any page's, back and forth.
  const focused = () => page.evaluate(() => document.activeElement.textContent);
  const first = await focused();
  await page.keyboard.press('Tab');
  assert.notEqual(await focused(), first);
  await page.keyboard.press('Shift+Tab');
  assert.equal(await focused(), first);
  assert.equal((await dump(page)).scene, 'Menu', 'no key meant for the page pressed anything in the game');
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a seeded game from the Menu to game over and back to the table, by the mirror and arrow keys alone', async () => {
  const { context, page } = await open('?seed=7');
  await press(page, '4 x 4');
  await press(page, 'Play classic');
  let t = await until_(page, 'the board', (t) => t.cells.length === 16 && gridOf(t.cells).flat().some((v) => v));
  assert.ok(t.headings.some((h) => h.name === 'Game'));
  const words = wordsIn(t);
  if (!words) console.log('access: this build says no sentences yet; the live region is checked once the game has them');

  let moved = 0;
  for (let i = 0; i < 3000; ++i) {
    const rows = gridOf(t.cells);
    const dir = ['Up', 'Left', 'Down', 'Right'].find((d) => moves(rows, d));
    if (!dir) break;
    const said = newest(t);
    await page.keyboard.press(`Arrow${dir}`);
    const d = await until(page, `${dir}`, (s) => s.board && !same(rowsOf(s.board.cells), rows));
    // The grid follows the board the move left (a new number lands in the same frame).
    t = await until_(page, `the grid after ${dir}`, (t) => same(gridOf(t.cells), rowsOf(d.board.cells)), 3000);
    assert.deepEqual(gridOf(t.cells), rowsOf((await dump(page)).board.cells), `the grid equals the game's board after move ${moved + 1}`);
    assert.ok(t.paragraphs.includes(`Score: ${d.score.toLocaleString('en-US')}`), `the score is read (${d.score})`);
    if (words) {
      t = await until_(page, `the sentence of ${dir}`, (t) => newest(t).node !== said.node, 3000);
      assert.ok(newest(t).text.length > 0, `move ${moved + 1} (${dir}) was said`);
    }
    ++moved;
  }
  assert.ok(moved > 20, `a real game (${moved} moves)`);
  const over = await until(page, 'game over', (s) => s.gameOver === true, 10000);
  t = await until_(page, 'the game-over card', (t) => t.paragraphs.includes('Game over') && t.buttons.some((b) => b.name === 'Restart'));
  assert.ok(t.buttons.some((b) => b.name === 'Main menu'));
  assert.ok(!t.buttons.some((b) => b.name === 'Menu'), 'what the card covers is not offered');
  if (words) assert.ok(t.alert.length > 0, 'the end of the game is said at once');
  const score = over.score;

  // Try again: a fresh board.
  await press(page, 'Restart');
  t = await until_(page, 'a new game', (t) => t.cells.length === 16 && gridOf(t.cells).flat().filter((v) => v).length === 1 && !t.paragraphs.includes('Game over'));
  // Then to the Menu by the in-game menu, and the table.
  await press(page, 'Menu');
  await press(page, 'Main menu');
  await until_(page, 'the Menu', (t) => t.headings.some((h) => h.name === 'Menu') && t.cells.length === 0);
  await press(page, 'Scores');
  t = await until_(page, 'the table', (t) => t.paragraphs.includes('Best scores'));
  assert.ok(t.paragraphs.some((p) => p.startsWith('1. ') && p.includes(String(score))), `the table holds ${score}: ${t.paragraphs.join(' | ')}`);
  assert.ok(!t.buttons.some((b) => b.name === 'Play classic'), 'the Menu under the table is covered');
  await press(page, 'Back');
  await until_(page, 'the Menu again', (t) => t.buttons.some((b) => b.name === 'Play classic'));
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('the read commands are buttons of the mirror, each saying its sentence in the live region', async (t0) => {
  const { context, page } = await open('?seed=9&scene=Game');
  let t = await until_(page, 'the board', (t) => t.cells.length === 16);
  if (!wordsIn(t)) {
    await context.close();
    t0.skip('this build registers no read commands yet');
    return;
  }
  for (const name of ['Read board', 'Read score', 'Free cells', 'Row 1', 'Column 4']) {
    const before = newest(t);
    await press(page, name);
    t = await until_(page, `what "${name}" says`, (t) => newest(t).node !== before.node);
    assert.ok(newest(t).text.length > 0);
  }
  await context.close();
});

// Frames from a key to a still board, read from the dump's frame counter.
async function framesPerMove(page, count) {
  const order = ['Up', 'Left', 'Down', 'Right'];
  const frames = [];
  for (let i = 0; i < count; ++i) {
    const d0 = await dump(page);
    const dir = order.find((k) => moves(rowsOf(d0.board.cells), k));
    if (!dir) break;
    await page.keyboard.press(`Arrow${dir}`);
    await until(page, dir, (s) => !same(s.board.cells, d0.board.cells));
    let last = -1, f = (await dump(page)).frame;
    while (f !== last) { last = f; await page.waitForTimeout(120); f = (await dump(page)).frame; }
    frames.push(f - d0.frame);
  }
  frames.sort((a, b) => a - b);
  return frames[frames.length >> 1];
}

test('prefers-reduced-motion reaches the game before its first scene and follows the system later', async () => {
  const { context, page } = await open('?seed=3&scene=Game', { reducedMotion: 'reduce' });
  const access = async () => JSON.parse(await page.evaluate(() => Module.twofoldAccess()));
  assert.deepEqual(await access(), { prefersReducedMotion: true, reducedMotion: true });
  await until(page, 'a board', (s) => s.board && s.board.cells.flat().some((v) => v));
  await page.waitForTimeout(800);
  const reduced = await framesPerMove(page, 6);
  await page.emulateMedia({ reducedMotion: 'no-preference' });
  await page.waitForFunction(() => !JSON.parse(Module.twofoldAccess()).prefersReducedMotion, null, { timeout: 3000 });
  assert.equal((await access()).reducedMotion, false, 'with no choice of their own the player gets what the system says');
  const full = await framesPerMove(page, 6);
  console.log(`access: frames from a key to a still board, median of 6 moves: reduced motion ${reduced}, full motion ${full}`);
  await context.close();

  // The player's own choice wins over the system's.
  const chosen = await open('?seed=3&scene=Game&set=Animations=0', { reducedMotion: 'reduce' });
  assert.deepEqual(JSON.parse(await chosen.page.evaluate(() => Module.twofoldAccess())), { prefersReducedMotion: true, reducedMotion: false });
  await chosen.context.close();
});

// ---- figures ----

// Main-thread time of `count` moves at `slowdown` times the CPU: the same seeded moves on the
// same board, each left to settle before the next, with one dump between moves to pick the
// next direction (the same reading with the mirror on or off).
async function msPerMove(query, count, slowdown) {
  const { context, page } = await open(query);
  await until(page, 'a board', (s) => s.board && s.board.cells.flat().some((v) => v));
  await page.waitForTimeout(1000);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
  let d = await dump(page);
  let made = 0;
  const mirrorMs = () => page.evaluate(() => Module._twofold_mirror_ms());
  // The page's share of it: the mirror's updates, timed around the page's own function.
  await page.evaluate(() => {
    window.pageUpdates = { n: 0, ms: 0 };
    const update = Module.twofoldMirror;
    if (update) Module.twofoldMirror = function (screen, board) {
      const start = performance.now();
      update(screen, board);
      pageUpdates.ms += performance.now() - start;
      ++pageUpdates.n;
    };
  });
  const m0 = await mirrorMs();
  const t0 = await task();
  for (let i = 0; i < count; ++i) {
    const dir = ['Up', 'Left', 'Down', 'Right'].find((k) => moves(rowsOf(d.board.cells), k));
    if (!dir) break;
    await page.keyboard.press(`Arrow${dir}`);
    await page.waitForTimeout(900);  // the slide and the number's bounce, at the slowed CPU
    d = await dump(page);
    ++made;
  }
  const ms = (1000 * ((await task()) - t0)) / made;
  const mirror = ((await mirrorMs()) - m0) / made;
  const updates = await page.evaluate(() => pageUpdates);
  assert.deepEqual(page.errors, []);
  // One text changed in the page after a frame, the least any update of the page costs.
  const oneText = await page.evaluate(async () => {
    const p = document.createElement('p');
    p.textContent = '0';
    document.body.appendChild(p);
    let ms = 0;
    for (let i = 0; i < 40; ++i) {
      await new Promise((r) => requestAnimationFrame(r));
      const start = performance.now();
      p.firstChild.data = String(i);
      ms += performance.now() - start;
    }
    return ms / 40;
  });
  await context.close();
  return { ms, mirror, made, board: d.board.cells, updates: updates.n / made, updateMs: updates.ms / made, oneText };
}

test('figures: main-thread time per move at 4x CPU with the mirror, beside the same moves without it', async () => {
  const query = '?seed=21&scene=Game';
  const on = [], off = [], own = [], updates = [], updateMs = [], oneText = [];
  let boards = [];
  for (let round = 0; round < 2; ++round) {
    const a = await msPerMove(query, 24, 4);
    const b = await msPerMove(query + '&mirror=0', 24, 4);
    on.push(a.ms);
    off.push(b.ms);
    own.push(a.mirror);
    updates.push(a.updates);
    updateMs.push(a.updateMs);
    oneText.push(a.oneText, b.oneText);
    assert.equal(b.mirror, 0, 'with ?mirror=0 the game describes nothing');
    assert.ok(a.mirror > 0, 'the mirror was at work');
    boards.push(a.board, b.board);
    assert.equal(a.made, b.made);
  }
  assert.ok(boards.every((b) => same(b, boards[0])), 'both pages played the same game');
  const mean = (xs) => xs.reduce((s, x) => s + x, 0) / xs.length;
  // The whole page's time per move is mostly drawing the slide's frames, and drifts by more
  // than the mirror costs; the mirror's own time (its descriptions and the page's updates to
  // them, timed inside the game) is the figure to hold against the goal.
  console.log(`access: main-thread time per move at 4x CPU (2 rounds of 24 moves):\n` +
    `  the mirror's own work ${mean(own).toFixed(3)} ms per move (goal 0.2 ms) [rounds: ${own.map((x) => x.toFixed(3)).join(', ')}]\n` +
    `  of which the page's updates ${mean(updateMs).toFixed(3)} ms (${mean(updates).toFixed(2)} updates per move); ` +
    `the least one update can cost, one text changed after a frame, ${mean(oneText).toFixed(3)} ms\n` +
    `  the whole page: with the mirror ${mean(on).toFixed(1)} ms, without it (the floor) ${mean(off).toFixed(1)} ms, ratio ${(mean(on) / mean(off)).toFixed(3)} ` +
    `[rounds: ${on.map((x) => x.toFixed(1)).join(', ')} / ${off.map((x) => x.toFixed(1)).join(', ')}]`);
});
