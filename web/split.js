// Runs inside the module before main: the module's second part. The link splits the code in
// two (web/split_module.py): what the Menu's first frames run comes with the page, the rest
// (later.wasm, over a third of the download) is fetched and compiled as soon as the first
// frame is up (web/shell.js asks) and fills in the table slots the first part left for it.
// Until it is in, the player's input waits here and is handed to the game, in order, once it is
// (a tap in that time is late, never lost), and a scene change waits for it (Code.in is in
// Soon.txt). A start straight into another scene waits for it before main.
(function () {
  // web/pack.py names it by its content; a page in another language takes its own (web/lang.js).
  var url = 'later.wasm';
  var split = url !== 'later' + '.wasm';
  var codeIn = false;
  var held = [];  // what waited for the code, to run once it is in
  var module = null;  // the second part, compiled
  var asked = null;

  function markIn() {
    if (codeIn) return;
    codeIn = true;
    gotBytes();
    try {
      // Before main the preloaded data may not have made its folder yet.
      try { FS.mkdir('/resources'); } catch (e) {}
      FS.writeFile('/resources/Code.in', '');
    } catch (e) {
      console.warn('twofold: cannot mark the code in: ' + e);
    }
    var waiting = held;
    held = [];
    waiting.forEach(function (f) { f(); });
  }
  function instantiate(compiled) {
    if (codeIn) return;
    new WebAssembly.Instance(compiled, { primary: Module.asm });
    markIn();
  }
  var bytesIn = false;
  var onBytes = [];  // what waits for the code (the data fetched after it)
  function gotBytes() {
    if (bytesIn) return;
    bytesIn = true;
    var waiting = onBytes;
    onBytes = [];
    waiting.forEach(function (f) { f(); });
  }
  // Fetched and compiled off the main thread; on a failed fetch, again a little later.
  // `then`, if given, runs once it is in (at once when the module is whole).
  Module.twofoldFetchCode = function (then) {
    if (then) {
      if (bytesIn || !split || codeIn) then();
      else onBytes.push(then);
    }
    if (asked) return asked;
    if (!split || codeIn) {
      gotBytes();
      return (asked = Promise.resolve());
    }
    asked = new Promise(function (resolve) {
      var wait = 500;
      (function attempt() {
        fetch(Module.twofoldLater || url).then(function (r) {
          if (!r.ok) throw new Error('HTTP ' + r.status);
          return r.arrayBuffer();
        }).then(function (bytes) {
          return WebAssembly.compile(bytes);
        }).then(function (compiled) {
          module = compiled;
          // Instantiated as its own task: the table is filled between two frames.
          return WebAssembly.instantiate(compiled, { primary: Module.asm });
        }).then(function () {
          markIn();
          resolve();
        }, function (e) {
          if (codeIn) return resolve();
          console.log('Code still on its way (' + e + '); asking again');
          setTimeout(attempt, wait);
          wait = Math.min(wait * 2, 8000);
        });
      })();
    });
    return asked;
  };
  // A function of the second part called before it came (a path the first frames never took
  // when the list was made): the second part is put in at once, the slow way, so the call goes
  // on. The browser test fails on this line; web/test/first_funcs.mjs remakes the list.
  Module.loadSplitModule = function (file, imports, prop) {
    if (codeIn) return;
    console.warn('twofold: code needed before it came (function ' + prop + ')');
    if (!module) {
      var xhr = new XMLHttpRequest();
      xhr.open('GET', Module.twofoldLater || url, false);
      xhr.overrideMimeType('text/plain; charset=x-user-defined');
      xhr.send(null);
      var text = xhr.responseText, bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
      module = new WebAssembly.Module(bytes);
    }
    instantiate(module);
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    // A build made to record what the first frames run has every function in its one part.
    if (!split || (Module.asm && Module.asm.__write_profile)) {
      split = false;
      markIn();
      return;
    }
    // A first scene other than the Menu: its code is not in the first part.
    var scene = /[?&]scene=([^&]*)/.exec(location.search);
    if (scene && decodeURIComponent(scene[1]) !== 'Menu') {
      addRunDependency('code');
      Module.twofoldFetchCode().then(function () { removeRunDependency('code'); });
    }
    // The player's input (SDL's handlers, registered through JSEvents) waits for the code; a
    // resize does not (the first frames' code draws every shape).
    if (typeof JSEvents !== 'undefined') {
      var register = JSEvents.registerOrRemoveHandler;
      JSEvents.registerOrRemoveHandler = function (handler) {
        if (handler.callbackfunc && handler.eventTypeString !== 'resize') {
          var handle = handler.handlerFunc;
          handler.handlerFunc = function (e) {
            if (codeIn) return handle(e);
            held.push(function () { handle(e); });
            // What the game's handler would have kept from the page: scrolling, zooming, the
            // mouse events a touch makes, the keys it plays with.
            if (e.cancelable && /^(touch|key|wheel)/.test(e.type) && !(e.ctrlKey || e.metaKey || e.altKey)) e.preventDefault();
          };
        }
        return register.call(JSEvents, handler);
      };
    }
    // The page's own calls into the game wait too, but for those that answer with a value (the
    // game's state for the browser test, the mirror's words): the first frames' code answers
    // them, and a held call could only answer nothing. The Tab key stays with the game meanwhile.
    Object.keys(Module).forEach(function (name) {
      if (!/^_twofold_/.test(name) || /^_twofold_(dump|buttons|access|words|digit_group)$/.test(name)) return;
      var call = Module[name];
      Module[name] = function () {
        if (codeIn) return call.apply(null, arguments);
        var args = arguments;
        held.push(function () { call.apply(null, args); });
        return 0;
      };
    });
    var ccall = Module.ccall;
    if (ccall) {
      Module.ccall = function (ident, returnType) {
        if (codeIn || returnType) return ccall.apply(null, arguments);
        var args = arguments;
        held.push(function () { ccall.apply(null, args); });
        return null;
      };
    }
  });
})();
