// The page's view of the game (window.slingslice): whether the first frame was drawn and when,
// the start-up's steps (timing: the script running, everything loaded and main about to start,
// the first frame; milliseconds since navigation), and the program's read-only probes. Probes
// give null until the game runs. The first frame is also logged on the console ("WEB: first frame
// drawn N ms after navigation").
(function () {
  var api = { ready: false, firstFrameMs: null, error: null, timing: { script: performance.now() } };
  function call(name, types, args) {
    if (!api.ready) return null;
    return JSON.parse(Module.UTF8ToString(Module.ccall(name, 'number', types, args)));
  }
  api.state = function () { return call('slingslice_state', [], []); };
  api.buttonPoint = function (path) { return call('slingslice_button_point', ['string'], [String(path)]); };
  api.knifePoint = function () { return call('slingslice_knife_point', [], []); };
  api.pullPoint = function (dx, dz) { return call('slingslice_pull_point', ['number', 'number'], [Number(dx), Number(dz)]); };
  window.slingslice = api;

  Module['onRuntimeInitialized'] = function () {
    api.timing.loaded = performance.now();
  };
  Module['slingsliceMark'] = function (step) {
    if (api.timing[step] == null) api.timing[step] = performance.now();
  };
  Module['slingsliceFirstFrame'] = function () {
    api.firstFrameMs = performance.now();
    api.timing.firstFrame = api.firstFrameMs;
    api.ready = true;
    // Also for a tool that waits for this moment without asking the page (asking takes its time).
    console.log('WEB: first frame drawn ' + Math.round(api.firstFrameMs) + ' ms after navigation');
    if (Module['onSlingsliceReady']) Module['onSlingsliceReady'](api.firstFrameMs);
  };
  Module['slingsliceFailed'] = function (text) {
    api.error = text;
    if (Module['onSlingsliceFailed']) Module['onSlingsliceFailed'](text);
  };
})();
