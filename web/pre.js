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

  // A tab that is hidden may be closed without another chance: save what is there.
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && Module.calledRun) Module.twofoldSync();
  });
  window.addEventListener('pagehide', function () {
    if (Module.calledRun) Module.twofoldSync();
  });
})();
