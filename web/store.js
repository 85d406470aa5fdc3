// Runs inside the module before main: the saved-data folder at /data and its keeping.
// The game writes its store into the in-memory file system; this copies it to IndexedDB.
// When the browser has no IndexedDB, refuses it or is full, the game plays on in memory and
// the page tells the player once. One tab at a time holds the store (a Web Lock); another
// tab says the game is open elsewhere and can take it over: the holder stops, saves, and
// starts again as a tab that waits for the store.
(function () {
  var LOCK = 'twofold-store';
  var kept = false;    // /data is backed by IndexedDB and the last save worked
  var held = true;     // this tab may write the store (false once another tab took it)
  var syncing = false;
  var again = false;
  var afterSync = [];  // waiting for the saves under way to finish
  var release = null;  // lets go of the lock
  var channel = window.BroadcastChannel ? new BroadcastChannel(LOCK) : null;

  Module.twofoldSyncs = 0;  // completed saves to IndexedDB, for tests and for the curious

  function notKept(why) {
    kept = false;
    if (Module.twofoldStoreNotKept) Module.twofoldStoreNotKept(why);
  }

  function whenSynced(then) {
    if (!syncing && !again) then();
    else afterSync.push(then);
  }

  // One save at a time: a request during a save runs once it is done.
  Module.twofoldSync = function () {
    if (!kept || !held) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        console.warn('twofold: could not save to browser storage:', err && (err.name || err.message || err));
        notKept(err && err.name === 'QuotaExceededError' ? 'full' : 'unavailable');
        again = false;
      } else {
        Module.twofoldSyncs++;
      }
      if (again) {
        again = false;
        Module.twofoldSync();
        return;
      }
      var waiting = afterSync;
      afterSync = [];
      waiting.forEach(function (f) { f(); });
    });
  };
  // Called after every frame: saves when a file in the data folder changed, by the file
  // system's own millisecond stamps and sizes.
  var stamp = '';
  Module.twofoldSyncIfChanged = function () {
    var now = '';
    try {
      FS.readdir('/data').forEach(function (name) {
        if (name === '.' || name === '..') return;
        var st = FS.stat('/data/' + name);
        now += name + ':' + st.mtime.getTime() + ':' + st.size + ';';
      });
    } catch (e) {
      return;
    }
    if (now === stamp) return;
    stamp = now;
    Module.twofoldSync();
  };
  Module.twofoldSyncIdle = function () {
    return !syncing && !again;
  };
  Module.twofoldStoreKept = function () {
    return kept && held;
  };

  function hasIndexedDB() {
    try {
      return typeof indexedDB !== 'undefined' && !!indexedDB && typeof indexedDB.open === 'function';
    } catch (e) {
      return false;  // some browsers throw on merely looking when storage is blocked
    }
  }

  // Another tab asked for the store: stop, save, let go, and start again as a tab that waits
  // for it. Starting again is what makes sure: a paused game could be woken by input.
  var handingOver = false;
  function handOver() {
    if (!held || handingOver) return;
    handingOver = true;
    if (Module.pauseMainLoop) Module.pauseMainLoop();  // the last save has all the frames wrote
    whenSynced(function () {
      Module.twofoldSync();
      whenSynced(function () {
        held = false;
        if (release) release();
        release = null;
        location.reload();
      });
    });
  }
  if (channel) channel.onmessage = function (e) { if (e.data === 'take-over' && release) handOver(); };

  // Holds the lock from `then` on, until this tab hands it over or closes.
  function hold(lock, then) {
    return new Promise(function (resolve) {
      release = resolve;
      then();
    });
  }

  function lost(e) {
    // Stolen by a tab that could not wait: from now on nothing of this one is saved.
    if (e && e.name === 'AbortError' && held) {
      held = false;
      location.reload();
    }
  }

  // Waits for the store. A tab that is looked at again finds it free once the holder is
  // closed (not before: a holder being reloaded must get it back); taking it over asks the
  // holder to let go.
  function wait(then) {
    var granted = false;
    var take = function (lock) {
      if (granted || !lock) return;
      granted = true;
      return hold(lock, then);
    };
    var lookAgain = function () {
      if (!granted && document.visibilityState === 'visible') navigator.locks.request(LOCK, { ifAvailable: true }, take).catch(lost);
    };
    document.addEventListener('visibilitychange', lookAgain);
    window.addEventListener('focus', lookAgain);
    var takeOver = function () {
      navigator.locks.request(LOCK, take).catch(lost);
      if (channel) channel.postMessage('take-over');
      // A holder that does not answer (frozen, or from before this version) loses it anyway.
      setTimeout(function () {
        if (!granted) navigator.locks.request(LOCK, { steal: true }, take).catch(lost);
      }, 3000);
    };
    if (Module.twofoldOpenElsewhere) Module.twofoldOpenElsewhere(takeOver);
    else takeOver();
  }

  function withLock(then) {
    if (!navigator.locks) return then();
    navigator.locks.request(LOCK, { ifAvailable: true }, function (lock) {
      if (lock) return hold(lock, then);
      wait(then);
    }).catch(lost);
  }

  // The lock and the saved files are asked for as soon as the module's script has run, while
  // the module and its data are still on their way; main opens the store, so it waits until
  // this tab holds it and the saved files are back.
  var back = false;     // the saved files are back, or there are none to be had
  var waiting = false;  // the module waits for them
  function filesBack() {
    back = true;
    if (waiting) removeRunDependency('twofold-data');
  }
  Module.preInit = Module.preInit || [];
  Module.preInit.push(function () {
    FS.mkdir('/data');
    if (!hasIndexedDB()) {
      console.warn('twofold: this browser has no IndexedDB; playing on without saving');
      notKept('unavailable');
      return filesBack();
    }
    FS.mount(IDBFS, {}, '/data');
    withLock(function () {
      FS.syncfs(true, function (err) {
        if (err) {
          console.warn('twofold: could not read browser storage:', err && (err.name || err.message || err));
          notKept('unavailable');
        } else {
          kept = true;
        }
        filesBack();
      });
    });
  });
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    if (back) return;
    waiting = true;
    addRunDependency('twofold-data');
  });
})();
