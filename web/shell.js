// The page around the game: loading bar, console, notices, page-wide touches, the offline
// worker. Runs before the module's script (web/store.js and web/pre.js run inside it).
(function () {
  'use strict';
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var bar = document.getElementById('bar');
  var percent = document.getElementById('percent');
  var message = document.getElementById('message');
  var action = document.getElementById('action');
  var notice = document.getElementById('notice');
  var canvas = document.getElementById('canvas');
  var started = performance.now();
  var running = false;

  // ---- the language ----
  // The page's guess of the game's language, made as the game makes it (src/platform/lang):
  // ?language=CODE, else the one last chosen in Options, else the first of the browser's that
  // the game has. Its catalogue (lang-<code>.<hash>.mo, named in the page's head) is fetched
  // beside the module; an English page fetches none. The game tells the page which it uses.
  var languageList = document.querySelector('meta[name="twofold-languages"]');
  var gameLanguages = !!languageList;  // not on a floor page
  // "<hash> de es ...": lang-<code>.<hash>.mo each (web/pack.py).
  var catalogues = {};
  var listed = languageList ? languageList.content.split(' ') : [];
  listed.slice(1).forEach(function (code) { catalogues[code] = 'lang-' + code + '.' + listed[0] + '.mo'; });
  function has(code) { return code === 'en' || Object.prototype.hasOwnProperty.call(catalogues, code); }
  function chooseLanguage(list) {
    for (var i = 0; i < list.length; ++i) {
      var tag = String(list[i] || '').split(/[.@]/)[0].toLowerCase().replace(/-/g, '_');
      var base = tag.split('_')[0];
      if (!base || base === 'c' || base === 'posix') continue;
      if (base === 'pt') return 'pt_BR';
      if (base === 'zh') {
        // Simplified for a Traditional reader too, unless a later choice of theirs fits.
        if (!/(hant|_tw|_hk|_mo)/.test(tag)) return 'zh_CN';
        var rest = list.slice(i + 1);
        var later = chooseLanguage(rest);
        return later === 'en' && !rest.some(function (r) { return /^en/i.test(r); }) ? 'zh_CN' : later;
      }
      if (base === 'en') return 'en';
      if (has(base)) return base;
    }
    return 'en';
  }
  var words = {};
  function tr(english) { return words[english] || english; }
  // A .mo file's messages (the page needs only its own few, read by their English).
  function readCatalogue(bytes) {
    var view = new DataView(bytes);
    var little = view.getUint32(0, true) === 0x950412de;
    var count = view.getUint32(8, little), ids = view.getUint32(12, little), strs = view.getUint32(16, little);
    var text = new TextDecoder();
    var out = {};
    function at(table, i) {
      var length = view.getUint32(table + 8 * i, little), offset = view.getUint32(table + 8 * i + 4, little);
      return text.decode(new Uint8Array(bytes, offset, length));
    }
    for (var i = 0; i < count; ++i) out[at(ids, i)] = at(strs, i);
    return out;
  }
  var fetching = {};  // code -> the one fetch of its catalogue (a failed one is tried again)
  function fetchCatalogue(code) {
    if (!catalogues[code]) return Promise.resolve(null);
    if (!fetching[code]) {
      fetching[code] = fetch(catalogues[code]).then(function (r) { return r.ok ? r.arrayBuffer() : null; })
        .catch(function () { return null; })
        .then(function (bytes) {
          if (!bytes) delete fetching[code];
          return bytes;
        });
    }
    return fetching[code];
  }
  var query = new URLSearchParams(location.search);
  var pinnedLanguage = query.get('language');
  var storedLanguage = null;
  try { storedLanguage = localStorage.getItem('twofold-language'); } catch (e) { /* no storage */ }
  var startLanguage = pinnedLanguage && (has(pinnedLanguage) || pinnedLanguage === 'qps') ? pinnedLanguage
    : storedLanguage && has(storedLanguage) ? storedLanguage
    : chooseLanguage(navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language]);
  // The install dialog in the page's language: the manifest made for it (web/package_app.py).
  var manifestLink = document.querySelector('link[rel="manifest"]');
  var englishManifest = manifestLink && manifestLink.getAttribute('href');
  var manifests = document.querySelector('meta[name="twofold-manifests"]');  // their one hash
  function useManifest(code) {
    var own = manifests && catalogues[code] && 'manifest-' + code + (manifests.content ? '.' + manifests.content : '') + '.webmanifest';
    if (manifestLink) manifestLink.setAttribute('href', own || englishManifest);
  }
  useManifest(startLanguage);
  function useWords(code, bytes) {
    useManifest(code);
    try { words = bytes ? readCatalogue(bytes) : {}; } catch (e) { words = {}; }
    document.documentElement.lang = code === 'qps' ? 'en' : code.replace('_', '-');
    bar.setAttribute('aria-label', tr('Loading'));
  }
  // The module's first part: a start in another language than English runs more before its first
  // frame (its catalogue read, letters from other faces), so its page takes a first part of its
  // own (web/pack.py names both) and an English one carries none of it. Asked for at once.
  var codeList = document.querySelector('meta[name="twofold-code"]');
  var modules = codeList ? codeList.content.split(' ') : [];
  var ownCode = gameLanguages && startLanguage !== 'en' && startLanguage !== 'qps' && modules.length > 1;
  var moduleInUse = modules[ownCode ? 1 : 0];
  if (moduleInUse) {
    var early = document.createElement('link');
    early.rel = 'preload';
    early.as = 'fetch';
    early.type = 'application/wasm';
    early.crossOrigin = 'anonymous';
    early.href = moduleInUse;
    document.head.appendChild(early);
  }
  window.twofoldLanguage = {
    code: startLanguage,
    ownCode: ownCode,
    codes: Object.keys(catalogues),
    catalogue: startLanguage !== 'en' && catalogues[startLanguage] ? fetchCatalogue(startLanguage) : null,
    fetch: fetchCatalogue,
    inUse: function (code) {
      if (!pinnedLanguage) {
        try { localStorage.setItem('twofold-language', code); } catch (e) { /* no storage */ }
      }
      if (code === 'en' || code === 'qps') return useWords(code, null);
      fetchCatalogue(code).then(function (bytes) { useWords(code, bytes); });
    },
  };
  if (window.twofoldLanguage.catalogue) {
    window.twofoldLanguage.catalogue.then(function (bytes) { useWords(startLanguage, bytes); });
  }

  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // No page scrolling, pinching or double-tap zoom while playing.
  var stop = function (e) { e.preventDefault(); };
  document.addEventListener('touchmove', stop, { passive: false });
  document.addEventListener('gesturestart', stop);
  document.addEventListener('dblclick', stop);
  document.addEventListener('wheel', function (e) { if (e.ctrlKey) e.preventDefault(); }, { passive: false });
  window.addEventListener('keydown', function (e) {
    if (e.key.indexOf('Arrow') === 0 || e.key === ' ') e.preventDefault();
  });

  // A swipe is the game's whatever it starts on: the strips beside the canvas and the notice
  // pass their touches on to it.
  function forwardTouch(e) {
    if (!running || e.target === canvas || !window.TouchEvent) return;
    // The page's own controls (the mirror, when a screen reader or the keyboard is in it) keep theirs.
    if (e.target.closest && e.target.closest('#mirror')) return;
    if (e.target && e.target.id === 'entry') return;  // the field's own text box takes its taps
    var retarget = function (list) {
      return Array.prototype.map.call(list, function (t) {
        return new Touch({ identifier: t.identifier, target: canvas, clientX: t.clientX, clientY: t.clientY,
                           pageX: t.pageX, pageY: t.pageY, screenX: t.screenX, screenY: t.screenY });
      });
    };
    canvas.dispatchEvent(new TouchEvent(e.type, {
      bubbles: true, cancelable: true, touches: retarget(e.touches),
      targetTouches: retarget(e.touches), changedTouches: retarget(e.changedTouches),
    }));
    if (e.cancelable) e.preventDefault();
  }
  ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (type) {
    document.addEventListener(type, forwardTouch, { capture: true, passive: false });
  });

  // ---- loading: one bar over every byte the first frame needs ----
  // The module's script, its code and its preloaded data; sizes from the build's list.
  var sizes = {};
  var laterScripts = null;  // the scripts of the data the Menu does not need, in the order wanted
  var script = null;  // the module's script, once it is in
  var wasm = { got: 0, total: 0 };
  var listed = false;  // the build's list came, or will not
  fetch('offline.json', { cache: 'no-cache' }).then(function (r) { return r.ok ? r.json() : null; }).then(function (build) {
    listed = true;
    if (!build) return checkLaterIn();
    build.files.concat(build.alone || []).forEach(function (f) { sizes[f.name] = f.bytes; });
    noteVersion(build.version);
    laterScripts = build.later;
    if (running) loadAfterFirstFrame();
    showProgress();
    checkLaterIn();
  }).catch(function () {
    listed = true;
    checkLaterIn();
  });

  // What comes after the first frame shares its stem with its script ("later.<hash>.js" and
  // "later.<hash>.data") and is not counted.
  function comesLater(name) {
    return (laterScripts || []).some(function (script) { return name.split('.')[0] === script.split('.')[0]; });
  }
  function sizeOf(suffix) {
    var n = 0;
    for (var name in sizes) {
      if (name.slice(-suffix.length) !== suffix || /^shell\./.test(name) || comesLater(name)) continue;
      if (modules.indexOf(name) < 0 || name === moduleInUse) n += sizes[name];
    }
    return n;
  }
  function dataBytes() {
    var loaded = 0, total = 0, num = 0;
    var downloads = window.Module && Module.dataFileDownloads;
    for (var url in downloads || {}) { loaded += downloads[url].loaded; total += downloads[url].total; ++num; }
    // Until every preloaded package has said how big it is, count the build's data files.
    if (!num || num < (Module.expectedDataFileDownloads || 1)) total = Math.max(total, sizeOf('.data'));
    return { loaded: loaded, total: total };
  }
  var shown = 0;
  function showProgress() {
    if (running) return;
    var data = dataBytes();
    var scriptBytes = (script && sizes[script]) || sizeOf('.js');
    var total = scriptBytes + (wasm.total || sizeOf('.wasm')) + data.total;
    if (!total) return;
    var p = Math.floor((100 * ((script ? scriptBytes : 0) + wasm.got + data.loaded)) / total);
    shown = Math.max(shown, Math.min(100, p));  // a total that firms up never moves the bar back
    fill.style.width = shown + '%';
    percent.textContent = shown + '%';
    bar.setAttribute('aria-valuenow', String(shown));
  }
  document.addEventListener('load', function (e) {
    var src = e.target && e.target.tagName === 'SCRIPT' && e.target.getAttribute('src');
    if (!src || /^shell\./.test(src)) return;
    script = src;
    showProgress();
  }, true);

  // The module is compiled as it streams in; count its bytes on the way.
  var pageFetch = window.fetch.bind(window);
  window.fetch = function (input, init) {
    var url = typeof input === 'string' ? input : input && input.url;
    var answer = pageFetch(input, init);
    if (!url || !/\.wasm$/.test(url.split('?')[0]) || !window.ReadableStream) return answer;
    return answer.then(function (response) {
      if (!response.ok || !response.body) return response;
      var name = url.split('/').pop().split('?')[0];
      if (/^later\./.test(name)) return response;  // the module's second part, after the first frame
      wasm.total = sizes[name] || Number(response.headers.get('Content-Length')) || 0;
      var reader = response.body.getReader();
      var counted = new ReadableStream({
        pull: function (controller) {
          return reader.read().then(function (chunk) {
            if (chunk.done) return controller.close();
            wasm.got += chunk.value.byteLength;
            showProgress();
            controller.enqueue(chunk.value);
          });
        },
        cancel: function (why) { return reader.cancel(why); },
      });
      return new Response(counted, { status: response.status, statusText: response.statusText, headers: response.headers });
    });
  };

  function say(text, button, onTap) {
    running = false;
    // A screen of its own, not the loading one stopped at its end: no bar, no percentage.
    loading.classList.add('ended');
    if (typeof setTheme === 'function') setTheme(pageTheme, null);
    loading.classList.remove('gone');
    loading.removeAttribute('aria-hidden');
    message.textContent = text;
    action.hidden = !button;
    action.textContent = button || '';
    action.onclick = onTap || null;
  }

  // ---- notices ----
  // Read when shown, so they are in the language the page has by then.
  function notices() {
    return {
      unavailable: tr('This browser is not letting Twofold save, so scores will not be kept.'),
      full: tr('The browser\u2019s storage is full, so scores will not be kept.'),
      damaged: tr('Some saved data was damaged and has been set aside; new scores are kept.'),
    };
  }
  var pendingNotice = null;
  var noticeShown = false;
  var scene = '';
  function showNotice() {
    if (!pendingNotice || noticeShown || scene.toLowerCase() !== 'menu' || !running) return;
    noticeShown = true;
    notice.textContent = notices()[pendingNotice] || notices().unavailable;
    notice.classList.remove('gone');
    var hide = function () { notice.classList.add('gone'); };
    // pointerdown: a touch on it is also passed on to the game, which cancels its click.
    notice.addEventListener('pointerdown', hide);
    setTimeout(hide, 8000);
  }

  // What the Menu does not need (the sounds, the other skins' data), once it is up, when the
  // build split its data and the list names the scripts of the later parts.
  var laterLoaded = false;
  var laterRun = 0;  // later scripts run; each holds a run dependency until its files are in
  var dependencies = 0;  // the module's run dependencies left, as it last said
  var laterIn = [];  // what waits for every later part to be in
  var laterAsked = 0;  // later scripts asked for so far, in their order
  function loadLater(upTo) {
    if (laterLoaded || !Array.isArray(laterScripts)) return;
    var end = Math.min(typeof upTo === 'number' ? upTo : laterScripts.length, laterScripts.length);
    var asking = laterScripts.slice(laterAsked, end);
    laterAsked = Math.max(laterAsked, end);
    laterLoaded = laterAsked === laterScripts.length;
    asking.forEach(function (src) {
      // Its data on the way with the script, not a round trip after it (the script's request
      // for it then takes this one).
      for (var name in sizes) {
        if (!/\.data$/.test(name) || name.split('.')[0] !== src.split('.')[0]) continue;
        var data = document.createElement('link');
        data.rel = 'preload';
        data.as = 'fetch';
        data.crossOrigin = 'anonymous';
        data.href = name;
        document.head.appendChild(data);
      }
      var later = document.createElement('script');
      later.src = src;
      later.onload = function () {
        ++laterRun;
        checkLaterIn();
      };
      document.body.appendChild(later);
    });
  }
  // The module's second part (web/split.js) comes with what a game opens at once (the first
  // later part, which a scene change waits for too); the rest once the code is in.
  function loadAfterFirstFrame() {
    if (!Module.twofoldFetchCode) return loadLater();
    loadLater(1);
    Module.twofoldFetchCode(loadLater);
  }
  function checkLaterIn() {
    if (!laterIn.length || !listed || !running) return;
    var split = Array.isArray(laterScripts);
    if (split && !(laterLoaded && laterRun === laterScripts.length && dependencies === 0)) return;
    var waiting = laterIn;
    laterIn = [];
    waiting.forEach(function (f) { f(); });
  }
  // Runs `then` once the later parts are in, or after `ms` whatever came. The timer goes once
  // they are in: a still screen wakes the page for nothing.
  function whenLaterIn(then, ms) {
    var done = false;
    var timer = 0;
    var once = function () {
      if (done) return;
      done = true;
      clearTimeout(timer);
      then();
    };
    laterIn.push(once);
    timer = setTimeout(once, ms);
    checkLaterIn();
  }

  // ---- the grid board's number on a touch screen ----
  // A canvas opens no keyboard, so a numeric text box lies over the field while the game shows
  // it (the game says where); a tap on it opens the phone's number keyboard, and what is typed
  // reaches the field one key at a time, as typed keys do. The box itself shows nothing: the
  // game draws the digits and the caret.
  var entry = document.createElement('input');
  entry.id = 'entry';
  entry.type = 'text';
  entry.inputMode = 'numeric';
  entry.autocomplete = 'off';
  entry.setAttribute('autocorrect', 'off');
  entry.setAttribute('autocapitalize', 'off');
  entry.spellcheck = false;
  entry.setAttribute('enterkeyhint', 'done');
  entry.setAttribute('aria-label', tr('Tile count'));
  entry.hidden = true;
  document.body.appendChild(entry);
  var entryText = '';  // what the game's field holds, as it last said
  function typeInto(code) { if (Module._twofold_entry_key) Module._twofold_entry_key(code); }
  entry.addEventListener('input', function () {
    var value = entry.value.replace(/[^0-9-]/g, '');
    var same = 0;
    while (same < value.length && same < entryText.length && value[same] === entryText[same]) ++same;
    for (var i = same; i < entryText.length; ++i) typeInto(8);
    for (var j = same; j < value.length; ++j) typeInto(value.charCodeAt(j));
    entryText = value;  // until the game says what it took
  });
  // Its keys are the box's alone: the game hears them through 'input', not twice.
  ['keydown', 'keypress', 'keyup'].forEach(function (type) {
    entry.addEventListener(type, function (e) {
      if (e.key === 'Tab') return;
      e.stopPropagation();
      if (type === 'keydown' && (e.key === 'Enter' || e.key === 'Escape')) {
        e.preventDefault();
        entry.blur();
      }
    });
  });
  entry.addEventListener('focus', function () {
    if (Module._twofold_entry_focus) Module._twofold_entry_focus(1);
  });
  entry.addEventListener('blur', function () {
    if (Module._twofold_entry_focus) Module._twofold_entry_focus(0);
  });
  function placeEntry(field) {
    if (!field.shown) {
      if (document.activeElement === entry) entry.blur();
      entry.hidden = true;
      return;
    }
    var box = canvas.getBoundingClientRect();
    var scale = box.width / (canvas.width || 1);
    entry.style.left = (box.left + field.x * scale) + 'px';
    entry.style.top = (box.top + field.y * scale) + 'px';
    entry.style.width = (field.width * scale) + 'px';
    entry.style.height = (field.height * scale) + 'px';
    entry.maxLength = field.limit > 0 ? field.limit : 524288;
    entry.hidden = false;
    entryText = field.text;
    if (entry.value !== field.text) entry.value = field.text;
    // The game let go of the digits (Return, a tap elsewhere, Tab): so does the box.
    if (!field.focused && document.activeElement === entry) entry.blur();
  }

  // ---- the strips beside the canvas follow the picture ----
  // The game asks after a frame it has just drawn (the scene or the skin changed): the colours
  // along the picture's top and bottom edges go to the browser's bar (theme-color) and to the
  // page behind the canvas, which shows in a notch's and a home indicator's strips.
  var themeMeta = document.querySelector('meta[name="theme-color"]');
  var pageTheme = themeMeta ? themeMeta.content : '#fbf4e9';
  var edgeCanvas = null;
  function hex(r, g, b) {
    return '#' + [r, g, b].map(function (v) { return ('0' + Math.round(v).toString(16)).slice(-2); }).join('');
  }
  function edgeColour(data, row) {
    var r = 0, g = 0, b = 0, a = 0, n = 8;
    for (var i = 0; i < n; ++i) {
      var k = (row * n + i) * 4;
      r += data[k]; g += data[k + 1]; b += data[k + 2]; a += data[k + 3];
    }
    return a / n < 250 ? null : hex(r / n, g / n, b / n);  // nothing drawn there to read
  }
  function sampleEdges() {
    if (!running || !canvas.width || !canvas.height) return;
    edgeCanvas = edgeCanvas || document.createElement('canvas');
    edgeCanvas.width = 8;
    edgeCanvas.height = 2;
    var ctx = edgeCanvas.getContext('2d', { willReadFrequently: true });
    var data;
    try {
      ctx.clearRect(0, 0, 8, 2);
      ctx.drawImage(canvas, 0, 0, canvas.width, 1, 0, 0, 8, 1);
      ctx.drawImage(canvas, 0, canvas.height - 1, canvas.width, 1, 0, 1, 8, 1);
      data = ctx.getImageData(0, 0, 8, 2).data;
    } catch (e) {
      return;
    }
    var top = edgeColour(data, 0), bottom = edgeColour(data, 1);
    if (!top || !bottom) return;
    setTheme(top, bottom);
  }
  function setTheme(top, bottom) {
    if (themeMeta) themeMeta.content = top;
    var back = bottom ? top + ' linear-gradient(' + top + ', ' + bottom + ') fixed' : '';
    document.documentElement.style.background = back;
    document.body.style.background = back;
    Module.twofoldTheme = top;
  }

  // ---- keeping the store, and saying a new version came ----
  // A browser may clear a site's storage under pressure unless asked to keep it: asked once a
  // game has been finished (the game says) or the app is installed.
  var keepAsked = false;
  function keepStore() {
    if (keepAsked || !navigator.storage || !navigator.storage.persist) return;
    keepAsked = true;
    navigator.storage.persisted().then(function (kept) {
      return kept || navigator.storage.persist();
    }).then(function (kept) {
      Module.twofoldStorePersisted = kept;
    }).catch(function () {});
  }
  window.addEventListener('appinstalled', keepStore);

  // The build's version, remembered between visits: a returning player who got a new one hears
  // so once ("Updated"), on the Menu, unless a notice about the store has the place.
  var updated = false;
  var updatedSaid = false;
  function noteVersion(version) {
    if (!version) return;
    try {
      var last = localStorage.getItem('twofold-version');
      if (last && last !== version) updated = true;
      localStorage.setItem('twofold-version', version);
    } catch (e) { /* no storage: nothing to compare with */ }
    sayUpdated();
  }
  function sayUpdated() {
    if (!updated || updatedSaid || !running || scene.toLowerCase() !== 'menu' || noticeShown) return;
    updatedSaid = true;
    notice.textContent = tr('Updated');
    notice.classList.remove('gone');
    Module.twofoldUpdatedSaid = true;
    var hide = function () { notice.classList.add('gone'); };
    notice.addEventListener('pointerdown', hide);
    setTimeout(hide, 4000);
  }

  // ---- the module ----
  var args = [];
  // The game starts in the page's choice (made by the game's own rules above, the last Options
  // choice being kept in this origin's storage too), so its catalogue is the one fetched.
  if (gameLanguages) args.push('--language', startLanguage);
  // For tests and bug replays: ?seed=N&scene=NAME&set=KEY=VALUE
  if (query.has('seed')) args.push('--seed', query.get('seed'));
  if (query.has('scene')) args.push('--scene', query.get('scene'));
  query.getAll('set').forEach(function (kv) { args.push('--set', kv); });

  window.Module = {
    arguments: args,
    canvas: canvas,
    times: {},
    setStatus: showProgress,
    monitorRunDependencies: function (left) {
      dependencies = left;
      checkLaterIn();
    },
    twofoldFirstFrame: function () {
      Module.times.firstFrame = performance.now() - started;
      Module.times.sinceNavigation = performance.now();
      showProgress();
      running = true;
      loading.classList.add('gone');
      // Faded out, it is no longer there for a screen reader either.
      loading.setAttribute('aria-hidden', 'true');
      canvas.focus();
      showNotice();
      // In a task of its own: the frame is shown as soon as this one ends.
      setTimeout(loadAfterFirstFrame, 0);
      if ('serviceWorker' in navigator && window.isSecureContext) whenLaterIn(workOffline, 20000);
    },
    twofoldEntry: placeEntry,
    twofoldEdges: sampleEdges,
    twofoldKeepStore: keepStore,
    twofoldScene: function (name) {
      scene = name;
      showNotice();
      sayUpdated();
    },
    // The store could not be kept in the browser; the player hears so once, on the Menu.
    twofoldStoreNotKept: function (why) {
      // Said once; only saving failing after damaged data was set aside is said as well.
      if (pendingNotice === 'damaged' && why !== 'damaged') noticeShown = false;
      if (!pendingNotice || pendingNotice === 'damaged') pendingNotice = why;
      showNotice();
    },
    twofoldNotice: function () { return noticeShown ? notice.textContent : ''; },
    // Another tab holds the store: wait, or take it over.
    twofoldOpenElsewhere: function (takeOver) {
      say(tr('Twofold is open in another tab.'), tr('Play here'), function () {
        action.hidden = true;
        message.textContent = tr('Taking over\u2026');
        takeOver();
      });
    },
    twofoldStopped: function () {
      // Quit on a page cannot close the tab; the next tap starts a fresh game instead.
      say(tr('Thanks for playing. Tap to play again.'));
      loading.addEventListener('click', function () { location.reload(); });
    },
    onAbort: function () {
      say(tr('Twofold could not start in this browser.'));
    },
    // The game's own lines are for the curious; only its warnings and errors are real problems.
    print: function (text) { console.debug(text); },
    printErr: function (text) {
      if (/^(error: |Aborted)/.test(text)) console.error(text);
      else if (/^(warning: |twofold: )/.test(text)) console.warn(text);
      else console.debug(text);
    },
  };
  if (!window.WebAssembly) Module.onAbort();

  // ---- offline ----
  // The worker caches the game once the first frame is up and the sounds and other skins are in
  // (or 20 s after the first frame, should one of them not come), so it never competes with the
  // page's own downloads and can take every file from the browser's cache.
  function workOffline() {
    if (navigator.onLine === false) return;  // nothing to fetch now; the next visit online does it
    // A page in another language keeps its own module and fonts offline (web/sw.js).
    navigator.serviceWorker.register(ownCode ? 'sw.js?lang=' + startLanguage : 'sw.js').catch(function (e) {
      console.warn('twofold: cannot work offline:', e && e.message);
    });
  }
  if ('serviceWorker' in navigator && window.isSecureContext) {
    // A reload or a closed tab no longer counts as an open window, so an update may go ahead.
    window.addEventListener('beforeunload', function () {
      var worker = navigator.serviceWorker.controller;
      if (worker) worker.postMessage({ type: 'leaving' });
    });
  }
})();
