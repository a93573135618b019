// Runs inside the build's script, before the program: the browser's side of
// the game. It mounts the data folder from IndexedDB and waits for it before the
// program starts, writes it back whenever the program says its files changed
// (one write at a time, each a whole copy of the folder, so that of two tabs the
// last writer wins whole), passes the page's query on as options, reports the
// page's visibility and its safe-area insets, resumes the sound on the first
// gesture, and gives tests the hook window.stackstead.

var stackstead = (window.stackstead = window.stackstead || {});

// WebApp::kDataDir.
var STACKSTEAD_DATA_DIR = '/stackstead';

// ?report-frames=600&input=/assets/input/walk.txt is --report-frames 600 --input ...;
// a key without a value is a flag.
(function () {
  var args = [];
  new URLSearchParams(window.location.search).forEach(function (value, key) {
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  if (args.length) Module['arguments'] = args;
})();

Module['preRun'] = (Module['preRun'] || []).concat(function () {
  FS.mkdir(STACKSTEAD_DATA_DIR);
  FS.mount(IDBFS, {}, STACKSTEAD_DATA_DIR);
  addRunDependency('stackstead-data');
  FS.syncfs(true, function (err) {
    if (err) {
      console.error('stackstead: cannot read the saved data from IndexedDB (' + err + '); progress will not be kept');
      if (Module.showWarning) Module.showWarning('Progress cannot be saved in this browser.');
    }
    removeRunDependency('stackstead-data');
  });
});

var stacksteadWrites = {busy: false, again: false, done: 0};
Module.writeData = function () {
  if (stacksteadWrites.busy) {
    stacksteadWrites.again = true;
    return;
  }
  stacksteadWrites.busy = true;
  FS.syncfs(false, function (err) {
    stacksteadWrites.busy = false;
    if (err)
      console.error('stackstead: cannot write the data folder to IndexedDB: ' + err);
    else
      stacksteadWrites.done++;
    if (stacksteadWrites.again) {
      stacksteadWrites.again = false;
      Module.writeData();
    }
  });
};

Module.onFirstFrame = function () {
  stackstead.firstFrameMs = performance.now();
  if (Module.onReady) Module.onReady();
};

// Lines the program prints (the --report-frames report among them) are kept.
stackstead.printed = [];
Module['print'] = function (text) {
  stackstead.printed.push(text);
  console.log(text);
};

// One console command; its JSON answer as an object (null for a blank line).
stackstead.console = function (line) {
  if (!calledRun) throw new Error('stackstead: the game has not started yet');
  var text = Module.ccall('stackstead_console', 'string', ['string'], [line]);
  return text ? JSON.parse(text) : null;
};
// Completed writes of the data folder to IndexedDB, and whether one is under way.
stackstead.dataWrites = function () {
  return {done: stacksteadWrites.done, pending: stacksteadWrites.busy || stacksteadWrites.again};
};

document.addEventListener('visibilitychange', function () {
  if (calledRun) Module._stackstead_visibility(document.hidden ? 1 : 0);
});
window.addEventListener('pagehide', function () {
  if (calledRun) Module._stackstead_page_hide();
});

// Browsers start audio only from a gesture that counts as one (a touch's end,
// a click, a key), not from a touch's start.
['touchend', 'mouseup', 'keydown'].forEach(function (type) {
  document.addEventListener(
    type,
    function () {
      var ctx = typeof AL !== 'undefined' && AL.currentCtx ? AL.currentCtx.audioCtx : null;
      if (ctx && ctx.state === 'suspended') ctx.resume();
    },
    true);
});

// The browser's safe-area insets in CSS pixels (side 0 top, 1 right, 2 bottom,
// 3 left): env(safe-area-inset-*) read off a hidden probe, non-zero around a
// notch since the page asks for viewport-fit=cover. The program asks again
// whenever the canvas changes size, as a turn of the phone moves the notch.
var stacksteadInsetProbe = null;
Module.safeAreaInset = function (side) {
  if (!stacksteadInsetProbe) {
    stacksteadInsetProbe = document.createElement('div');
    stacksteadInsetProbe.style.cssText =
      'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
      'padding:env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) ' +
      'env(safe-area-inset-bottom,0px) env(safe-area-inset-left,0px)';
    document.body.appendChild(stacksteadInsetProbe);
  }
  var s = getComputedStyle(stacksteadInsetProbe);
  return parseFloat([s.paddingTop, s.paddingRight, s.paddingBottom, s.paddingLeft][side]) || 0;
};

// The data folder's files and their text, as the program last wrote them.
stackstead.dataFiles = function () {
  var files = {};
  FS.readdir(STACKSTEAD_DATA_DIR).forEach(function (name) {
    var full = STACKSTEAD_DATA_DIR + '/' + name;
    if (FS.isFile(FS.stat(full).mode)) files[name] = FS.readFile(full, {encoding: 'utf8'});
  });
  return files;
};
