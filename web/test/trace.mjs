// Chromium's own trace of a page's main thread, summed by event name: what the browser tests'
// figures use to tell where main-thread time goes (script, style, layout, paint, the
// accessibility tree), beside the timers a page can read itself.
const categories = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink', 'accessibility', 'toplevel', 'v8.execute'];

// Starts tracing on a CDP session (in `categories`, these unless told); the returned function
// stops it and gives the events.
export async function startTrace(cdp, includedCategories = categories) {
  const events = [];
  const collect = (e) => events.push(...e.value);
  cdp.on('Tracing.dataCollected', collect);
  await cdp.send('Tracing.start', { transferMode: 'ReportEvents', traceConfig: { includedCategories } });
  return async () => {
    const done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
    await cdp.send('Tracing.end');
    await done;
    cdp.off('Tracing.dataCollected', collect);
    return events;
  };
}

// Inclusive milliseconds and counts by event name on the busiest renderer main thread (the
// page's), in thread time where the trace has it: the machine is shared, and a thread waiting
// for a core is not working (CPU throttling spins on the thread itself, so it counts).
export function mainThreadSums(events) {
  const main = busiestMain(events);
  const sums = new Map();
  const add = (name, us) => {
    const s = sums.get(name) || { ms: 0, n: 0 };
    s.ms += us / 1000;
    s.n += 1;
    sums.set(name, s);
  };
  const open = [];
  for (const e of events) {
    if (`${e.pid}:${e.tid}` !== main) continue;
    if (e.ph === 'X') add(e.name, e.tdur ?? e.dur ?? 0);
    else if (e.ph === 'B') open.push(e);
    else if (e.ph === 'E') {
      const b = open.pop();
      if (b) add(b.name, (e.tts ?? e.ts) - (b.tts ?? b.ts));
    }
  }
  return sums;
}

// The page's work in the frames a page marked (console.timeStamp(mark) from inside the frame,
// where it changed the DOM), beyond what its other frames cost: each phase of the frames'
// update (style, layout, pre-paint, paint, the accessibility tree, and all of the update) in
// the marked frames, less as many times that phase's mean over the unmarked frames. The
// unmarked frames come from the same page, so the frames' own drawing cancels out.
export const renderPhases = { style: 'UpdateLayoutTree', layout: 'Layout', prePaint: 'PrePaint', paint: 'Paint', accessibility: 'Blink.Accessibility.UpdateTime' };
export function markedFrameCost(events, mark) {
  const main = busiestMain(events);
  const on = events.filter((e) => `${e.pid}:${e.tid}` === main);
  // A frame is the task that runs its animation callbacks and then its update.
  const begins = on.filter((e) => e.ph === 'X' && e.name === 'WebFrameWidgetImpl::BeginMainFrame');
  const frames = on.filter((e) => e.ph === 'X' && e.name === 'ThreadControllerImpl::RunTask' &&
    begins.some((b) => b.ts >= e.ts && b.ts <= e.ts + e.dur));
  const marks = on.filter((e) => e.name === 'TimeStamp' && e.args && e.args.data && e.args.data.message === mark).map((e) => e.ts);
  const names = { ...renderPhases, update: 'WebFrameWidgetImpl::UpdateLifecycle' };
  const inside = (f) => (e) => e.ts >= f.ts && e.ts <= f.ts + f.dur;
  const byName = {};
  for (const name of Object.values(names)) byName[name] = on.filter((e) => e.ph === 'X' && e.name === name);
  const cost = { marked: 0, clean: 0 };
  const sums = { marked: {}, clean: {} };
  for (const f of frames) {
    const kind = marks.some((t) => t >= f.ts && t <= f.ts + f.dur) ? 'marked' : 'clean';
    ++cost[kind];
    for (const [key, name] of Object.entries(names))
      sums[kind][key] = (sums[kind][key] || 0) + byName[name].filter(inside(f)).reduce((s, e) => s + (e.tdur ?? e.dur), 0) / 1000;
  }
  const out = { frames: cost.marked };
  for (const key of Object.keys(names)) out[key] = (sums.marked[key] || 0) - (cost.marked * (sums.clean[key] || 0)) / Math.max(1, cost.clean);
  return out;
}

function busiestMain(events) {
  const threads = new Map();
  for (const e of events)
    if (e.ph === 'M' && e.name === 'thread_name' && e.args.name === 'CrRendererMain') threads.set(`${e.pid}:${e.tid}`, 0);
  for (const e of events) {
    const k = `${e.pid}:${e.tid}`;
    if (threads.has(k)) threads.set(k, threads.get(k) + 1);
  }
  return [...threads.entries()].sort((a, b) => b[1] - a[1])[0][0];
}

// The busiest renderer main thread's tasks one by one, from a trace taken with the categories
// in `taskCategories`: where each was posted ("file:function", or its event's name when the
// trace does not say), its wall milliseconds (as the browser's own task accounting counts
// them) and what of the page's own it ran: script (a timer, an animation frame, an event, a
// callback the page gave the browser) and its collector.
export const taskCategories = ['toplevel', 'devtools.timeline', 'v8'];
const pageScript = ['FunctionCall', 'TimerFire', 'FireAnimationFrame', 'EventDispatch', 'FireIdleCallback', 'EvaluateScript'];
const collector = ['MinorGC', 'MajorGC', 'V8.GCScavenger', 'V8.GCFinalizeMC', 'V8.GCIncrementalMarking'];
export function mainThreadTasks(events) {
  const main = busiestMain(events);
  const on = events.filter((e) => `${e.pid}:${e.tid}` === main && e.ph === 'X').sort((a, b) => a.ts - b.ts);
  const tasks = [];
  let end = -Infinity;  // a task run inside another (a nested loop) belongs to the outer one
  for (const e of on) {
    if (e.name !== 'ThreadControllerImpl::RunTask' || e.ts < end) continue;
    end = e.ts + e.dur;
    const a = e.args || {};
    tasks.push({ at: e.ts, ms: e.dur / 1000, posted: a.src_func ? `${String(a.src_file || '').split('/').pop()}:${a.src_func}` : e.name, page: [], end });
  }
  let i = 0;
  for (const e of on) {
    if (!pageScript.includes(e.name) && !collector.includes(e.name)) continue;
    while (i < tasks.length && tasks[i].end < e.ts) ++i;
    const t = tasks[i];
    if (!t || e.ts < t.at) continue;
    const d = (e.args && e.args.data) || {};
    const detail = d.type || d.functionName || (d.url ? String(d.url).split('/').pop() : '') || '';
    t.page.push(detail ? `${e.name}(${detail})` : e.name);
  }
  return tasks;
}
