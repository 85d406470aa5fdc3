// The game as a screen reader finds it: everything here is read from Chromium's accessibility
// tree and done through the page's mirror (its buttons, pressed with the keyboard) and arrow
// keys; the game's dump is read only to check the mirror against it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';
import { usePage, origin, browser, findChromium, dump, until } from './page.mjs';
import { startTrace, markedFrameCost, renderPhases } from './trace.mjs';


usePage();

async function open(query, options = {}, using = browser) {
  const context = await using.newContext({ viewport: { width: 390, height: 844 }, ...options });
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
// The line of the polite region holding the newest sentence (its lines take turns, the other
// one blank), to tell a new sentence from the last one: each lands in a line that held none.
const holdsText = (line) => line.text.replace(/\u200b/g, '').trim().length > 0;
const newest = (t) => t.log.filter(holdsText).pop() || { text: '', node: 0 };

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

// The least a mirror of a move can cost the page: the page without the mirror, changing one
// visually hidden text node (styled as the mirror is, in a live region) in the frame after
// each key.
async function addFloor(page) {
  await page.evaluate(() => {
    const p = document.createElement('p');
    p.className = 'mirror';
    p.setAttribute('aria-live', 'polite');
    p.textContent = 'Move 0';
    document.body.appendChild(p);
    let n = 0;
    window.floorMs = 0;
    addEventListener('keydown', () => requestAnimationFrame(() => {
      console.timeStamp('page changed');
      const start = performance.now();
      p.firstChild.data = `Move ${++n}`;
      floorMs += performance.now() - start;
    }));
  });
}

// Main-thread time of `count` moves at `slowdown` times the CPU, traced by Chromium: the same
// seeded moves on the same board, each left to settle before the next, with one dump between
// moves to pick the next direction (the same with the mirror on or off). Gives the page's
// event sums and the script time the page timed itself: the mirror's own clock (its
// descriptions, sentences and the page's updates inside them) or the floor's one change.
async function tracedMoves(query, count, slowdown, { floor = false, using = browser } = {}) {
  const { context, page } = await open(query, {}, using);
  await until(page, 'a board', (s) => s.board && s.board.cells.flat().some((v) => v));
  if (floor) await addFloor(page);
  // The frames where the mirror changes the page are marked in the trace.
  await page.evaluate(() => {
    for (const name of ['twofoldBoard', 'twofoldScreen', 'twofoldSay']) {
      const real = Module[name];
      if (real) Module[name] = function () { console.timeStamp('page changed'); return real.apply(this, arguments); };
    }
  });
  await page.cdp.send('Accessibility.getFullAXTree');
  await page.waitForTimeout(1000);
  await page.cdp.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
  const mirrorMs = () => page.evaluate(() => Module._twofold_mirror_ms());
  let d = await dump(page);
  let made = 0;
  const m0 = await mirrorMs();
  const stop = await startTrace(page.cdp);
  for (let i = 0; i < count; ++i) {
    const dir = ['Up', 'Left', 'Down', 'Right'].find((k) => moves(rowsOf(d.board.cells), k));
    if (!dir) break;
    await page.keyboard.press(`Arrow${dir}`);
    await page.waitForTimeout(900);  // the slide and the number's bounce, at the slowed CPU
    d = await dump(page);
    ++made;
  }
  const frames = markedFrameCost(await stop(), 'page changed');
  const described = (await mirrorMs()) - m0;
  const script = (floor ? await page.evaluate(() => floorMs) : described) / made;
  assert.deepEqual(page.errors, []);
  await context.close();
  return { frames, script, described, made, board: d.board.cells };
}

// With the mirror and the floor (the page without the mirror, one text changed per move); each
// one's cost per move: its script and the page work it causes beside the page's other frames
// (trace.mjs). The floor's page is the game with ?mirror=0, so it also shows that page
// describes nothing.
async function round(using) {
  const query = '?seed=21&scene=Game';
  const on = await tracedMoves(query, 24, 4, { using });
  const floor = await tracedMoves(query + '&mirror=0', 24, 4, { floor: true, using });
  assert.equal(floor.described, 0, 'with ?mirror=0 the game describes nothing');
  assert.ok(on.script > 0, 'the mirror was at work');
  assert.equal(on.made, floor.made);
  assert.ok(same(on.board, floor.board), 'both pages played the same game');
  const cost = (r) => {
    const parts = { script: r.script };
    for (const k of Object.keys(renderPhases)) parts[k] = r.frames[k] / r.made;
    return { parts, total: r.script + r.frames.update / r.made, frames: r.frames.frames / r.made };
  };
  return { mirror: cost(on), floor: cost(floor) };
}

test('figures: main-thread time per move at 4x CPU with the mirror, beside the floor of one text changed per move', async () => {
  const rounds = [await round(browser), await round(browser)];
  // As with a screen reader running: the browser keeps its whole accessibility tree.
  const reader = await chromium.launch({ executablePath: findChromium(), headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--force-renderer-accessibility'] });
  try {
    rounds.push(await round(reader));
  } finally {
    await reader.close();
  }
  const mean = (xs) => xs.reduce((s, x) => s + x, 0) / xs.length;
  const fmt = (c) => `${c.total.toFixed(3)} ms (${c.frames.toFixed(1)} frames changed; ` + Object.entries(c.parts).map(([k, v]) => `${k} ${v.toFixed(3)}`).join(', ') + ')';
  const lines = rounds.map((r, i) => `  ${i < 2 ? `round ${i + 1}` : 'screen reader'}: the mirror ${fmt(r.mirror)}\n` +
    `  ${' '.repeat(i < 2 ? 7 : 13)}  the floor  ${fmt(r.floor)}, ratio ${(r.mirror.total / r.floor.total).toFixed(2)}`);
  const two = rounds.slice(0, 2);
  console.log(`access: main-thread time per move at 4x CPU, 24 moves (script timed in the page; then, from Chromium's trace, the update of the frames where the page was changed beyond its other frames' mean, of which style, layout, pre-paint, paint and the accessibility tree; all of it in the move's own frames):\n` +
    lines.join('\n') + '\n' +
    `  mean of the rounds: the mirror ${mean(two.map((r) => r.mirror.total)).toFixed(3)} ms, the floor ${mean(two.map((r) => r.floor.total)).toFixed(3)} ms, ` +
    `ratio ${(mean(two.map((r) => r.mirror.total)) / mean(two.map((r) => r.floor.total))).toFixed(2)} (goal 0.2 ms)`);
});
