// Where the screen reader's mirror spends the main thread: the same seeded moves with the
// mirror and without it (?mirror=0), each traced by Chromium, every trace event on the page's
// main thread summed by name (inclusive times, per move). A tool to look with, not a test.
//   node mirror_trace.mjs            24 moves at 4x CPU, the accessibility tree on
//     MOVES=N  RATE=R  AX=0|1|full   (full: --force-renderer-accessibility, as with a screen reader)
//     QUERY='?seed=21&scene=Game'    TOP=40 (names printed)  SAVE=DIR (keeps the traces)
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { serveSite, findChromium, dump, until } from './page.mjs';
import { markedFrameCost } from './trace.mjs';

const moves = Number(process.env.MOVES || 24);
const rate = Number(process.env.RATE || 4);
const ax = process.env.AX || '1';
const query = process.env.QUERY || '?seed=21&scene=Game';
const top = Number(process.env.TOP || 40);

const { server, origin } = await serveSite();
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
if (ax === 'full') args.push('--force-renderer-accessibility');
const browser = await chromium.launch({ executablePath: findChromium(), headless: true, args });

const canMove = (rows, dir) => {
  const n = rows.length;
  for (let line = 0; line < n; ++line) {
    const at = (i) => ({ Left: [line, i], Right: [line, n - 1 - i], Up: [i, line], Down: [n - 1 - i, line] })[dir];
    const v = [];
    for (let i = 0; i < n; ++i) v.push(rows[at(i)[0]][at(i)[1]]);
    const kept = v.filter((x) => x);
    if (kept.some((x, i) => x !== v[i]) || kept.some((x, i) => i > 0 && x === kept[i - 1])) return true;
  }
  return false;
};
const rowsOf = (cells) => cells[0].map((_, r) => cells.map((column) => column[cells.length - 1 - r]));

// The floor: the page without the mirror, changing one visually hidden text node per move in
// the frame after the key, the least a mirror of a move can do.
async function addFloor(page) {
  await page.evaluate(() => {
    const p = document.createElement('p');
    p.style.cssText = ('position:absolute;top:0;left:0;width:1px;height:1px;margin:-1px;padding:0;border:0;overflow:hidden;clip:rect(0 0 0 0);clip-path:inset(50%);white-space:nowrap;contain:strict');
    p.setAttribute('aria-live', 'polite');
    p.textContent = 'Move 0';
    document.body.appendChild(p);
    let n = 0;
    window.floorMs = 0;
    addEventListener('keydown', () => requestAnimationFrame(() => {
      console.timeStamp('page changed');
      const start = performance.now();
      p.firstChild.data = 'Move ' + ++n;
      floorMs += performance.now() - start;
    }));
  });
}

async function traced(q, floor) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 } });
  const page = await context.newPage();
  page.on('pageerror', (e) => console.log('pageerror:', String(e)));
  await page.goto(`${origin}/${q}`);
  await page.waitForFunction(() => window.Module && Module.times && Module.times.firstFrame > 0, null, { timeout: 60000 });
  const cdp = await context.newCDPSession(page);
  if (ax !== '0') await cdp.send('Accessibility.enable');
  await until(page, 'a board', (s) => s.board && s.board.cells.flat().some((v) => v));
  if (ax !== '0') await cdp.send('Accessibility.getFullAXTree');
  if (floor) await addFloor(page);
  // More rules to try (the page's policy takes no style element; the style sheet's API is fine).
  if (process.env.CSS) await page.evaluate((css) => { const s = new CSSStyleSheet(); s.replaceSync(css); document.adoptedStyleSheets = [s]; }, process.env.CSS);
  // The page's share of the mirror's clock, timed around its two functions.
  await page.evaluate(() => {
    window.pageMs = { mirror: 0, say: 0, n: 0 };
    for (const [name, key] of [['twofoldScreen', 'mirror'], ['twofoldBoard', 'mirror'], ['twofoldSay', 'say']]) {
      const real = Module[name];
      if (real) Module[name] = function () {
        console.timeStamp('page changed');
        const start = performance.now();
        real.apply(this, arguments);
        pageMs[key] += performance.now() - start;
        pageMs.n += key === 'mirror';
      };
    }
  });
  await page.waitForTimeout(1000);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  const events = [];
  cdp.on('Tracing.dataCollected', (e) => events.push(...e.value));
  const done = new Promise((r) => cdp.once('Tracing.tracingComplete', r));
  await cdp.send('Tracing.start', {
    transferMode: 'ReportEvents',
    traceConfig: {
      includedCategories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink', 'accessibility',
        'toplevel', 'v8.execute', 'blink.user_timing', 'renderer'],
    },
  });
  const profiling = process.env.PROFILE && !q.includes('mirror=0');
  if (profiling) {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: Number(process.env.PROFILE) });
    await cdp.send('Profiler.start');
  }
  const mirror0 = await page.evaluate(() => (Module._twofold_mirror_ms ? Module._twofold_mirror_ms() : 0));
  let d = await dump(page);
  let made = 0;
  for (let i = 0; i < moves; ++i) {
    const dir = ['Up', 'Left', 'Down', 'Right'].find((k) => canMove(rowsOf(d.board.cells), k));
    if (!dir) break;
    await page.keyboard.press(`Arrow${dir}`);
    await page.waitForTimeout(900);
    d = await dump(page);
    ++made;
  }
  if (profiling) {
    const { profile } = await cdp.send('Profiler.stop');
    const self = new Map();
    const byId = new Map(profile.nodes.map((n) => [n.id, n]));
    const dt = profile.timeDeltas;
    profile.samples.forEach((id, i) => {
      const n = byId.get(id);
      const k = `${n.callFrame.functionName || '(anon)'} ${n.callFrame.url.split('/').pop()}:${n.callFrame.lineNumber}`;
      self.set(k, (self.get(k) || 0) + (dt[i + 1] || 0));
    });
    // Inclusive time of the mirror's entries.
    const parent = new Map();
    for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
    const incl = new Map();
    profile.samples.forEach((id, i) => {
      const seen = new Set();
      for (let x = id; x; x = parent.get(x)) {
        const f = byId.get(x).callFrame.functionName;
        if (!seen.has(f)) { seen.add(f); incl.set(f, (incl.get(f) || 0) + (dt[i + 1] || 0)); }
      }
    });
    console.log('self ms per move:', [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, 25).map(([k, v]) => `${k} ${(v / 1000 / moves).toFixed(3)}`).join('\n  '));
    console.log('inclusive ms per move:', ['showScreen', 'showBoard', 'showCell', 'showControls', 'showReads', 'setText', 'el', 'number'].map((f) => `${f} ${((incl.get(f) || 0) / 1000 / moves).toFixed(3)}`).join(', '));
  }
  const mirror = ((await page.evaluate(() => (Module._twofold_mirror_ms ? Module._twofold_mirror_ms() : 0))) - mirror0) / made;
  if (process.env.CELLS && !q.includes('mirror=0')) {
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    const cells = nodes.filter((n) => !n.ignored && n.role && n.role.value === 'gridcell').map((n) => n.name && n.name.value);
    const log = nodes.filter((n) => !n.ignored && n.role && n.role.value === 'log');
    console.log('cells in the tree:', cells.length, cells.slice(0, 5).join(' | '), '; board', JSON.stringify(d.board.cells));
    console.log('log:', log.length, JSON.stringify(nodes.filter((n) => !n.ignored && n.role && n.role.value === 'StaticText').map((n) => n.name.value).slice(-4)));
  }
  const pageMs = await page.evaluate(() => ({ ...pageMs, floor: window.floorMs || 0 }));
  await cdp.send('Tracing.end');
  await done;
  await context.close();
  if (process.env.SAVE) fs.writeFileSync(path.join(process.env.SAVE, `trace${floor ? '-floor' : q.includes('mirror=0') ? '-off' : '-on'}.json`), JSON.stringify(events));
  for (const k of ['mirror', 'say', 'n', 'floor']) pageMs[k] /= made;
  return { sums: summarize(events, made), frames: markedFrameCost(events, 'page changed'), made, mirror, pageMs, board: JSON.stringify(d.board.cells) };
}

// Inclusive time by event name on the busiest renderer main thread, ms per move.
function summarize(events, made) {
  const names = new Map();
  for (const e of events) if (e.ph === 'M' && e.name === 'thread_name' && e.args.name === 'CrRendererMain') names.set(`${e.pid}:${e.tid}`, 0);
  for (const e of events) { const k = `${e.pid}:${e.tid}`; if (names.has(k)) names.set(k, names.get(k) + 1); }
  const main = [...names.entries()].sort((a, b) => b[1] - a[1])[0][0];
  const sums = new Map();
  // Thread time where the trace has it: the machine is shared, and a thread waiting for a
  // core is not working (the throttle's own spinning runs on the thread, so it counts).
  const clock = process.env.WALL ? ['ts', 'dur'] : ['tts', 'tdur'];
  const add = (name, us) => { const s = sums.get(name) || { us: 0, n: 0 }; s.us += us; s.n += 1; sums.set(name, s); };
  const open = [];
  for (const e of events) {
    if (`${e.pid}:${e.tid}` !== main) continue;
    if (e.ph === 'X') add(e.name, e[clock[1]] ?? e.dur ?? 0);
    else if (e.ph === 'B') open.push(e);
    else if (e.ph === 'E') { const b = open.pop(); if (b) add(b.name, (e[clock[0]] ?? e.ts) - (b[clock[0]] ?? b.ts)); }
  }
  const out = {};
  for (const [name, s] of sums) out[name] = { ms: s.us / 1000 / made, n: s.n / made };
  const layouts = events.filter((e) => `${e.pid}:${e.tid}` === main && e.name === 'Layout' && e.args && e.args.beginData);
  out.layoutKinds = layouts.map((e) => `${e.args.beginData.partialLayout ? 'partial' : 'whole'} ${e.args.beginData.dirtyObjects}/${e.args.beginData.totalObjects}`)
    .reduce((m, k) => ({ ...m, [k]: (m[k] || 0) + 1 }), {});
  return out;
}

const on = await traced(query);
const off = await traced(query + '&mirror=0');
const floor = await traced(query + '&mirror=0', true);
console.log(`${on.made} moves at ${rate}x CPU, accessibility ${ax}; same game: ${on.board === off.board && on.board === floor.board}`);
console.log(`the mirror's own clock: ${on.mirror.toFixed(3)} ms per move; the page's updates ${on.pageMs.mirror.toFixed(3)} ms ` +
  `(${on.pageMs.n.toFixed(2)} per move), sentences ${on.pageMs.say.toFixed(3)} ms; the floor's one text ${floor.pageMs.floor.toFixed(3)} ms`);
console.log('layouts with the mirror:', JSON.stringify(on.sums.layoutKinds), '; the floor:', JSON.stringify(floor.sums.layoutKinds));
for (const r of [on, off, floor]) delete r.sums.layoutKinds;
const all = new Set([...Object.keys(on.sums), ...Object.keys(off.sums)]);
const rows = [...all].map((name) => {
  const a = on.sums[name] || { ms: 0, n: 0 }, b = off.sums[name] || { ms: 0, n: 0 }, f = floor.sums[name] || { ms: 0, n: 0 };
  return { name, on: a.ms, off: b.ms, nOn: a.n, nOff: b.n, diff: a.ms - b.ms, floor: f.ms - b.ms };
});
rows.sort((x, y) => Math.max(y.on, y.off) - Math.max(x.on, x.off));
console.log('ms per move (count per move)          with mirror        without       difference  floor-without');
for (const r of rows.slice(0, top))
  console.log(`${r.name.slice(0, 44).padEnd(44)} ${r.on.toFixed(3).padStart(8)} (${r.nOn.toFixed(1).padStart(5)}) ${r.off.toFixed(3).padStart(8)} (${r.nOff.toFixed(1).padStart(5)}) ${r.diff.toFixed(3).padStart(9)} ${r.floor.toFixed(3).padStart(9)}`);
const interesting = rows.filter((r) => /AX|ccessib|Layout|Style|Paint|Invalidat|Parse|Recalc/i.test(r.name) && !rows.slice(0, top).includes(r));
for (const r of interesting)
  console.log(`${r.name.slice(0, 44).padEnd(44)} ${r.on.toFixed(3).padStart(8)} (${r.nOn.toFixed(1).padStart(5)}) ${r.off.toFixed(3).padStart(8)} (${r.nOff.toFixed(1).padStart(5)}) ${r.diff.toFixed(3).padStart(9)} ${r.floor.toFixed(3).padStart(9)}`);
// What each costs per move: its script (timed in the page) and the page's work it causes
// (style, layout and paint only run when something changed; pre-paint and the accessibility
// tree run every frame, so theirs is the difference to the page without).
const phases = ['UpdateLayoutTree', 'Layout', 'Paint'], every = ['PrePaint', 'Blink.Accessibility.UpdateTime'];
const cost = (r, script) => {
  const get = (x, k) => (x.sums[k] || { ms: 0 }).ms;
  const parts = { script };
  for (const k of phases) parts[k] = get(r, k) - get(off, k);
  for (const k of every) parts[k] = get(r, k) - get(off, k);
  return { parts, total: Object.values(parts).reduce((a, b) => a + b, 0) };
};
const a = cost(on, on.mirror), b = cost(floor, floor.pageMs.floor);
const show = (c) => Object.entries(c.parts).map(([k, v]) => `${k.replace('Blink.Accessibility.UpdateTime', 'AX').replace('UpdateLayoutTree', 'Style')} ${v.toFixed(3)}`).join(', ');
console.log(`per move, beside the page without: the mirror ${a.total.toFixed(3)} ms (${show(a)})\n          the floor  ${b.total.toFixed(3)} ms (${show(b)})\n          ratio ${(a.total / b.total).toFixed(2)}`);
// As the browser test's figure counts it: the frames the page changed, beyond its other frames.
const marked = (r, script) => script + r.frames.update / r.made;
const fa = marked(on, on.mirror), fb = marked(floor, floor.pageMs.floor);
console.log(`per move, in the frames the page changed: the mirror ${fa.toFixed(3)} ms, the floor ${fb.toFixed(3)} ms, ratio ${(fa / fb).toFixed(2)}`);
await browser.close();
server.kill();
