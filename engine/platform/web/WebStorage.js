// The page's lasting data folder: IndexedDB (emscripten's IDBFS) mounted at /data. Its saved
// files are read in before the program starts: the reading begins as soon as the script has run
// (preInit), beside the module's compiling and the packed files' download, and the program waits
// for it. Module.slingsliceFlushData() writes the folder back (WebStorage::Flush calls it after
// each save and when the page turns hidden; the page leaving calls it too). Flushes never
// overlap: one asked for while another runs follows it.
// A browser that refuses storage (private browsing, storage switched off) leaves the folder in
// memory only: the game plays on, the page is told once (Module.onSlingsliceStorageRefused) and
// flushes are skipped.
Module['preInit'] = Module['preInit'] || [];
Module['preInit'].push(function () {
  var folder = '/data';
  var refused = false;
  function refuse(what, err) {
    if (refused) return;
    refused = true;
    console.warn('STORAGE: ' + what + ' (' + err + '); progress is kept in memory only');
    if (Module['onSlingsliceStorageRefused']) Module['onSlingsliceStorageRefused'](String(err));
  }
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency('slingslice-data');
  try {
    FS.syncfs(true, function (err) {
      if (err) refuse('the browser refuses to open the saved data', err);
      removeRunDependency('slingslice-data');
    });
  } catch (e) {
    refuse('the browser refuses to open the saved data', e);
    removeRunDependency('slingslice-data');
  }
  var running = false, again = false;
  Module['slingsliceFlushData'] = function () {
    if (refused) return;
    if (running) {
      again = true;
      return;
    }
    running = true;
    FS.syncfs(false, function (err) {
      running = false;
      if (err) console.error('STORAGE: cannot write the data folder to IndexedDB (' + err + ')');
      if (Module['onSlingsliceDataFlushed']) Module['onSlingsliceDataFlushed'](!err);
      if (again) {
        again = false;
        Module['slingsliceFlushData']();
      }
    });
  };
  window.addEventListener('pagehide', function () { Module['slingsliceFlushData'](); });
});
