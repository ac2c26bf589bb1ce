// Saves that outlive the page. In a browser the game's save folder
// (SDL_GetPrefPath: /libsdl/Varnholde/Varnholde/) lives in memory, and a
// reload of the page would forget it; here the folder that holds every
// SDL program's user data, /libsdl, is kept in the browser's IndexedDB.
//
// Before the game starts, what IndexedDB holds is copied in (the game
// waits for it: main runs once every run dependency is removed); after each
// save the game writes, src/rpg/save.cpp calls Module.vhSavesWritten, which
// copies the folder back out. Copies out never overlap: one asked for while
// another runs is made when that one ends.
Module['preRun'] = Module['preRun'] || [];
if (typeof Module['preRun'] === 'function') Module['preRun'] = [Module['preRun']];
Module['preRun'].push(function () {
  var folder = '/libsdl';
  FS.mkdirTree(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency('vh-saves');
  FS.syncfs(true, function (error) {
    if (error) console.warn('warn: the saves kept by the browser could not be read: ' + error);
    removeRunDependency('vh-saves');
  });
});

(function () {
  var busy = false, again = false;
  function copyOut() {
    busy = true;
    again = false;
    FS.syncfs(false, function (error) {
      if (error) console.warn('warn: the save could not be kept by the browser: ' + error);
      busy = false;
      if (again) copyOut();
      else if (Module['onSavesKept']) Module['onSavesKept']();
    });
  }
  Module['vhSavesWritten'] = function () {
    if (busy) again = true;
    else copyOut();
  };
})();
