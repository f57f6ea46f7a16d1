// The page's lasting data folder: IndexedDB (emscripten's IDBFS) mounted at /data. Its saved
// files are read in before the program starts, and Module.slingsliceFlushData() writes the
// folder back (WebStorage::Flush calls it after each save). Flushes never overlap: one asked for
// while another runs follows it.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var folder = '/data';
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency('slingslice-data');
  FS.syncfs(true, function (err) {
    if (err) console.error('STORAGE: cannot read the saved data (' + err + '); starting without it');
    removeRunDependency('slingslice-data');
  });
  var running = false, again = false;
  Module['slingsliceFlushData'] = function () {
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
});
