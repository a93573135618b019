// Runs inside the build's script, before the program: the browser's side of
// the game. It mounts the data folder from IndexedDB (or, in a browser without
// it, keeps it in memory and says so) and waits for it before the program
// starts, writes it back whenever the program says its files changed (one write
// at a time, each a whole copy of the folder), and, as the page goes away, also
// keeps a copy in localStorage, which unlike IndexedDB is written before the
// page ends: a journal with a sequence number, so that at the next start the
// newer of the two wins. Of two tabs only one saves: the later one offers to
// take over. It passes the page's query on as options, tells the program when
// the player cannot see the game, vibrates for it, makes the sound at the first
// gesture, and gives tests the hook window.stackstead.

var stackstead = (window.stackstead = window.stackstead || {});

// WebApp::kDataDir.
var STACKSTEAD_DATA_DIR = '/stackstead';
// The data folder's sequence number: one more with every write. A file of the
// page's own beside the game's (a dot file, which the program does not count as
// its change).
var STACKSTEAD_SEQUENCE_FILE = STACKSTEAD_DATA_DIR + '/.sequence';
var STACKSTEAD_JOURNAL = 'stackstead-journal';
// WebApp::Unseen.
var STACKSTEAD_UNSEEN = {hidden: 1, turned: 2, graphicsLost: 4};

// ?report-frames=600&input=/assets/input/walk.txt is --report-frames 600 --input ...;
// a key without a value is a flag.
var stacksteadArgs = [];
new URLSearchParams(window.location.search).forEach(function (value, key) {
  stacksteadArgs.push('--' + key);
  if (value !== '') stacksteadArgs.push(value);
});
if (stacksteadArgs.length) Module['arguments'] = stacksteadArgs;

function stacksteadWarn(key, text) {
  if (Module.showWarning) Module.showWarning(key, text);
}

var stacksteadStorage = {
  // IndexedDB is there and was read.
  durable: typeof indexedDB !== 'undefined' && indexedDB !== null,
  sequence: 0,
  // False in a tab that another took over: it plays on but no longer saves.
  owner: true,
};

function stacksteadReadSequence() {
  try {
    return Number(FS.readFile(STACKSTEAD_SEQUENCE_FILE, {encoding: 'utf8'})) || 0;
  } catch (e) {
    return 0;
  }
}

function stacksteadReadJournal() {
  try {
    var text = window.localStorage.getItem(STACKSTEAD_JOURNAL);
    var journal = text ? JSON.parse(text) : null;
    return journal && typeof journal.sequence === 'number' && journal.files ? journal : null;
  } catch (e) {
    return null;
  }
}

// Synchronous, so that it is done before a closing page goes.
function stacksteadWriteJournal() {
  if (!stacksteadStorage.durable || !stacksteadStorage.owner) return;
  try {
    var files = stackstead.dataFiles();
    stacksteadStorage.sequence++;
    FS.writeFile(STACKSTEAD_SEQUENCE_FILE, String(stacksteadStorage.sequence));
    window.localStorage.setItem(STACKSTEAD_JOURNAL, JSON.stringify({sequence: stacksteadStorage.sequence, files: files}));
  } catch (e) {
    console.info('stackstead: no journal of the data folder in localStorage (' + e + ')');
  }
}

Module['preRun'] = (Module['preRun'] || []).concat(function () {
  FS.mkdir(STACKSTEAD_DATA_DIR);
  if (!stacksteadStorage.durable) {
    console.info('stackstead: this browser has no IndexedDB; the data folder lives in memory');
    stacksteadWarn('storage', 'This browser offers the game no storage here: progress will not be kept.');
    return;
  }
  FS.mount(IDBFS, {}, STACKSTEAD_DATA_DIR);
  addRunDependency('stackstead-data');
  FS.syncfs(true, function (err) {
    if (err) {
      stacksteadStorage.durable = false;
      console.info('stackstead: cannot read the saved data from IndexedDB (' + err + ')');
      stacksteadWarn('storage', 'Progress cannot be saved in this browser.');
    } else {
      // A journal newer than what IndexedDB holds is the page that closed
      // before its last write ended: its files win.
      var sequence = stacksteadReadSequence();
      var journal = stacksteadReadJournal();
      if (journal && journal.sequence > sequence) {
        Object.keys(journal.files).forEach(function (name) {
          if (name.indexOf('/') < 0) FS.writeFile(STACKSTEAD_DATA_DIR + '/' + name, journal.files[name]);
        });
        sequence = journal.sequence;
        FS.writeFile(STACKSTEAD_SEQUENCE_FILE, String(sequence));
      }
      stacksteadStorage.sequence = sequence;
    }
    removeRunDependency('stackstead-data');
  });
});

var stacksteadWrites = {busy: false, again: false, done: 0};
Module.writeData = function () {
  if (!stacksteadStorage.durable || !stacksteadStorage.owner) return;
  if (stacksteadWrites.busy) {
    stacksteadWrites.again = true;
    return;
  }
  stacksteadWrites.busy = true;
  stacksteadStorage.sequence++;
  var sequence = stacksteadStorage.sequence;
  FS.writeFile(STACKSTEAD_SEQUENCE_FILE, String(sequence));
  FS.syncfs(false, function (err) {
    stacksteadWrites.busy = false;
    if (err) {
      console.error('stackstead: cannot write the data folder to IndexedDB: ' + err);
    } else {
      stacksteadWrites.done++;
      // IndexedDB has caught up with the journal: it is no longer needed.
      var journal = stacksteadReadJournal();
      if (journal && journal.sequence <= sequence) window.localStorage.removeItem(STACKSTEAD_JOURNAL);
    }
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

// The player cannot see the game: the program pauses it (and saves).
stackstead.unseen = function (reason, on) {
  if (calledRun) Module._stackstead_unseen(STACKSTEAD_UNSEEN[reason], on ? 1 : 0);
};
document.addEventListener('visibilitychange', function () {
  stackstead.unseen('hidden', document.hidden);
  if (document.hidden) stacksteadWriteJournal();
});
window.addEventListener('pagehide', function () {
  if (!calledRun) return;
  Module._stackstead_page_hide();
  stacksteadWriteJournal();
});
// The page's "turn your phone upright" cover (index.html's media query).
(function () {
  var turned = window.matchMedia('(orientation: landscape) and (max-height: 500px)');
  var report = function () { stackstead.unseen('turned', turned.matches); };
  if (turned.addEventListener) turned.addEventListener('change', report);
  else turned.addListener(report);
  Module['postRun'] = (Module['postRun'] || []).concat(function () {
    if (turned.matches) report();
  });
})();

// A lost WebGL context comes back empty. emscripten's tables still map the
// program's GL names to the lost context's objects; made unknown, the old
// names' deletes are quiet no-ops (a lost object passed to the new context
// would warn), and the program makes every resource anew.
Module.restoreGraphics = function () {
  ['buffers', 'programs', 'framebuffers', 'renderbuffers', 'textures', 'shaders', 'vaos', 'queries', 'samplers',
   'transformFeedbacks', 'syncs'].forEach(function (table) {
    if (GL[table]) for (var i = 0; i < GL[table].length; i++) GL[table][i] = null;
  });
  if (GL.currentContext) {
    GL.currentContext.initExtensionsDone = false;
    GL.initExtensions(GL.currentContext);
  }
  return Module._stackstead_graphics_restored() === 1;
};
// For tests: the browser's own way to lose and restore the context.
var stacksteadLoseContext = null;  // the extension is not handed out while the context is lost
stackstead.loseContext = function () {
  stacksteadLoseContext = GLctx.getExtension('WEBGL_lose_context');
  stacksteadLoseContext.loseContext();
};
stackstead.restoreContext = function () { stacksteadLoseContext.restoreContext(); };

// Haptics: WebHaptics asks; navigator.vibrate exists in Android browsers only.
Module.canVibrate = function () { return typeof navigator.vibrate === 'function'; };
Module.vibrate = function (pattern) {
  if (document.hidden) return;
  try {
    navigator.vibrate(pattern);
  } catch (e) {
    // A browser may refuse before the first gesture; the impulse is only a nicety.
  }
};

// Browsers start audio only inside a gesture that counts as one (a touch's end,
// a press of the mouse, a key; not a touch's start): a context made before it
// stays suspended, silent on iPhones and a warning in Chromium. So the program
// makes its sound at the first such gesture, from inside it; until then the
// game's voices play nowhere (it keeps them, and a loop goes on once there is
// sound). A context the browser suspends later (iOS after a call) resumes at the
// next gesture.
stackstead.audioContext = function () {
  return typeof AL !== 'undefined' && AL.currentCtx ? AL.currentCtx.audioCtx : null;
};
['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
  window.addEventListener(
    type,
    function (e) {
      // Escape is no gesture to the browser (and pauses the game).
      if (!calledRun || (type === 'keydown' && e.key === 'Escape')) return;
      Module._stackstead_start_sound();
      var ctx = stackstead.audioContext();
      if (ctx && ctx.state !== 'running' && ctx.state !== 'closed') ctx.resume();
    },
    true);
});

// Two tabs: the first to start saves; a later one asks the player whether to
// take over, and the one taken over stops saving (it says so and can take back).
(function () {
  if (typeof BroadcastChannel !== 'function') return;
  var channel = new BroadcastChannel('stackstead');
  var me = Math.random().toString(36).slice(2);
  var takeOver = function () {
    stacksteadStorage.owner = true;
    channel.postMessage({type: 'take-over', from: me});
    // What the other tab saved since this one loaded comes first.
    try {
      window.sessionStorage.setItem('stackstead-took-over', '1');
    } catch (e) {
      // Without session storage the reload simply asks again.
    }
    window.location.reload();
  };
  channel.onmessage = function (e) {
    var m = e.data || {};
    if (m.from === me) return;
    if (m.type === 'hello' && stacksteadStorage.owner) channel.postMessage({type: 'here', from: me});
    else if (m.type === 'here' && stacksteadStorage.owner && !stackstead.tookOver) {
      stacksteadStorage.owner = false;
      if (Module.offer) Module.offer('tabs', 'The game is open in another tab, which keeps the progress.',
                                     'Play here', takeOver);
    } else if (m.type === 'take-over' && stacksteadStorage.owner) {
      // Saved as it stands, then this tab lets go.
      if (calledRun) Module._stackstead_page_hide();
      stacksteadWriteJournal();
      Module.writeData();
      stacksteadStorage.owner = false;
      if (Module.offer) Module.offer('tabs', 'The game moved to another tab: progress made here is not kept.',
                                     'Play here', takeOver);
    }
  };
  try {
    stackstead.tookOver = window.sessionStorage.getItem('stackstead-took-over') === '1';
    window.sessionStorage.removeItem('stackstead-took-over');
  } catch (e) {
    stackstead.tookOver = false;
  }
  channel.postMessage({type: stackstead.tookOver ? 'take-over' : 'hello', from: me});
  stackstead.savesHere = function () { return stacksteadStorage.owner; };
})();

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

// The data folder's files and their text, as the program last wrote them (the
// page's own dot files left out).
stackstead.dataFiles = function () {
  var files = {};
  FS.readdir(STACKSTEAD_DATA_DIR).forEach(function (name) {
    var full = STACKSTEAD_DATA_DIR + '/' + name;
    if (name.charAt(0) !== '.' && FS.isFile(FS.stat(full).mode)) files[name] = FS.readFile(full, {encoding: 'utf8'});
  });
  return files;
};
