// Where the first frame's seconds go on the browser test's slow line (562 ms, 180 kB/s, CPU 4x):
// every request (sent, first byte, done), the module's compile, main and the first frame.
// A tool to look with, not a test.
//   node timeline.mjs [URL-PATH]   serves build-web/site itself; with
//     SITE=DIR         another built site (one linked with --profiling-funcs names functions)
//     PROFILE=FILE     a CPU profile of the whole load, for the browser's profiler
//     OPENS=1          the packaged files the game opens, before and after the first frame
//     AFTER=MS         how long to go on watching after the first frame (4000)
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { findChromium } from './page.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(process.env.SITE || path.resolve(here, '../../build-web/site'));
const server = spawn('python3', [path.resolve(here, '../serve.py'), site, '0'], { stdio: ['ignore', 'pipe', 'ignore'] });
const origin = await new Promise((resolve) => server.stdout.on('data', (d) => {
  const m = /http:\/\/127\.0\.0\.1:(\d+)/.exec(String(d));
  if (m) resolve(`http://127.0.0.1:${m[1]}`);
}));
const browser = await chromium.launch({ executablePath: findChromium(), headless: true, args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'] });
const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
const page = await context.newPage();
page.on('console', (m) => { if (process.env.VERBOSE) console.log('console:', m.text()); });
page.on('pageerror', (e) => console.log('pageerror:', String(e)));
await page.addInitScript(() => {
  const marks = (window.__marks = []);
  const mark = (what) => marks.push([performance.now(), what]);
  for (const name of ['instantiateStreaming', 'compileStreaming', 'instantiate', 'compile']) {
    const real = WebAssembly[name];
    WebAssembly[name] = function (...args) {
      mark(`WebAssembly.${name} called`);
      return real.apply(this, args).then((r) => { mark(`WebAssembly.${name} done`); return r; });
    };
  }
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set: (m) => {
      module = m;
      mark('Module set');
      const ready = m.onRuntimeInitialized;
      m.onRuntimeInitialized = function () { mark('runtime ready, main next'); if (ready) ready(); };
      const first = m.twofoldFirstFrame;
      if (first) m.twofoldFirstFrame = function () { mark('first frame'); return first.apply(this, arguments); };
      // Which packaged files the game opens, and when (wrapped once the file system is there).
      const opened = (window.__opened = window.__opened || []);
      const wrapOpen = () => {
        if (!window.FS || FS.__wrapped) return;
        FS.__wrapped = true;
        const real = FS.open;
        FS.open = function (p, ...rest) { if (typeof p === 'string' && p.startsWith('/resources/')) opened.push([performance.now(), p]); return real.call(this, p, ...rest); };
      };
      m.preRun = [].concat(m.preRun || [], [wrapOpen]);
      const monitor = m.monitorRunDependencies;
      m.monitorRunDependencies = function (left) { mark(`run dependencies left ${left}`); if (monitor) monitor(left); };
    },
  });
  document.addEventListener('DOMContentLoaded', () => mark('DOMContentLoaded'));
});
const cdp = await context.newCDPSession(page);
await cdp.send('Network.enable');
await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 562, downloadThroughput: 180 * 1000, uploadThroughput: 84 * 1000 });
await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
const reqs = new Map();
let t0 = null;
cdp.on('Network.requestWillBeSent', (e) => {
  if (t0 === null) t0 = e.timestamp;
  reqs.set(e.requestId, { url: new URL(e.request.url).pathname, sent: e.timestamp, prio: e.request.initialPriority, type: e.type });
});
cdp.on('Network.responseReceived', (e) => { const r = reqs.get(e.requestId); if (r) { r.first = e.timestamp; r.mime = e.response.mimeType + (e.response.fromServiceWorker ? ' (from the offline worker)' : '') + (e.response.fromDiskCache ? ' (disk cache)' : ''); } });
cdp.on('Network.loadingFinished', (e) => { const r = reqs.get(e.requestId); if (r) { r.done = e.timestamp; r.bytes = e.encodedDataLength; } });
if (process.env.PROFILE) {
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  await cdp.send('Profiler.start');
}
await page.goto(origin + (process.argv[2] || '/'));
await page.waitForFunction(() => window.Module && Module.times && Module.times.sinceNavigation > 0, null, { timeout: 120000 });
await page.waitForTimeout(Number(process.env.AFTER || 4000));
const marks = await page.evaluate(() => window.__marks);
const opened = await page.evaluate(() => window.__opened || []);
if (process.env.PROFILE) {
  const { profile } = await cdp.send('Profiler.stop');
  const { writeFile } = await import('node:fs/promises');
  await writeFile(process.env.PROFILE, JSON.stringify(profile));
}
const nav = await page.evaluate(() => JSON.stringify(performance.getEntriesByType('navigation')[0]));
const navStart = JSON.parse(nav);
const ms = (t) => (t === undefined ? '    -' : ((t - t0) * 1000).toFixed(0).padStart(5));
console.log('requests (ms from the first request):   sent  1st-byte  done  bytes');
for (const r of [...reqs.values()].sort((a, b) => a.sent - b.sent))
  console.log(`  ${r.url.padEnd(36)} ${ms(r.sent)} ${ms(r.first)} ${ms(r.done)} ${String(r.bytes).padStart(7)} ${r.type} ${r.prio} ${r.mime || ''}`);
console.log(`page marks (ms from navigation; document request started at ${navStart.requestStart.toFixed(0)}):`);
// The run-dependency count only matters where it turns: its first and last few.
const shown = marks.filter(([, what], i) => !/^run dependencies/.test(what) || !/^run dependencies/.test((marks[i - 1] || [])[1] || '') || /left [0-2]$/.test(what));
for (const [t, what] of shown) console.log(`  ${t.toFixed(0).padStart(6)} ${what}`);
if (process.env.OPENS) {
  const firstAt = (marks.find(([, w]) => w === 'first frame') || [Infinity])[0];
  const seen = new Map();
  for (const [t, p] of opened) if (!seen.has(p)) seen.set(p, t);
  console.log('files opened before the first frame:');
  for (const [p, t] of seen) if (t <= firstAt) console.log(`  ${t.toFixed(0).padStart(6)} ${p}`);
  console.log('files opened after it:');
  for (const [p, t] of seen) if (t > firstAt) console.log(`  ${t.toFixed(0).padStart(6)} ${p}`);
}
await browser.close();
server.kill();
