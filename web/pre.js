// Runs inside the module before main: the page hooks. (The saved-data folder and its saving
// are web/store.js.)
(function () {
  // The automation dump (the desktop program's --dump), and where the buttons are on screen.
  Module.twofoldDump = function () {
    return UTF8ToString(Module._twofold_dump());
  };
  Module.twofoldButtons = function () {
    return UTF8ToString(Module._twofold_buttons());
  };
  // What the game was told of reduced motion, and whether it animates less for it.
  Module.twofoldAccess = function () {
    return UTF8ToString(Module._twofold_access());
  };

  // A tab that is hidden may be closed without another chance: save what is there.
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && Module.calledRun) Module.twofoldSync();
  });

  // Hidden means asleep: the game hears of it now (no animation frame comes while hidden to
  // carry the notice), and the audio context stops, so neither sound nor mixing goes on.
  function audioContext() {
    return Module.twofoldAudio && Module.twofoldAudio.ctx;
  }
  document.addEventListener('visibilitychange', function () {
    var visible = document.visibilityState !== 'hidden';
    var context = audioContext();
    if (context && !visible) context.suspend().catch(function () {});
    // Shown again, the game resumes its sound itself (only once the page may play it).
    if (context && visible) Module.twofoldAudio.resume();
    if (Module.calledRun && Module._twofold_set_visible) Module._twofold_set_visible(visible ? 1 : 0);
  });
  Module.twofoldAudioState = function () {
    var context = audioContext();
    return context ? context.state : 'none';
  };
  // Main reads prefers-reduced-motion before the first scene; a change later reaches the game too.
  var motion = window.matchMedia && matchMedia('(prefers-reduced-motion: reduce)');
  if (motion && motion.addEventListener) {
    motion.addEventListener('change', function (e) {
      if (Module.calledRun && Module._twofold_set_reduced_motion) Module._twofold_set_reduced_motion(e.matches ? 1 : 0);
    });
  }
  // Letters beyond Latin come in fonts of their own per language, cut to its catalogue (the CJK
  // ones, Cyrillic); web/pack.py names them in the page. Those of the browser's language are in
  // before main (as the preloaded data is), so the first frame has its letters; an English page
  // never asks for one.
  // The game asks for another when the player picks that language (Module.twofoldFetchFont);
  // its text shows once the font is in.
  var fonts = {};
  try {
    var meta = document.querySelector('meta[name="twofold-fonts"]');
    if (meta) fonts = JSON.parse(meta.content);
  } catch (e) {}
  var fontsAsked = {};
  var fontsIn = [];  // [file, bytes] that came before the file system was up
  var fontsComing = {};  // code: called once it is in, or did not come
  var fileSystemUp = false;
  function putFont(file, bytes) {
    try {
      try { FS.mkdir('/resources'); } catch (e) {}
      try { FS.mkdir('/resources/Fonts'); } catch (e) {}
      FS.writeFile(file, bytes);
    } catch (e) {
      console.warn('twofold: cannot keep ' + file + ': ' + e);
    }
  }
  var heldFor = [];  // languages whose font main waits for
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    fileSystemUp = true;
    fontsIn.forEach(function (f) { putFont(f[0], f[1]); });
    fontsIn = [];
    // Main waits for the font of the page's language as it waits for the preloaded data.
    heldFor.forEach(function (code) {
      if (!fontsComing[code]) return;
      var hold = 'font ' + code;
      addRunDependency(hold);
      fontsComing[code] = function () { removeRunDependency(hold); };
    });
  });
  var fontsSettled = {};  // code: a promise, settled once its fonts are in or did not come
  Module.twofoldFetchFont = function (code, beforeMain) {
    var files = fonts[code];
    if (!files || fontsAsked[code]) return;
    fontsAsked[code] = true;
    if (beforeMain) heldFor.push(code);
    fontsComing[code] = function () {};
    fontsSettled[code] = Promise.all(Object.keys(files).map(function (sent) {
      return fetch(sent).then(function (r) {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return r.arrayBuffer();
      }).then(function (buffer) {
        return ['/resources/Fonts/' + files[sent], new Uint8Array(buffer)];
      });
    })).then(function (got) {
      if (!fileSystemUp) return got.forEach(function (f) { fontsIn.push(f); });
      got.forEach(function (f) { putFont(f[0], f[1]); });
      if (Module.calledRun && Module._twofold_fonts_arrived) Module._twofold_fonts_arrived();
    }).catch(function (e) {
      fontsAsked[code] = false;  // asked again when the game next wants it
      console.warn('twofold: the ' + code + ' fonts did not come: ' + e);
    }).then(function () {
      var done = fontsComing[code];
      delete fontsComing[code];
      done();
    });
  };
  // The page's guess of the game's language (web/shell.js: ?language=, the last choice in
  // Options, the browser's); a language chosen later in Options brings its fonts with its words.
  var guess = window.twofoldLanguage && window.twofoldLanguage.code;
  if (guess) Module.twofoldFetchFont(guess, true);
  Module.preRun.push(function () {
    var fetchLanguage = Module.twofoldFetchLanguage, arrived = Module._twofold_language_arrived;
    if (!fetchLanguage || !arrived) return;
    var asked = null;
    Module.twofoldFetchLanguage = function (code) {
      asked = code;
      Module.twofoldFetchFont(code, false);
      return fetchLanguage(code);
    };
    // The words change once the language's fonts are in too: no frame shows its letters as boxes.
    Module._twofold_language_arrived = function (ok) {
      var code = asked;
      (fontsSettled[code] || Promise.resolve()).then(function () {
        if (code === asked) arrived(ok);
      });
    };
  });

  window.addEventListener('pagehide', function () {
    if (Module.calledRun) Module.twofoldSync();
  });
})();
