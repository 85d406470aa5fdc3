// Runs inside the module before main: the saved-data folder, its syncing, and the page hooks.
(function () {
  var syncing = false;
  var again = false;

  Module.twofoldSyncs = 0;  // completed saves to IndexedDB, for tests and for the curious

  // The game writes its store into the in-memory file system; this copies changed files to
  // IndexedDB. One save at a time: a request during a save runs once it is done.
  Module.twofoldSync = function () {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('twofold: could not save to browser storage:', err);
      else Module.twofoldSyncs++;
      if (again) {
        again = false;
        Module.twofoldSync();
      }
    });
  };
  Module.twofoldSyncIdle = function () {
    return !syncing && !again;
  };

  // The automation dump (the desktop program's --dump), and where the buttons are on screen.
  Module.twofoldDump = function () {
    return UTF8ToString(Module._twofold_dump());
  };
  Module.twofoldButtons = function () {
    return UTF8ToString(Module._twofold_buttons());
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    // main opens the store, so it waits until the saved files are back.
    addRunDependency('twofold-data');
    FS.syncfs(true, function (err) {
      if (err) console.warn('twofold: could not read browser storage:', err);
      removeRunDependency('twofold-data');
    });
  });

  // A tab that is hidden may be closed without another chance: save what is there.
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && Module.calledRun) Module.twofoldSync();
  });

  // Hidden means asleep: the game hears of it now (no animation frame comes while hidden to
  // carry the notice), and the audio context stops, so neither sound nor mixing goes on.
  function audioContext() {
    return Module.SDL2 && Module.SDL2.audioContext;
  }
  document.addEventListener('visibilitychange', function () {
    var visible = document.visibilityState !== 'hidden';
    var context = audioContext();
    if (context) {
      var change = visible ? context.resume() : context.suspend();
      if (change && change.catch) change.catch(function () {});
    }
    if (Module.calledRun && Module._twofold_set_visible) Module._twofold_set_visible(visible ? 1 : 0);
  });
  Module.twofoldAudioState = function () {
    var context = audioContext();
    return context ? context.state : 'none';
  };
  window.addEventListener('pagehide', function () {
    if (Module.calledRun) Module.twofoldSync();
  });
})();
