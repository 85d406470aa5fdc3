// Runs inside the module before main: the language's catalogue in /lang before the first
// scene, and any other the game asks for (the Options row) fetched into it when asked.
(function () {
  var page = window.twofoldLanguage;
  if (!page) return;
  function keep(code, bytes) {
    try {
      FS.mkdirTree('/lang');
      FS.writeFile('/lang/' + code + '.mo', new Uint8Array(bytes));
      return true;
    } catch (e) {
      return false;
    }
  }
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    if (!page.catalogue) return;
    addRunDependency('language');
    // A catalogue that does not come leaves the game English rather than not starting.
    page.catalogue.then(function (bytes) {
      if (bytes) keep(page.code, bytes);
      removeRunDependency('language');
    });
  });
  // Only the latest asked for is reported: a player may pick two languages in a row.
  var wanted = null;
  Module.twofoldFetchLanguage = function (code) {
    wanted = code;
    page.fetch(code).then(function (bytes) {
      var ok = !!bytes && keep(code, bytes);
      if (code === wanted && Module._twofold_language_arrived) Module._twofold_language_arrived(ok ? 1 : 0);
    });
  };
  Module.twofoldLanguageInUse = page.inUse;
})();
