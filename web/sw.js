// The offline worker. web/package_app.py puts the build's file list in front of this file:
// every file the page may ask for, with its size and SHA-256, and a version made from them.
// One cache per version, filled whole or not at all; a page is served from one version only.
const BUILD = self.TWOFOLD_BUILD || { version: 'none', files: [] };
// A page in another language than English registers sw.js?lang=CODE: its copy holds the module
// made for those pages (web/split_module.py) in place of the English one, and that language's
// catalogue and fonts (BUILD.languages). A page in English (the player chose it since) is given
// that module when it asks for its own: it holds the same code.
const LANG = new URL(self.location.href).searchParams.get('lang') || 'en';
const OWN = LANG !== 'en';
const alias = new Map();  // a file asked for -> the file this version cached for it
if (OWN) {
  const own = new Map((BUILD.alone || []).filter((f) => f.sha256 && f.replaces).map((f) => [f.replaces, f]));
  BUILD.files = BUILD.files.map((f) => own.get(f.name) || f).concat((BUILD.languages || {})[LANG] || []);
  for (const [english, f] of own) alias.set(english, f.name);
}
const PREFIX = 'twofold-';
const CACHE = PREFIX + BUILD.version + (OWN ? '-' + LANG : '');
const PAGE = 'index.html';
const names = new Set(BUILD.files.map((f) => f.name));

// Windows that said they are being reloaded or closed; they no longer count as open.
const leaving = new Set();

function hex(buffer) {
  return [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, '0')).join('');
}

// One file of this version, checked against the list, so a server caught halfway through an
// update can never give us half of each version. The browser's HTTP cache is tried first (the
// page has just downloaded these files), the server itself when that copy is not the one.
async function fetchChecked(f) {
  let problem;
  for (const mode of ['default', 'reload']) {
    const response = await fetch(new Request(f.name, { cache: mode }));
    if (!response.ok) {
      problem = `${f.name}: HTTP ${response.status}`;
      continue;
    }
    const sum = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
    if (sum === f.sha256) return [f.name, response];
    problem = `${f.name}: not the file of version ${BUILD.version}`;
  }
  throw new Error(problem);
}

// Every file or none.
async function fill() {
  const cache = await caches.open(CACHE);
  try {
    const fetched = await Promise.all(BUILD.files.map(fetchChecked));
    for (const [name, response] of fetched) await cache.put(name, response);
  } catch (e) {
    await caches.delete(CACHE);
    throw e;
  }
}

self.addEventListener('install', (event) => event.waitUntil(fill()));

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) if (key.startsWith(PREFIX) && key !== CACHE) await caches.delete(key);
  })());
});

self.addEventListener('message', (event) => {
  const what = event.data && event.data.type;
  if (what === 'leaving' && event.source) leaving.add(event.source.id);
  else if (what === 'activate') self.skipWaiting();
});

async function openWindows() {
  const all = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
  return all.filter((c) => !leaving.has(c.id)).length;
}

async function fromCache(name, request) {
  const cache = await caches.open(CACHE);
  return (await cache.match(name)) || fetch(request);
}

// A page load. When a newer version is cached and waiting and no other window runs this one,
// the newer version takes over and the load starts again under it: the update is taken on the
// next load, whole, and no open window ever finds its files swapped under it.
async function navigate(event) {
  const waiting = self.registration.waiting;
  if (waiting && (await openWindows()) === 0) {
    waiting.postMessage({ type: 'activate' });
    // Its icon, so the browser does not go to the network for one.
    return new Response('<!doctype html><meta http-equiv="refresh" content="0"><link rel="icon" href="icons/twofold-32.png">', {
      headers: { 'Content-Type': 'text/html', Refresh: '0' },
    });
  }
  try {
    return await fromCache(PAGE, event.request);
  } catch (e) {
    return Response.error();
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length) || PAGE;
  if (request.mode === 'navigate') {
    if (name === PAGE) event.respondWith(navigate(event));
    return;
  }
  const cached = alias.get(name) || name;
  if (names.has(cached)) event.respondWith(fromCache(cached, request));
});
