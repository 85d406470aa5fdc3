// Runs inside the module before main: the saved-data folder at /data and its keeping.
// The game writes its store into the in-memory file system; this copies it to IndexedDB.
// When the browser has no IndexedDB, refuses it (or the lock that keeps it to one tab) or is
// full, the game plays on in memory and the page tells the player once. One tab at a time
// holds the store (a Web Lock); another tab says the game is open elsewhere and can take it
// over: the holder stops, saves, and starts again as a tab that waits for the store.
//
// The saved files are kept as the module's own IndexedDB file system kept them (database
// "/data", version 21, one record per file: timestamp, mode, contents), but read and written
// here: that one took a failed write for a saved one, and one odd record stopped it for good.
(function () {
  var LOCK = 'twofold-store';
  var DB = '/data';
  var DB_VERSION = 21;
  var FILES = 'FILE_DATA';
  var ASIDE = 'twofold-set-aside';  // damaged records, kept out of the way, as the desktop does
  var RETRIES = [100, 400, 1600];   // ms before each new try of a failed save

  var kept = false;    // /data is backed by IndexedDB and the last save worked
  var held = true;     // this tab may write the store (false once another tab took it)
  var syncing = false;
  var again = false;
  var afterSync = [];  // waiting for the saves under way to finish
  var release = null;  // lets go of the lock
  var channel = window.BroadcastChannel ? new BroadcastChannel(LOCK) : null;
  var db = null;       // the open database
  var saved = {};      // path -> the bytes this page last saved or loaded; null: write it again
  var strays = [];     // keys in IndexedDB that name no file here, deleted by the next save

  Module.twofoldSyncs = 0;  // completed saves to IndexedDB, for tests and for the curious

  function tell(why) {
    if (Module.twofoldStoreNotKept) Module.twofoldStoreNotKept(why);
  }
  function notKept(why) {
    kept = false;
    tell(why);
  }
  function nameOf(err) {
    return err && (err.name || err.message || String(err));
  }

  // ---- IndexedDB ----

  function once(f) {
    var done = false;
    return function () {
      if (done) return;
      done = true;
      f.apply(null, arguments);
    };
  }

  function openDB(name, version, upgrade, then) {
    then = once(then);
    var req;
    try {
      req = indexedDB.open(name, version);
    } catch (e) {
      return then(e);
    }
    if (!req) return then(new Error('no request'));
    req.onupgradeneeded = function () { upgrade(req.result, req.transaction); };
    req.onsuccess = function () { then(null, req.result); };
    req.onerror = function (e) {
      if (e && e.preventDefault) e.preventDefault();
      then(req.error || new Error('could not open ' + name));
    };
  }

  function files(then) {
    if (db) return then(null, db);
    openDB(DB, DB_VERSION, function (d, t) {
      var store = d.objectStoreNames.contains(FILES) ? t.objectStore(FILES) : d.createObjectStore(FILES);
      // The index the module's own file system lists files by; an older page may still read it.
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
    }, function (err, d) {
      if (err) return then(err);
      db = d;
      d.onclose = function () { if (db === d) db = null; };
      then(null, d);
    });
  }
  function forget() {
    try {
      if (db) db.close();
    } catch (e) {}
    db = null;
  }

  // One transaction: `fill(store, failed)` asks; `then(err)` hears once it is all done or not.
  // A request that fails aborts it, so IndexedDB keeps either all of a save or none of it.
  function transact(d, mode, fill, then) {
    then = once(then);
    var t = null;
    var first = null;
    var failed = function (e) {
      if (!first) first = (e && e.target && e.target.error) || (e && e.name ? e : null) || new Error('a request failed');
      try {
        if (t) t.abort();
      } catch (x) {}
    };
    try {
      t = d.transaction([FILES], mode);
      t.oncomplete = function () { then(first); };
      t.onabort = function () { then(first || t.error || new DOMException('The save was aborted.', 'AbortError')); };
      fill(t.objectStore(FILES), failed);
    } catch (e) {
      // A transaction aborted under us refuses the rest of its requests: the abort says why.
      if (!first && !(t && e && e.name === 'TransactionInactiveError')) first = e;
      try {
        if (t) t.abort();
      } catch (x) {}
      if (!t) then(first);
    }
  }
  function ask(req, failed, then) {
    req.onerror = failed;
    if (then) req.onsuccess = function () { then(req.result); };
  }

  // ---- the records ----

  function bytesOf(v) {
    if (v instanceof Uint8Array) return v;
    if (ArrayBuffer.isView(v)) return new Uint8Array(v.buffer, v.byteOffset, v.byteLength);
    if (v instanceof ArrayBuffer) return new Uint8Array(v);
    if (Array.isArray(v) && v.every(function (n) { return n === (n & 255); })) return Uint8Array.from(v);
    return null;
  }

  // What a stored record is worth: a file to put back (`bytes`, and `fixed` when the record
  // was wrong about it), or damaged (`why`, and `lost` when it stood for data).
  function judge(key, value) {
    var name = typeof key === 'string' && key.indexOf(DB + '/') === 0 ? key.slice(DB.length + 1) : null;
    if (!name || name === '.' || name === '..' || name.indexOf('/') >= 0) return { why: 'not a file of the data folder', lost: true };
    if (!value || typeof value !== 'object') return { why: 'not a record', lost: true };
    var bytes = bytesOf(value.contents);
    var mode = typeof value.mode === 'number' ? value.mode : NaN;
    if (!bytes) {
      // The data folder holds files only: a folder record stands for no data.
      if (FS.isDir(mode) && value.contents == null) return { why: 'a folder', lost: false };
      return { why: 'no contents', lost: true };
    }
    var fixed = [];
    if (!FS.isFile(mode)) fixed.push('it said ' + (FS.isDir(mode) ? 'folder' : 'mode ' + value.mode));
    if (!ArrayBuffer.isView(value.contents)) fixed.push('its contents were not bytes');
    var time = value.timestamp instanceof Date ? value.timestamp.getTime() : typeof value.timestamp === 'number' ? value.timestamp : NaN;
    if (!isFinite(time)) {
      fixed.push('its time was ' + JSON.stringify(value.timestamp));
      time = Date.now();
    }
    return { path: DB + '/' + name, bytes: bytes, time: time, fixed: fixed };
  }

  function sameBytes(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i)
      if (a[i] !== b[i]) return false;
    return true;
  }

  // Damaged records go to a database of their own; a copy that cannot be made is said, and
  // the record goes anyway, or it would stop the saving for good.
  function setAside(bad, then) {
    if (!bad.length) return then();
    then = once(then);
    var cannot = function (err) {
      console.warn('twofold: could not keep a copy of the damaged saved records:', nameOf(err));
      then();
    };
    openDB(ASIDE, 1, function (d) { d.createObjectStore('records', { autoIncrement: true }); }, function (err, d) {
      if (err) return cannot(err);
      try {
        var t = d.transaction(['records'], 'readwrite');
        var store = t.objectStore('records');
        bad.forEach(function (b) { store.put({ key: b.key, value: b.value, why: b.why, when: new Date() }); });
        t.oncomplete = function () { d.close(); then(); };
        t.onabort = function () { d.close(); cannot(t.error); };
      } catch (e) {
        d.close();
        cannot(e);
      }
    });
  }

  // Reads every saved file back into /data. Damaged records are set aside (when this tab may
  // write) and the player hears if data was lost; records that were wrong about their file
  // are written again, right, by the first save.
  function load(write, then) {
    files(function (err, d) {
      if (err) return then(err);
      var all = [];
      transact(d, 'readonly', function (store, failed) {
        var req = store.openCursor();
        ask(req, failed, function (cursor) {
          if (!cursor) return;
          all.push({ key: cursor.key, value: cursor.value });
          cursor.continue();
        });
      }, function (err) {
        if (err) return then(err);
        var bad = [];
        var lost = false;
        all.forEach(function (r) {
          var j = judge(r.key, r.value);
          if (j.path) {
            try {
              FS.writeFile(j.path, j.bytes);
              FS.utime(j.path, j.time, j.time);
              saved[j.path] = j.fixed.length ? null : j.bytes;
              if (j.fixed.length) console.warn('twofold: repaired a saved record, ' + r.key + ': ' + j.fixed.join(', '));
            } catch (e) {
              j = { why: 'unreadable (' + nameOf(e) + ')', lost: true };
            }
          }
          if (!j.path) {
            console.warn('twofold: set aside a damaged saved record, ' + String(r.key) + ': ' + j.why);
            bad.push({ key: r.key, value: r.value, why: j.why });
            lost = lost || j.lost;
            strays.push(r.key);
          }
        });
        if (lost) tell('damaged');
        if (!write) return then(null);
        setAside(bad, function () { then(null); });
      });
    });
  }

  // When anything in /data changed since the last save, writes every file of it, and deletes
  // what is gone, in one transaction. The store's file and its write-ahead log only make sense
  // as a pair from one moment: a save of the changed file alone would pair it with whatever
  // IndexedDB holds of the other, and that need not be this page's (the last save of a page
  // being reloaded, or of a tab that lost the lock, can land after this one loaded). Changes
  // are found by content, not by the file system's stamps, which a write within the same
  // millisecond leaves as they were.
  function save(then) {
    var now = {};
    var puts = [];
    var changed = false;
    try {
      FS.readdir(DB).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var path = DB + '/' + name;
        var st = FS.stat(path);
        if (!FS.isFile(st.mode)) return;
        var bytes = FS.readFile(path);
        now[path] = bytes;
        if (!sameBytes(saved[path], bytes)) changed = true;
        puts.push({ path: path, record: { timestamp: st.mtime, mode: st.mode, contents: bytes } });
      });
    } catch (e) {
      return then(e);
    }
    // (A damaged record under a name the game has written since is replaced, not deleted.)
    var gone = strays.filter(function (key) { return !(key in now); });
    Object.keys(saved).forEach(function (path) { if (!(path in now)) gone.push(path); });
    if (!changed && !gone.length) return then(null);
    files(function (err, d) {
      if (err) return then(err);
      transact(d, 'readwrite', function (store, failed) {
        gone.forEach(function (key) { ask(store.delete(key), failed); });
        puts.forEach(function (p) { ask(store.put(p.record, p.path), failed); });
      }, function (err) {
        if (err) return then(err);
        saved = now;
        strays = [];
        then(null);
      });
    });
  }

  function whenSynced(then) {
    if (!syncing && !again) then();
    else afterSync.push(then);
  }

  // One save at a time: a request during a save runs once it is done. A failed save is tried
  // again (with what is there by then) a few times before the player hears of it.
  Module.twofoldSync = function () {
    if (!kept || !held) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    attempt(0);
  };
  function attempt(n) {
    save(function (err) {
      if (err && n < RETRIES.length && kept && held) {
        console.debug('twofold: a save to browser storage failed (' + nameOf(err) + '); trying again');
        forget();
        setTimeout(function () { attempt(n + 1); }, RETRIES[n]);
        return;
      }
      syncing = false;
      if (err) {
        console.warn('twofold: could not save to browser storage:', nameOf(err));
        notKept(err && err.name === 'QuotaExceededError' ? 'full' : 'unavailable');
        again = false;
      } else {
        Module.twofoldSyncs++;
      }
      if (again) {
        again = false;
        Module.twofoldSync();
        if (syncing) return;
      }
      var waiting = afterSync;
      afterSync = [];
      waiting.forEach(function (f) { f(); });
    });
  }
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

  // ---- the lock ----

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

  var started = false;  // this tab holds the lock, or plays without it
  // Holds the lock from `then` on, until this tab hands it over or closes.
  function hold(lock, then) {
    started = true;
    return new Promise(function (resolve) {
      release = resolve;
      then();
    });
  }

  // The lock was refused (a page framed by another site, a browser that keeps it from this
  // page) or, once held, taken or lost. Refused before it was ours: the game plays on the
  // saved files, in memory, and says so; it must not write over a tab that may hold them.
  var whenRefused = null;
  function lost(e) {
    if (!started) {
      started = true;
      console.warn('twofold: the browser refused the lock on browser storage (' + nameOf(e) + '); playing on without saving');
      if (whenRefused) whenRefused();
      return;
    }
    if (!held) return;
    held = false;
    if (e && e.name === 'AbortError') {
      // Stolen by a tab that could not wait: from now on nothing of this one is saved.
      location.reload();
      return;
    }
    console.warn('twofold: lost the lock on browser storage (' + nameOf(e) + '); saving stops');
    tell('unavailable');
  }
  function request(options, take) {
    try {
      var p = options ? navigator.locks.request(LOCK, options, take) : navigator.locks.request(LOCK, take);
      if (p && p.catch) p.catch(lost);
    } catch (e) {
      lost(e);
    }
  }

  // Waits for the store. A tab that is looked at again finds it free once the holder is
  // closed (not before: a holder being reloaded must get it back); taking it over asks the
  // holder to let go.
  function wait(then) {
    var take = function (lock) {
      if (started || !lock) return;
      return hold(lock, then);
    };
    var lookAgain = function () {
      if (!started && document.visibilityState === 'visible') request({ ifAvailable: true }, take);
    };
    document.addEventListener('visibilitychange', lookAgain);
    window.addEventListener('focus', lookAgain);
    var takeOver = function () {
      request(null, take);
      if (channel) channel.postMessage('take-over');
      // A holder that does not answer (frozen, or from before this version) loses it anyway.
      setTimeout(function () {
        if (!started) request({ steal: true }, take);
      }, 3000);
    };
    if (Module.twofoldOpenElsewhere) Module.twofoldOpenElsewhere(takeOver);
    else takeOver();
  }

  function withLock(then, refused) {
    var locks;
    try {
      locks = navigator.locks;
    } catch (e) {
      locks = null;
    }
    if (!locks) return then();
    whenRefused = refused;
    request({ ifAvailable: true }, function (lock) {
      if (started) return;
      if (lock) return hold(lock, then);
      wait(then);
    });
  }

  // ---- before main ----

  // The lock and the saved files are asked for as soon as the module's script has run, while
  // the module and its data are still on their way; main opens the store, so it waits until
  // this tab holds it and the saved files are back.
  var back = false;     // the saved files are back, or there are none to be had
  var waiting = false;  // the module waits for them
  function filesBack() {
    if (back) return;
    back = true;
    if (waiting) removeRunDependency('twofold-data');
  }
  Module.preInit = Module.preInit || [];
  Module.preInit.push(function () {
    FS.mkdir(DB);
    if (!hasIndexedDB()) {
      console.warn('twofold: this browser has no IndexedDB; playing on without saving');
      notKept('unavailable');
      return filesBack();
    }
    withLock(function () {
      load(true, function (err) {
        if (err) {
          console.warn('twofold: could not read browser storage:', nameOf(err));
          notKept('unavailable');
        } else {
          kept = true;
        }
        filesBack();
      });
    }, function () {
      // Without the lock the saved files are still worth seeing; nothing is written back.
      notKept('unavailable');
      load(false, function (err) {
        if (err) console.warn('twofold: could not read browser storage:', nameOf(err));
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
