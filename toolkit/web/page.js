// The page's half of the form layer (toolkit/web/WebBackend.cpp): it makes
// and moves the elements the program asks for and queues what the user does;
// the program takes the queue from its event loop. Nothing here decides what
// a click or a key means beyond which control it went to.
var Zb = (function () {
  "use strict";
  var elements = {};
  var events = [];
  var waiter = null;
  var desk = null;
  var over = false;
  // Fields with pixels not yet on their canvas, uploaded at the next frame.
  var unpainted = {};
  var frameAsked = false;

  // Event kinds and keys, as WebBackend.cpp numbers them.
  var EV = { click: 1, focus: 2, close: 3, step: 4, page: 5, set: 6, home: 7, end: 8 };
  var KEYS = { Tab: 1, Enter: 2, " ": 3, Escape: 4, ArrowLeft: 5, ArrowRight: 6, Home: 7,
               End: 8, PageUp: 9, PageDown: 10, ArrowUp: 11, ArrowDown: 12 };
  // Held down, these repeat as a scroll bar's keys do on the desktop; the
  // others act once per press.
  var REPEATING = { ArrowLeft: 1, ArrowRight: 1, ArrowUp: 1, ArrowDown: 1, PageUp: 1, PageDown: 1 };
  // A second tap or click this soon after a window opened belongs to the
  // tap that opened it.
  var kDoubleTapMs = 600;

  function post(target, kind, value) {
    events.push([target, kind, value | 0]);
    if (waiter) {
      var w = waiter;
      waiter = null;
      w();
    }
  }

  function colour(rgb) {
    if (rgb < 0)
      return "";
    return "#" + (rgb | 0x1000000).toString(16).slice(1);
  }

  function font(face, px, bold) {
    return (bold ? "bold " : "") + px + "px '" + face + "'";
  }

  // A view of the program's memory as an image; putImageData copies from it
  // at once. The last one is kept for the next repaint of the same surface
  // (a running model's, a hundred a second) until the memory grows, which
  // gives it a new buffer.
  var lastImage = null;

  function heapImage(pointer, width, height) {
    var last = lastImage;
    if (last && last.buffer === HEAPU8.buffer && last.pointer === pointer &&
        last.image.width === width && last.image.height === height)
      return last.image;
    var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pointer, width * height * 4), width, height);
    lastImage = { buffer: HEAPU8.buffer, pointer: pointer, image: image };
    return image;
  }

  // A closed window's field canvas, kept for the next field of its size. A
  // removed canvas lives, pixels and all, until a garbage collection, which
  // this quiet page seldom has: every model shown would leave one behind.
  var spareCanvas = null;

  function release(canvas) {
    var pixels = canvas.context.canvas; // the OffscreenCanvas, if any
    pixels.width = 0;
    pixels.height = 0;
  }

  // Takes an image's canvas off the page, to wait for the next field.
  function putAway(image) {
    var canvas = image.canvas;
    image.removeChild(canvas);
    image.canvas = null;
    delete unpainted[image.dataset.zb];
    if (spareCanvas)
      release(spareCanvas);
    spareCanvas = canvas;
  }

  // A canvas for a field, with its context; the field is opaque: no
  // premultiplying, no blending.
  function fieldCanvas(width, height) {
    var canvas = spareCanvas;
    spareCanvas = null;
    if (canvas && canvas.width === width && canvas.height === height)
      return canvas;
    if (canvas)
      release(canvas);
    canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    var target = canvas.transferControlToOffscreen ? canvas.transferControlToOffscreen() : canvas;
    canvas.context = target.getContext("2d", { alpha: false });
    canvas.direct = target !== canvas;
    return canvas;
  }

  function place(el, x, y, w, h) {
    el.style.left = x + "px";
    el.style.top = y + "px";
    if (w !== undefined) {
      el.style.width = w + "px";
      el.style.height = h + "px";
    }
  }

  function client(form) {
    return form ? elements[form].client : desk;
  }

  function windowOf(el) {
    while (el && !(el.classList && el.classList.contains("zb-window")))
      el = el.parentNode;
    return el;
  }

  function add(id, el, form) {
    elements[id] = el;
    el.dataset.zb = id;
    client(form).appendChild(el);
    return el;
  }

  // Holds a mouse button or a finger (pointer events serve both): acts at
  // once, then repeats after a pause, as the arrows and the trough of a
  // scroll bar do.
  function repeatWhileHeld(el, act) {
    var timer = null;
    function stop() {
      clearTimeout(timer);
      timer = null;
    }
    el.addEventListener("pointerdown", function (e) {
      if (e.button !== 0)
        return;
      e.preventDefault();
      e.stopPropagation();
      var more = act(e);
      if (more === false)
        return;
      var again = function () {
        if (act(e) !== false)
          timer = setTimeout(again, 50);
      };
      timer = setTimeout(again, 350);
    });
    el.addEventListener("pointerup", stop);
    el.addEventListener("pointerleave", stop);
  }

  var stockGlyphs = {
    1: '<svg width="18" height="18" viewBox="0 0 18 18"><path d="M2.5 9.5L7 14L15.5 3.5" fill="none" ' +
       'stroke="#008000" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"/></svg>',
    2: '<svg width="18" height="18" viewBox="0 0 18 18"><path d="M4 4L14 14M14 4L4 14" fill="none" ' +
       'stroke="#c80000" stroke-width="3" stroke-linecap="round"/></svg>'
  };

  var measure = document.createElement("canvas").getContext("2d");

  // A window's title bar: the caption, and the close box, which tells the
  // program (as the window manager's close box does on the desktop).
  function titleBar(id, caption) {
    var bar = document.createElement("div");
    bar.className = "zb-title";
    var text = document.createElement("span");
    text.textContent = caption;
    var close = document.createElement("button");
    close.className = "zb-close";
    close.tabIndex = -1;
    close.setAttribute("aria-label", typeof zbTr === "function" ? zbTr("Zavřít") : "Zavřít");
    close.textContent = "\u2715";
    close.addEventListener("click", function () { post(id, EV.close, 0); });
    bar.appendChild(text);
    bar.appendChild(close);
    return bar;
  }

  var api = {
    attach: function (element) {
      desk = element;
      document.addEventListener("keydown", function (e) {
        if (over || api.away || e.altKey || e.ctrlKey || e.metaKey || !(e.key in KEYS))
          return;
        e.preventDefault();
        if (e.repeat && !(e.key in REPEATING))
          return;
        post(0, KEYS[e.key], e.shiftKey ? 1 : 0);
      });
      // The program has acted on the key already: a focused button must not
      // click itself on Space's release.
      document.addEventListener("keyup", function (e) {
        if (!over && !api.away && e.key in KEYS)
          e.preventDefault();
      });
    },

    createForm: function (id, caption) {
      var el = document.createElement("div");
      el.className = "zb-window";
      el.hidden = true;
      var bar = titleBar(id, caption);
      var body = document.createElement("div");
      body.className = "zb-client";
      body.setAttribute("role", "dialog");
      body.setAttribute("aria-label", caption);
      // A window beneath a modal one keeps its look and refuses input.
      var shield = document.createElement("div");
      shield.className = "zb-shield";
      el.appendChild(bar);
      el.appendChild(body);
      el.appendChild(shield);
      el.client = body;
      add(id, el, 0);
    },
    showForm: function (id, z) {
      var el = elements[id];
      el.style.zIndex = z;
      el.hidden = false;
      el.shownAt = performance.now();
      var loading = document.getElementById("loading");
      if (loading)
        loading.hidden = true;
    },
    // A hidden window's fields are drawn afresh when it shows again: their
    // canvases wait for the next field meanwhile.
    hideForm: function (id) {
      var el = elements[id];
      el.hidden = true;
      var fields = el.querySelectorAll(".zb-image > canvas");
      for (var i = 0; i < fields.length; ++i)
        putAway(fields[i].parentNode);
    },
    // A window beneath a modal one is out of reach of every input and of
    // assistive technology.
    enableForm: function (id, enabled) {
      var el = elements[id];
      el.classList.toggle("zb-disabled", !enabled);
      el.inert = !enabled;
      var mark = enabled && el.querySelector(".zb-focus");
      if (mark)
        mark.focus({ preventScroll: true });
    },

    createButton: function (id, form, caption, x, y, w, h, face, px, bold, rgb, kind) {
      var el = document.createElement("button");
      el.className = "zb-button";
      el.tabIndex = -1;
      place(el, x, y, w, h);
      el.style.font = font(face, px, bold);
      el.style.color = colour(rgb);
      var glyph = stockGlyphs[kind] || "";
      el.innerHTML = glyph + "<span></span>";
      el.lastChild.textContent = caption;
      el.addEventListener("pointerdown", function (e) {
        if (e.button === 0)
          post(id, EV.focus, 0);
      });
      el.addEventListener("click", function (e) {
        e.preventDefault();
        var w = windowOf(el);
        if (e.detail > 1 && w && performance.now() - w.shownAt < kDoubleTapMs)
          return;
        post(id, EV.click, 0);
      });
      add(id, el, form);
    },

    createLabel: function (id, form, caption, x, y, face, px, bold, rgb) {
      var el = document.createElement("div");
      el.className = "zb-label";
      place(el, x, y);
      el.style.font = font(face, px, bold);
      el.style.color = colour(rgb);
      el.textContent = caption;
      add(id, el, form);
    },

    createScrollBar: function (id, form, x, y, w, h, min, max, position) {
      var el = document.createElement("div");
      el.className = "zb-scrollbar";
      el.tabIndex = -1;
      el.setAttribute("role", "scrollbar");
      el.setAttribute("aria-orientation", "horizontal");
      el.setAttribute("aria-valuemin", min);
      el.setAttribute("aria-valuemax", max);
      place(el, x, y, w, h);
      var less = document.createElement("div");
      less.className = "zb-arrow zb-less";
      var more = document.createElement("div");
      more.className = "zb-arrow zb-more";
      less.style.width = more.style.width = h + "px";
      var trough = document.createElement("div");
      trough.className = "zb-trough";
      trough.style.left = h + "px";
      trough.style.right = h + "px";
      var thumb = document.createElement("div");
      thumb.className = "zb-thumb";
      trough.appendChild(thumb);
      el.appendChild(less);
      el.appendChild(trough);
      el.appendChild(more);
      el.bar = { min: min, max: max, position: position, thumb: thumb, trough: trough, length: w - 2 * h };
      add(id, el, form);
      api.setPosition(id, position);

      el.addEventListener("pointerdown", function (e) {
        if (e.button === 0)
          post(id, EV.focus, 0);
      });
      repeatWhileHeld(less, function () { post(id, EV.focus, 0); post(id, EV.step, -1); });
      repeatWhileHeld(more, function () { post(id, EV.focus, 0); post(id, EV.step, 1); });
      // The trough pages towards the pointer until the thumb is under it.
      repeatWhileHeld(trough, function (e) {
        if (e.target === thumb)
          return false;
        post(id, EV.focus, 0);
        var box = thumb.getBoundingClientRect();
        if (e.clientX < box.left)
          post(id, EV.page, -1);
        else if (e.clientX >= box.right)
          post(id, EV.page, 1);
        else
          return false;
      });
      thumb.addEventListener("pointerdown", function (e) {
        if (e.button !== 0)
          return;
        e.preventDefault();
        e.stopPropagation();
        post(id, EV.focus, 0);
        var b = el.bar;
        var startX = e.clientX, startLeft = thumb.offsetLeft;
        var scale = el.getBoundingClientRect().width / el.offsetWidth;
        function move(m) {
          var room = b.length - thumb.offsetWidth;
          var left = Math.min(room, Math.max(0, startLeft + (m.clientX - startX) / scale));
          var value = room > 0 ? Math.round(b.min + (b.max - b.min) * left / room) : b.min;
          post(id, EV.set, value);
        }
        function up() {
          document.removeEventListener("pointermove", move);
          document.removeEventListener("pointerup", up);
        }
        document.addEventListener("pointermove", move);
        document.addEventListener("pointerup", up);
      });
      el.addEventListener("wheel", function (e) {
        e.preventDefault();
        post(id, EV.step, (e.deltaY || e.deltaX) > 0 ? 1 : -1);
      }, { passive: false });
    },
    setPosition: function (id, position) {
      var el = elements[id], b = el.bar;
      b.position = position;
      // The thumb is as long as one setting of the range, at least 16 pixels.
      var span = b.max - b.min + 1;
      var size = Math.max(16, Math.round(b.length / span));
      var room = b.length - size;
      b.thumb.style.width = size + "px";
      b.thumb.style.left = (span > 1 ? Math.round(room * (position - b.min) / (b.max - b.min)) : 0) + "px";
      el.setAttribute("aria-valuenow", position);
    },

    createImage: function (id, form, x, y, w, h) {
      var el = document.createElement("div");
      el.className = "zb-image";
      el.setAttribute("role", "img");
      place(el, x, y, w, h);
      add(id, el, form);
    },
    loadPicture: function (id, path) {
      var el = elements[id];
      var bytes;
      try {
        bytes = FS.readFile(path);
      } catch (e) {
        return; // none, as on the desktop
      }
      var img = document.createElement("img");
      img.alt = "";
      // The blob would otherwise live as long as the page, one a showing.
      var url = URL.createObjectURL(new Blob([bytes], { type: "image/jpeg" }));
      img.onload = img.onerror = function () { URL.revokeObjectURL(url); };
      img.src = url;
      el.textContent = "";
      el.appendChild(img);
    },
    // The rectangle (x, y, w, h) of the field's pixels at pointer (R, G, B,
    // A bytes, the program's own) has changed. Where the browser can, the
    // field's canvas is drawn through an OffscreenCanvas, whose frames go to
    // the screen without the page's own rendering (no style, layout or
    // commit on the main thread a tick): the change goes on it at once.
    // Elsewhere the union of the changes goes to the canvas at the next
    // animation frame.
    putPixels: function (id, width, height, pointer, x, y, w, h) {
      var el = elements[id];
      var canvas = el.canvas;
      if (!canvas) {
        canvas = el.canvas = fieldCanvas(width, height);
        el.textContent = "";
        el.appendChild(canvas);
        // A new or reused canvas: the whole field goes on it.
        x = 0;
        y = 0;
        w = width;
        h = height;
      }
      if (canvas.direct) {
        canvas.context.putImageData(heapImage(pointer, width, height), 0, 0, x, y, w, h);
        return;
      }
      var u = unpainted[id];
      if (u) {
        var right = Math.max(u.x + u.w, x + w), bottom = Math.max(u.y + u.h, y + h);
        u.x = Math.min(u.x, x);
        u.y = Math.min(u.y, y);
        u.w = right - u.x;
        u.h = bottom - u.y;
        u.pointer = pointer;
      } else {
        unpainted[id] = { pointer: pointer, width: width, height: height, x: x, y: y, w: w, h: h };
      }
      if (!frameAsked) {
        frameAsked = true;
        requestAnimationFrame(api.flush);
      }
    },
    // Puts the changed pixels on their canvases now.
    flush: function () {
      frameAsked = false;
      for (var id in unpainted) {
        var u = unpainted[id];
        var el = elements[id];
        if (el && el.canvas)
          el.canvas.context.putImageData(heapImage(u.pointer, u.width, u.height), 0, 0, u.x, u.y, u.w, u.h);
      }
      unpainted = {};
    },

    remove: function (id) {
      var el = elements[id];
      // A removed picture keeps its decoded image until the next garbage
      // collection: let it go now. A field's canvas waits for the next field.
      if (el && el.canvas)
        putAway(el);
      if (el && el.firstChild && el.firstChild.tagName === "IMG")
        el.firstChild.removeAttribute("src");
      if (el && el.said && el.said.parentNode)
        el.said.parentNode.removeChild(el.said);
      if (el && el.parentNode)
        el.parentNode.removeChild(el);
      delete elements[id];
      delete unpainted[id];
    },
    setText: function (id, text) {
      var el = elements[id];
      (el.classList.contains("zb-button") ? el.lastChild : el).textContent = text;
    },
    setColor: function (id, rgb) { elements[id].style.color = colour(rgb); },
    move: function (id, x, y) { place(elements[id], x, y); },
    textWidth: function (id, text) {
      measure.font = elements[id].style.font;
      return Math.round(measure.measureText(text).width);
    },
    labelWidth: function (id) { return Math.round(elements[id].offsetWidth); },
    // The program's focus is the browser's too, so that assistive
    // technology follows it.
    setFocus: function (id) {
      var old = document.querySelectorAll(".zb-focus");
      for (var i = 0; i < old.length; ++i)
        old[i].classList.remove("zb-focus");
      if (elements[id]) {
        elements[id].classList.add("zb-focus");
        elements[id].focus({ preventScroll: true });
      }
    },
    setName: function (id, name) { elements[id].setAttribute("aria-label", name); },
    // A paragraph drawn in several pieces reads as one text: a visually
    // hidden copy of it stands before its first piece, and the pieces
    // themselves are hidden from screen readers.
    readAsParagraph: function (id, text) {
      var el = elements[id];
      if (!el.said) {
        el.said = document.createElement("p");
        el.said.className = "zb-said";
        el.said.style.cssText = "position: absolute; width: 1px; height: 1px; margin: -1px; " +
          "overflow: hidden; clip-path: inset(50%); white-space: nowrap;";
        el.parentNode.insertBefore(el.said, el);
      }
      el.said.textContent = text;
      el.setAttribute("aria-hidden", "true");
    },
    hideFromReaders: function (id) { elements[id].setAttribute("aria-hidden", "true"); },
    // Reading order is the page's order: a control moved to the end of its
    // window reads after the texts (its place on the screen is its own).
    toEnd: function (id) {
      var el = elements[id];
      el.parentNode.appendChild(el);
    },

    showErrorBox: function (id, title, text, z) {
      var el = document.createElement("div");
      el.className = "zb-errorbox";
      el.style.zIndex = z;
      el.setAttribute("role", "alertdialog");
      el.setAttribute("aria-label", title);
      var box = document.createElement("div");
      box.className = "zb-window zb-box";
      var bar = titleBar(id, title);
      var message = document.createElement("p");
      message.textContent = text;
      var ok = document.createElement("button");
      ok.className = "zb-button zb-focus";
      ok.tabIndex = -1;
      ok.textContent = "OK";
      ok.addEventListener("click", function () { post(id, EV.click, 0); });
      box.appendChild(bar);
      box.appendChild(message);
      box.appendChild(ok);
      el.appendChild(box);
      elements[id] = el;
      desk.appendChild(el);
    },

    nextEvent: function (pointer) {
      if (!events.length)
        return 0;
      var e = events.shift();
      HEAP32[pointer >> 2] = e[0];
      HEAP32[(pointer >> 2) + 1] = e[1];
      HEAP32[(pointer >> 2) + 2] = e[2];
      return 1;
    },
    // Resolves after the time or at the first event, whichever comes first.
    // The browser takes whole milliseconds and drops the fraction: rounded
    // down, the wait ends before the timer is due and costs a second one,
    // which the browser stretches to 4 ms when waits nest.
    wait: function (milliseconds) {
      return new Promise(function (resolve) {
        if (events.length)
          return resolve();
        var timer = setTimeout(function () {
          waiter = null;
          resolve();
        }, Math.ceil(milliseconds));
        waiter = function () {
          clearTimeout(timer);
          resolve();
        };
      });
    },
    // For the tests: the events not yet taken by the program, and what the
    // test build's hook takes (web/ProgramTestHooks.cpp).
    pending: function () { return events.length; },
    // Repaints of a drawing field so far (one a tick while a model runs).
    frames: 0,
    // The program has ended; the page's onProgramEnd shows it.
    ended: function () {
      over = true;
      if (Module.onProgramEnd)
        Module.onProgramEnd();
    },
    test: function (kind, value) { post(-1, kind, value); },
    // The page shows something else (the teacher's lab): keys are its own.
    away: false
  };
  return api;
})();
