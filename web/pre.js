// Runs inside the module before main: the page hooks. (The saved-data folder and its saving
// are web/store.js.)
(function () {
  // The automation dump (the desktop program's --dump), and where the buttons are on screen.
  // Until the module is in and running there is no game to describe: "null", as the desktop's
  // dump before the first frame (a page on a slow line can be asked before its module arrives).
  Module.twofoldDump = function () {
    if (!Module.calledRun) return 'null';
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

  window.addEventListener('pagehide', function () {
    if (Module.calledRun) Module.twofoldSync();
  });
})();
