// The page's side of the window: it takes over the window's elements, which
// the page holds from its build, changes them when the program asks
// (dom_calls.js) and hands the browser's events to the program, one at a
// time. The program decides each edit's route and what goes into a box
// (web_routes.cpp); the page cancels every edit it can, and an edit the
// browser makes while the program is still busy with an event (a message is
// open, say) only has the program set that box right. What the page held before
// the program was ready (brenloHold, in shell.html) is handed over first, in
// order, through the same calls as a live event.
var brenloPage = (function () {
  'use strict';
  var CTRL = 1, SHIFT = 2, ALT = 4, META = 8;
  // Route in web_routes.cpp: a key the browser keeps, an event refused, a
  // cut, a held commit, and the answer that leaves an edit to the browser.
  var ROUTE_BROWSER = 0, ROUTE_REFUSED = 1, ROUTE_CUT = 2, ROUTE_COMPOSE = 3, LET_BROWSER = -1;

  var elements = [];
  var busy = false;
  var idle = [];  // to run once no event is being handled
  var started = false;  // the program is ready
  var stopped = false;
  var windowElement, client, colourNews, messageLayer;
  var cutting = null;  // the cut event being handled, whose clipboard takes the cut's text

  function textAt(ptr, length) {
    var text = '';
    for (var at = ptr >> 1, end = at + length; at < end; ++at) {
      text += String.fromCharCode(HEAPU16[at]);
    }
    return text;
  }

  function isHigh(unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
  }

  function isHalf(unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
  }

  // Only a text's first units can go into a box with a limit, so a long text
  // is cut before it is copied into the program's memory: after `bound`
  // units, never inside a pair or a CR LF. A run of halves that make no pair
  // counts for nothing and is kept as its first half, so what follows it is
  // still seen, as is a NUL before the cut.
  function bounded(text, bound) {
    if (!(bound > 0) || text.length <= bound) {
      return text;
    }
    var kept = [], from = 0, counted = 0, at = 0;
    while (at < text.length && counted < bound) {
      var unit = text.charCodeAt(at), next = text.charCodeAt(at + 1);
      if ((isHigh(unit) && next >= 0xDC00 && next <= 0xDFFF) || (unit === 13 && next === 10)) {
        at += 2;
        counted += 2;
      } else if (isHalf(unit)) {
        var run = at + 1;
        while (run < text.length && isHalf(text.charCodeAt(run)) &&
               !(isHigh(text.charCodeAt(run)) && (text.charCodeAt(run + 1) & 0xFC00) === 0xDC00)) {
          ++run;
        }
        kept.push(text.slice(from, at + 1));
        from = at = run;
      } else {
        ++at;
        ++counted;
      }
    }
    kept.push(text.slice(from, at));
    return kept.join('');
  }

  // What the program is handed of a box's text. One far longer than the box
  // takes (another program's write, an input method's commit) goes with its
  // middle bounded; until the box changes again, the page's places after it
  // shift by what was left out.
  var views = [];

  function viewOf(control) {
    var value = elements[control].value;
    var view = views[control];
    if (view && view.value === value) {
      return view.text;
    }
    var bound = ask('brenlo_text_bound', [control]);
    if (!(bound > 0) || value.length <= 3 * bound) {
      views[control] = null;
      return value;
    }
    var head = unsplit(value, bound), tail = unsplit(value, value.length - bound);
    var middle = bounded(value.slice(head, tail), bound);
    views[control] = {value: value, text: value.slice(0, head) + middle + value.slice(tail), end: head + middle.length,
                      shift: tail - head - middle.length};
    return views[control].text;
  }

  // `at`, or one further where it would split a pair or a CR LF.
  function unsplit(text, at) {
    var before = text.charCodeAt(at - 1), after = text.charCodeAt(at);
    return (isHigh(before) && (after & 0xFC00) === 0xDC00) || (before === 13 && after === 10) ? at + 1 : at;
  }

  // A place in the program's view of a box, to the element's, and back.
  function toPage(control, place) {
    var view = views[control];
    return view && view.value === elements[control].value && place >= view.end ? place + view.shift : place;
  }

  function toView(control, place) {
    var view = views[control];
    if (!view || view.value !== elements[control].value || place < view.end) {
      return place;
    }
    return Math.max(view.end, place - view.shift);
  }

  function copyIn(text) {
    var ptr = _malloc(text.length * 2 + 2);
    for (var i = 0; i < text.length; ++i) {
      HEAPU16[(ptr >> 1) + i] = text.charCodeAt(i);
    }
    return ptr;
  }

  // Numbers pass as they are; a text passes as its units and their count.
  function withArguments(args, use) {
    var owned = [];
    var values = [];
    args.forEach(function (arg) {
      if (typeof arg === 'string') {
        var ptr = copyIn(arg);
        owned.push(ptr);
        values.push(ptr, arg.length);
      } else {
        values.push(arg);
      }
    });
    var release = function () { owned.forEach(function (ptr) { _free(ptr); }); };
    return use(values, release);
  }

  function types(values) {
    return values.map(function () { return 'number'; });
  }

  // A question the program answers at once, even while a message waits:
  // the export is called directly, as ccall would hand back a promise then.
  function ask(name, args) {
    if (stopped) {
      return LET_BROWSER;
    }
    return withArguments(args, function (values, release) {
      try {
        return Module['_' + name].apply(null, values);
      } finally {
        release();
      }
    });
  }

  // An event for the program. It may wait for a message to close; until it
  // is done no other event reaches the program, as on the desktop.
  function deliver(name, args) {
    if (busy || stopped) {
      return;
    }
    busy = true;
    withArguments(args, function (values, release) {
      var done = function () {
        release();
        busy = false;
        idle.splice(0).forEach(function (then) { then(); });
      };
      var result;
      try {
        result = ccall(name, null, types(values), values, {async: true});
      } catch (error) {
        done();
        fail(error);
        return;
      }
      Promise.resolve(result).then(done, function (error) { done(); fail(error); });
    });
  }

  // An event that the browser has carried out already: while the program is
  // busy it only sets the box right, at once.
  function send(name, args) {
    if (busy) {
      ask(name, args);
    } else {
      deliver(name, args);
    }
  }

  function modifiersOf(event) {
    return (event.ctrlKey ? CTRL : 0) | (event.shiftKey ? SHIFT : 0) | (event.altKey ? ALT : 0) |
           (event.metaKey ? META : 0);
  }

  function controlOf(element) {
    return elements.indexOf(element);
  }

  function boundedFor(control, data) {
    return bounded(data, control >= 0 ? ask('brenlo_text_bound', [control]) : 0);
  }

  // The program decides; the page carries out the answer. True if the
  // browser is to carry the edit out itself (a composition).
  function beforeInput(control, inputType, data) {
    var route = ask('brenlo_before_input', [control, inputType]);
    if (route === LET_BROWSER) {
      return true;
    }
    if (route !== ROUTE_REFUSED) {
      deliver('brenlo_take_route', [control, route, boundedFor(control, data)]);
    }
    return false;
  }

  function onBeforeInput(event) {
    if (!beforeInput(controlOf(event.target), event.inputType, event.data || '')) {
      event.preventDefault();
    }
  }

  function onInput(event) {
    send('brenlo_reconcile', [controlOf(event.target)]);
  }

  function onCompositionEnd(event) {
    var control = controlOf(event.target);
    send('brenlo_composition_end', [control, boundedFor(control, event.data || '')]);
  }

  // Each held event, handed over as the browser announced it; an input
  // method's commit is carried out on the element only now.
  var handOver = {
    edit: function (held) {
      beforeInput(held.control, held.inputType, held.data);
    },
    select: function (held) {
      ask('brenlo_held_selection', [held.control, held.since, held.start, held.end, held.backward ? 1 : 0]);
    },
    input: function (held) {
      send('brenlo_reconcile', [held.control]);
    },
    composition: function (held) {
      deliver('brenlo_take_route', [held.control, ROUTE_COMPOSE, boundedFor(held.control, held.data)]);
    },
    focus: function (held) {
      if (document.activeElement !== elements[held.control]) {
        elements[held.control].focus({preventScroll: true});
      } else {
        deliver('brenlo_focus_entered', [held.control]);
      }
    },
  };

  // One held event at a time, each once the one before has been handled (a
  // message it showed closed); the page holds what comes meanwhile.
  function handOverHeld() {
    if (stopped) {
      return;
    }
    if (busy) {
      idle.push(handOverHeld);
      return;
    }
    // An input method's pre-edit that the page holds is never the box's.
    if (brenloHold.composing) {
      ask('brenlo_preedit_held', [brenloHold.composing.control]);
    }
    var held = brenloHold.events.shift();
    if (!held && brenloHold.composing) {
      // An input method began before the program was ready: its commit is held too.
      brenloHold.wake = handOverHeld;
      return;
    }
    if (!held) {
      brenloHold.holding = false;
      ask('brenlo_holding_over', []);
      client.removeAttribute('aria-busy');
      return;
    }
    passing(function () { handOver[held.kind](held); });
    setTimeout(handOverHeld, 0);
  }

  // Events that the page or the program causes are not the user's: they are not held.
  function passing(act) {
    var was = brenloHold.passing;
    brenloHold.passing = true;
    try {
      return act();
    } finally {
      brenloHold.passing = was;
    }
  }

  function onKeyDown(event) {
    var route = ask('brenlo_key_route', [event.key, modifiersOf(event)]);
    if (route !== ROUTE_BROWSER) {
      event.preventDefault();
      deliver('brenlo_take_route', [controlOf(document.activeElement), route, '']);
    }
  }

  function refuse(event) {
    event.preventDefault();
  }

  function takeBox(element) {
    element.addEventListener('beforeinput', onBeforeInput);
    element.addEventListener('input', onInput);
    element.addEventListener('compositionstart', function () {
      send('brenlo_composition_start', [controlOf(element)]);
    });
    element.addEventListener('compositionend', onCompositionEnd);
    // The user's caret and selection, for the program's next edit; until
    // what was held is handed over, the held events carry them.
    element.addEventListener('selectionchange', function () {
      if (!brenloHold.holding) {
        ask('brenlo_select', [controlOf(element)]);
      }
    });
    // A cut's text comes from the program, which may refuse it; a cut held
    // before the program was ready comes as the browser's own deletion.
    element.addEventListener('cut', function (event) {
      if (brenloHold.holding && !brenloHold.passing) {
        return;
      }
      event.preventDefault();
      cutting = event;
      try {
        deliver('brenlo_take_route', [controlOf(element), ROUTE_CUT, '']);
      } finally {
        cutting = null;
      }
    });
    // Another script may make the box read-only: Admit answers by it.
    new MutationObserver(function () {
      ask('brenlo_read_only', [controlOf(element), element.readOnly ? 1 : 0]);
    }).observe(element, {attributes: true, attributeFilter: ['readonly']});
    // Text neither drags out of a box nor drops into one: the drop is
    // refused, so its source keeps the text it would lose to a move.
    element.addEventListener('dragstart', refuse);
    element.addEventListener('dragenter', refuseDrop);
    element.addEventListener('dragover', refuseDrop);
    element.addEventListener('drop', refuse);
  }

  function refuseDrop(event) {
    event.preventDefault();
    event.dataTransfer.dropEffect = 'none';
  }

  function fail(error) {
    if (!started) {
      // The program never started (no WebAssembly, its compilation refused): the page says so.
      stop();
      brenloHold.cannotRun();
      return;
    }
    var report = error && error.message ? error.message : String(error);
    end(1, 'Brenlo stopped: ' + report);
  }

  function stop() {
    stopped = true;
    busy = false;
    document.removeEventListener('keydown', onKeyDown);
  }

  // One notice, whatever ends the program and however often.
  function end(exitCode, why) {
    if (stopped) {
      return;
    }
    stop();
    if (messageLayer) {
      messageLayer.remove();
      messageLayer = null;
    }
    if (windowElement) {
      windowElement.remove();
    }
    var notice = document.createElement('p');
    notice.id = 'ended';
    notice.setAttribute('role', 'status');
    notice.textContent = why || 'Brenlo has ended (exit code ' + exitCode + ').';
    document.body.appendChild(notice);
    document.title = document.title + ' (ended)';
  }

  return {
    attach: function (controls) {
      windowElement = document.getElementById('window');
      client = document.getElementById('client');
      colourNews = document.getElementById('colour-news');
      client.querySelectorAll('[data-control]').forEach(function (element) {
        var control = +element.dataset.control;
        elements[control] = element;
        if (element.tagName === 'TEXTAREA') {
          takeBox(element);
        }
        if (element.hasAttribute('tabindex')) {
          element.addEventListener('focus', function () { deliver('brenlo_focus_entered', [control]); });
        }
      });
      if (elements.length !== controls) {
        throw new Error('the page holds ' + elements.length + ' controls, the program ' + controls);
      }
      // A press on a label or the window's ground leaves the focus where it was.
      client.addEventListener('mousedown', function (event) {
        if (!event.target.hasAttribute('tabindex')) {
          event.preventDefault();
        }
      });
      document.addEventListener('keydown', onKeyDown);
    },

    // The window is busy until what the page held has been handed over.
    ready: function () {
      started = true;
      brenloHold.changes = function () { return ask('brenlo_change_count', []); };
      setTimeout(handOverHeld, 0);
    },

    text: viewOf,

    replace: function (control, from, to, text) {
      elements[control].setRangeText(text, toPage(control, from), toPage(control, to), 'preserve');
    },

    selection: function (control) {
      var element = elements[control];
      return [toView(control, element.selectionStart), toView(control, element.selectionEnd),
              element.selectionDirection === 'backward' ? 1 : 0];
    },

    select: function (control, start, end, backward) {
      elements[control].setSelectionRange(toPage(control, start), toPage(control, end), backward ? 'backward' : 'forward');
    },

    // The swatch's accessible description carries its colour; the live region announces each change.
    paint: function (control, red, green, blue, spoken, described) {
      var swatch = elements[control];
      swatch.style.backgroundColor = 'rgb(' + red + ', ' + green + ', ' + blue + ')';
      var description = document.getElementById(swatch.getAttribute('aria-describedby'));
      if (description) {
        description.textContent = described;
      }
      colourNews.textContent = (swatch.getAttribute('aria-label') || 'Colour') + ': ' + spoken;
    },

    clipboard: function (text) {
      if (cutting) {
        cutting.clipboardData.setData('text/plain', text);
      }
    },

    focus: function (control) {
      // While the user's own focus changes are still held, the last of them
      // stands: the focus stays where it is, an input method open there too.
      if (brenloHold.holding && brenloHold.events.some(function (held) { return held.kind === 'focus'; })) {
        return;
      }
      passing(function () { elements[control].focus({preventScroll: true}); });
    },

    // Resolves once OK, Enter, Space or Escape has closed the message.
    message: function (title, text) {
      return new Promise(function (resolve) {
        var returnTo = document.activeElement;
        messageLayer = document.createElement('div');
        messageLayer.className = 'message-layer';
        var box = document.createElement('div');
        box.className = 'message';
        box.setAttribute('role', 'alertdialog');
        box.setAttribute('aria-modal', 'true');
        box.setAttribute('aria-labelledby', 'message-title');
        box.setAttribute('aria-describedby', 'message-text');
        var heading = document.createElement('div');
        heading.className = 'message-title';
        heading.id = 'message-title';
        heading.textContent = title;
        var body = document.createElement('p');
        body.className = 'message-text';
        body.id = 'message-text';
        body.textContent = text;
        var ok = document.createElement('button');
        ok.type = 'button';
        ok.textContent = 'OK';
        box.append(heading, body, ok);
        messageLayer.appendChild(box);
        document.body.appendChild(messageLayer);
        // The window behind the message takes no focus and is hidden from assistive tools.
        windowElement.inert = true;
        // Nothing else takes the focus while the message is open.
        var keepFocus = function (event) {
          if (!box.contains(event.target)) {
            ok.focus({preventScroll: true});
          }
        };
        var close = function () {
          document.removeEventListener('focusin', keepFocus, true);
          document.removeEventListener('keydown', onKey, true);
          messageLayer.remove();
          messageLayer = null;
          windowElement.inert = false;
          if (returnTo && returnTo.focus) {
            passing(function () { returnTo.focus({preventScroll: true}); });
          }
          resolve();
        };
        // Every key goes to the message; only these close it.
        var onKey = function (event) {
          event.preventDefault();
          event.stopPropagation();
          if (!event.repeat && ['Enter', ' ', 'Escape'].indexOf(event.key) >= 0) {
            close();
          }
        };
        document.addEventListener('keydown', onKey, true);
        document.addEventListener('focusin', keepFocus, true);
        ok.addEventListener('click', close);
        messageLayer.addEventListener('mousedown', function (event) {
          if (event.target !== ok) {
            event.preventDefault();
          }
        });
        passing(function () { ok.focus({preventScroll: true}); });
      });
    },

    textAt: textAt,
    end: end,
    fail: fail,
  };
})();

// The page began to inflate and compile the WebAssembly as it put this script
// in (brenloWasm, in shell.html); whatever failed on the way ends the start.
Module['instantiateWasm'] = function (imports, receive) {
  brenloWasm.then(function (module) {
    return WebAssembly.instantiate(module, imports).then(function (instance) { receive(instance, module); });
  }).catch(abort);
  return {};
};

Module['onAbort'] = function (what) {
  brenloPage.fail(what);
};
