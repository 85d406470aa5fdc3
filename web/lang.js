// Runs inside the module before main: the page's language. Its catalogue is in /lang before the
// first scene, and any other the game asks for (the Options row) is fetched into it when asked.
// Letters beyond Latin come in fonts of their own per language, cut to its catalogue (the CJK
// ones, Cyrillic; web/pack.py names them in the page): those of the page's language are in
// before main, as the preloaded data is, so the first frame has its letters; another comes when
// the game asks (Module.twofoldFetchFont), and its text shows once it is in. An English page
// asks for none but the languages' own names, after its first frame.
(function () {
  var page = window.twofoldLanguage;
  if (!page) return;
  // "<hash> ja:NotoSansCJK-Bold ... names:Manrope-ExtraBold,NotoSansCJK-Bold" (web/pack.py): each
  // face sent as <face>-<code>.<hash>.ttf, read by the game as <face>-<code>.ttf.
  var fonts = {};
  var meta = document.querySelector('meta[name="twofold-fonts"]');
  var listed = meta ? meta.content.split(' ') : [];
  listed.slice(1).forEach(function (entry) {
    var code = entry.split(':')[0];
    fonts[code] = {};
    entry.split(':')[1].split(',').forEach(function (face) {
      fonts[code][face + '-' + code + '.' + listed[0] + '.ttf'] = face + '-' + code + '.ttf';
    });
  });
  function keep(folder, file, bytes) {
    try {
      FS.mkdirTree(folder);
      FS.writeFile(folder + '/' + file, new Uint8Array(bytes));
      return true;
    } catch (e) {
      console.warn('twofold: cannot keep ' + file + ': ' + e);
      return false;
    }
  }
  // What arrives before the file system is up waits for it.
  var up = false;
  var waiting = [];
  function whenUp(f) {
    if (up) f();
    else waiting.push(f);
  }
  var fontsOf = {};  // code -> a promise, settled once its fonts are in or did not come
  function fetchFonts(code) {
    var files = fonts[code];
    if (!files) return Promise.resolve();
    if (fontsOf[code]) return fontsOf[code];
    var sent = Object.keys(files);
    return (fontsOf[code] = Promise.all(sent.map(function (name) {
      return fetch(name).then(function (r) {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return r.arrayBuffer();
      });
    })).then(function (got) {
      whenUp(function () {
        sent.forEach(function (name, i) { keep('/resources/Fonts', files[name], got[i]); });
        if (Module.calledRun && Module._twofold_fonts_arrived) Module._twofold_fonts_arrived();
      });
    }, function (e) {
      delete fontsOf[code];  // asked again when the game next wants it
      console.warn('twofold: the ' + code + ' fonts did not come: ' + e);
    }));
  }
  Module.twofoldFetchFont = fetchFonts;
  var fontsFirst = fetchFonts(page.code);
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    up = true;
    waiting.forEach(function (f) { f(); });
    waiting = [];
    if (!page.catalogue && !fonts[page.code]) return;
    // Main waits for them as it waits for the preloaded data; a catalogue or font that does not
    // come leaves the game English or with boxes rather than not starting.
    addRunDependency('language');
    Promise.all([page.catalogue, fontsFirst]).then(function (got) {
      if (got[0]) keep('/lang', page.code + '.mo', got[0]);
      removeRunDependency('language');
    });
  });
  // Only the latest asked for is reported: a player may pick two languages in a row. The words
  // change once the language's fonts are in too: no frame shows its letters as boxes.
  var wanted = null;
  Module.twofoldFetchLanguage = function (code) {
    wanted = code;
    Promise.all([page.fetch(code), fetchFonts(code)]).then(function (got) {
      var ok = !!got[0] && keep('/lang', code + '.mo', got[0]);
      if (code === wanted && Module._twofold_language_arrived) Module._twofold_language_arrived(ok ? 1 : 0);
    });
  };
  Module.twofoldLanguageInUse = page.inUse;

  // The module's first part made for a start in another language (web/split_module.py), and
  // its second part to go with it (web/split.js asks for Module.twofoldLater). The page asked
  // for it already (web/shell.js). Offline the page has only the English pair, which holds the
  // same code: main then waits for its second part too.
  var ownCode = 'index.lang.wasm';
  if (!page.ownCode || ownCode === 'index.lang' + '.wasm') return;
  Module.instantiateWasm = function (imports, done) {
    function take(url) {
      return fetch(url, { credentials: 'same-origin' }).then(function (r) {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return WebAssembly.instantiateStreaming(r, imports);
      });
    }
    take(ownCode).then(function (got) {
      Module.twofoldLater = 'later.lang.wasm';
      done(got.instance, got.module);
    }, function (e) {
      console.warn('twofold: the module for ' + page.code + ' did not come (' + e + '); taking the English one');
      return take('index.wasm').then(function (got) {
        done(got.instance, got.module);
        addRunDependency('code for ' + page.code);
        Module.twofoldFetchCode().then(function () { removeRunDependency('code for ' + page.code); });
      });
    }).catch(abort);
    return {};
  };
})();
