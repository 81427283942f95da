// The teacher's lab in the page: zorbelin-lab's measure and render for a
// browser, in the page's language. The settings become the command line's
// words and are checked by the command line's own parser (the engine,
// web/LabEngine.cpp); the runs of an ensemble tick in Web Workers made from
// the page's own text, so nothing is fetched; the table is combined and
// written by measure's own code, so its CSV is the command line's byte for
// byte. The engine runs only in workers (one of them keeps the table): the
// page's own thread never waits for it.
var ZbLab = (function () {
  "use strict";

  var kCsvMime = "text/csv;charset=utf-8";
  // A worker's slice of ticks aims at this long, so that progress and the
  // charts move smoothly and Stop is quick.
  var kSliceMs = 40;
  // The charts are redrawn at most this often while rows come in.
  var kRedrawMs = 400;
  // Points a line has at most on the screen (a saved chart has them all).
  var kShownPoints = 500;

  var tableWorker = null;   // checks the settings and keeps the table
  var ready = false;        // its engine is running
  var requests = {};        // its answers awaited, by id
  var nextRequest = 1;
  var measuring = null;     // the measure under way
  var table = null;         // {words, settings, header, columns, rows: [[tick, ...]]}
  var fieldWorker = null;
  var fieldJob = null;
  var redrawTimer = null;

  function $(id) { return document.getElementById(id); }
  function tr(text) { return typeof zbTr === "function" ? zbTr(text) : text; }

  // What each measured column is, in Czech (the page's catalogs give the
  // other languages): name and unit.
  var kColumns = {
    msd: ["střední kvadratické posunutí", "px²"],
    msd_random_walk: ["volná náhodná procházka (teorie)", "px²"],
    msd_x: ["střední kvadratické posunutí ve směru x", "px²"],
    msd_y: ["střední kvadratické posunutí ve směru y", "px²"],
    red_right: ["červené disky vpravo", "počet"],
    blue_left: ["modré disky vlevo", "počet"],
    crossed_fraction: ["podíl disků na druhé straně", ""],
    entropy: ["entropie míšení", "k"],
    entropy_max: ["entropie dokonalého promíchání (teorie)", "k"],
    kinetic: ["kinetická veličina (vx² + vy²)/2", "(px/čas)²"],
    gyration_radius: ["gyrační poloměr", "px"],
    nearest_neighbour: ["vzdálenost nejbližšího souseda", "px"],
    at_wall: ["částice u stěny", "počet"],
    psi6: ["orientační uspořádání vazeb ψ6", ""],
    msd_window: ["střední kvadratické posunutí za okno W tiků", "px²"],
    discs: ["disky", "počet"],
    length: ["délka", "px"]
  };
  // The charts of each model: the columns drawn together; a theory column
  // is dashed in the colour of the column it predicts.
  var kCharts = {
    rdf: [["g"]],
    brownian: [["msd", "msd_random_walk"], ["msd_x", "msd_y"]],
    diffusion: [["entropy", "entropy_max"], ["crossed_fraction"], ["red_right", "blue_left"]],
    crystal1: [["msd_window"], ["psi6"], ["gyration_radius", "nearest_neighbour"], ["at_wall"], ["kinetic"]],
    crystal2: [["msd_window"], ["psi6"], ["gyration_radius", "nearest_neighbour"], ["at_wall"], ["kinetic"]]
  };
  var kTheory = { msd_random_walk: "msd", entropy_max: "entropy" };
  // The y axis of a chart of several columns says what they share.
  var kAxisTitle = { "msd_x,msd_y": "msd", "red_right,blue_left": "discs",
                     "gyration_radius,nearest_neighbour": "length" };

  function columnTitle(column) {
    var c = kColumns[column];
    if (!c)
      return column;
    return tr(c[0]) + (c[1] ? " (" + tr(c[1]) + ")" : "");
  }

  // ---- the table's worker ----------------------------------------------

  // Sends a request to the table's worker; resolves with its answer. The
  // worker answers in the order asked.
  function ask(message, transfer) {
    message.id = nextRequest++;
    return new Promise(function (resolve) {
      requests[message.id] = resolve;
      tableWorker.postMessage(message, transfer || []);
    });
  }

  function startTableWorker() {
    if (tableWorker)
      return;
    tableWorker = new Worker(URL.createObjectURL(new Blob([kWorkerStart], { type: "text/javascript" })));
    startWorkerCode(tableWorker);
    tableWorker.onmessage = function (e) {
      var d = e.data;
      if (d.kind === "ready") {
        workerUrl = URL.createObjectURL(d.code);
        ready = true;
        $("lab-loading").hidden = true;
        $("lab-start").disabled = !!measuring;
        return;
      }
      if (d.rows && table && d.table === table.id)
        addRows(d.rows, d.count);
      var answer = requests[d.id];
      delete requests[d.id];
      if (answer)
        answer(d);
    };
    tableWorker.onerror = function (e) { console.error(String(e.message || e)); };
  }

  // ---- the settings -----------------------------------------------------

  var kFields = ["model", "temperature", "changes", "lattice", "seed", "clock", "ticks", "runs", "every", "window", "rdf"];
  var kOptionField = {
    "--temperature": "temperature", "--temperature-at": "changes", "--lattice": "lattice",
    "--seed": "seed", "--clock": "clock", "--ticks": "ticks", "--runs": "runs",
    "--every": "every", "--window": "window", "--rdf": "rdf"
  };

  // The GIF's fields by render's options ("od tiku" is the page's own).
  var kGifOptionField = { "--ticks": "gif-to", "--every": "gif-every", "--delay": "gif-delay" };
  var kGifFields = ["gif-from", "gif-to", "gif-every", "gif-delay"];

  function value(name) { return $("lab-" + name).value.trim(); }

  function hasLattice(model) { return model === "crystal2"; }
  function isCrystal(model) { return model === "crystal1" || model === "crystal2"; }

  // The words after `zorbelin-lab measure`, as a teacher would type them.
  function measureWords() {
    var model = value("model");
    var words = [model, "--temperature", value("temperature")];
    value("changes").split(/[\s,;]+/).filter(Boolean).forEach(function (c) {
      words.push("--temperature-at", c);
    });
    if (hasLattice(model))
      words.push("--lattice", value("lattice"));
    words.push("--seed", value("seed"));
    if (value("clock"))
      words.push("--clock", value("clock"));
    words.push("--ticks", value("ticks"), "--runs", value("runs"));
    if (rdf())
      return words.concat("--rdf");
    words.push("--every", value("every"));
    if (isCrystal(model))
      words.push("--window", value("window"));
    return words;
  }

  // g(r) of the final frame instead of a row every K ticks (crystals).
  function rdf() { return isCrystal(value("model")) && $("lab-rdf").checked; }

  function showModelFields() {
    var model = value("model");
    $("lab-lattice").disabled = !hasLattice(model);
    $("lab-rdf").disabled = !isCrystal(model);
    $("lab-window").disabled = !isCrystal(model) || rdf();
    $("lab-every").disabled = rdf();
  }

  function clearMessages() {
    kFields.concat(["general"]).forEach(function (f) {
      var m = $("lab-" + f + "-msg");
      if (m)
        m.textContent = "";
      var input = $("lab-" + f);
      if (input)
        input.removeAttribute("aria-invalid");
    });
  }

  // Resolves with null when measure (and render, for render words) takes
  // the words; else with the problem: the command line's message, the option
  // at fault and the message a form shows beside that option's field.
  function check(words, renderWords) {
    return ask({ kind: "check", words: words.join("\n"), render: renderWords ? renderWords.join("\n") : "",
                 lang: typeof zbLanguage === "string" ? zbLanguage : "cs" })
      .then(function (d) { return d.ok ? null : { text: d.text, option: d.option, inForm: d.inForm }; });
  }

  // The message for the page: the field's own words where the command line
  // has them (a teacher sees fields, not options).
  function formText(problem) {
    return problem.inForm || problem.text.replace(/^zorbelin-lab: /, "");
  }

  function sentence(text) { return text.charAt(0).toUpperCase() + text.slice(1); }

  function markInvalid(input) {
    input.setAttribute("aria-invalid", "true");
    input.focus();
  }

  function showMessage(problem) {
    var field = problem.inForm && kOptionField[problem.option] || "general";
    $("lab-" + field + "-msg").textContent = sentence(formText(problem));
    if ($("lab-" + field))
      markInvalid($("lab-" + field));
  }

  // ---- the workers ------------------------------------------------------

  // The workers' own code: the engine's script, then this function.
  function workerMain() {
    var engineReady = ZorbelinLabEngine({ print: function () {}, printErr: function () {} });
    var stopped = false;
    function rowsOf(m, count, columns) {
      var at = m._LabRows();
      return new Float64Array(m.HEAPF64.buffer, at, count * columns).slice();
    }
    // Runs `runs` (indices of the ensemble) side by side, a slice of ticks
    // each in turn, so that all of them reach every tick at about the
    // same time and the table fills evenly.
    function measure(m, job) {
      var handles = job.runs.map(function (k) {
        var h = m.ccall("LabRunBegin", "number", ["string", "number"], [job.words, k]);
        if (h < 0)
          throw new Error(m.UTF8ToString(m._LabMessage()));
        return h;
      });
      var done = job.runs.map(function () { return 0; });
      var slice = 50;
      function post(i) {
        var count = m._LabRunTake(handles[i]);
        var rows = rowsOf(m, count, job.columns);
        self.postMessage({ kind: "rows", run: job.runs[i], count: count, rows: rows, ticks: done[i] },
                         [rows.buffer]);
      }
      handles.forEach(function (h, i) { post(i); });
      function round() {
        if (stopped)
          return;
        var started = performance.now();
        var more = false;
        for (var i = 0; i < handles.length; ++i) {
          if (done[i] >= job.ticks)
            continue;
          var after = m._LabRunAdvance(handles[i], slice);
          if (after < 0) {
            self.postMessage({ kind: "error", message: m.UTF8ToString(m._LabMessage()) });
            return;
          }
          done[i] = after;
          post(i);
          if (after < job.ticks)
            more = true;
        }
        if (!more) {
          self.postMessage({ kind: "done" });
          return;
        }
        var spent = performance.now() - started;
        // Slices of about kSliceMs for all the runs together.
        slice = Math.max(1, Math.min(5000, Math.round(slice * job.sliceMs / Math.max(spent, 1))));
        setTimeout(round, 0);
      }
      round();
    }
    // The field of the first run at the ticks asked, in order.
    function field(m, job) {
      if (!m.ccall("LabFieldBegin", "number", ["string"], [job.words])) {
        self.postMessage({ kind: "error", message: m.UTF8ToString(m._LabMessage()) });
        return;
      }
      var at = 0, index = 0;
      function round() {
        if (stopped)
          return;
        var started = performance.now();
        while (index < job.ticks.length && performance.now() - started < job.sliceMs) {
          var target = job.ticks[index];
          if (at < target) {
            at = m._LabFieldAdvance(target, 20);
            if (at < 0) {
              self.postMessage({ kind: "error", message: m.UTF8ToString(m._LabMessage()) });
              return;
            }
            continue;
          }
          var w = m._LabFieldWidth(), h = m._LabFieldHeight();
          // The call may grow the memory: the view is taken after it.
          var pixels = m._LabFieldRgba();
          var rgba = new Uint8ClampedArray(m.HEAPU8.buffer, pixels, w * h * 4).slice();
          self.postMessage({ kind: "field", tick: target, width: w, height: h, rgba: rgba, index: index },
                           [rgba.buffer]);
          ++index;
        }
        if (index < job.ticks.length) {
          self.postMessage({ kind: "progress", tick: at });
          setTimeout(round, 0);
        } else {
          self.postMessage({ kind: "done" });
        }
      }
      round();
    }
    // The table's worker: checks, and the ensemble's means as the rows
    // come in; each answer carries the rows every run has given since.
    var given = 0, tableId = 0;
    function keepTable(m, job) {
      var answer = { id: job.id };
      if (job.kind === "check") {
        m.ccall("LabLanguage", null, ["string"], [job.lang]);
        answer.ok = !!m.ccall("LabCheck", "number", ["string", "string"], [job.words, job.render]);
        answer.text = m.UTF8ToString(m._LabMessage());
        answer.option = m.UTF8ToString(m._LabOption());
        answer.inForm = m.UTF8ToString(m._LabInForm());
      } else if (job.kind === "begin") {
        answer.columns = m.ccall("LabTableBegin", "number", ["string"], [job.words]);
        answer.header = m.UTF8ToString(m._LabTableHeader());
        given = 0;
        tableId = job.table;
      } else if (job.kind === "add") {
        var at = m._malloc(job.rows.byteLength);
        m.HEAPF64.set(job.rows, at / 8);
        m._LabTableAdd(job.run, job.count, at);
        m._free(at);
      } else if (job.kind === "csv") {
        // Decoded by hand: UTF8ToString drops the Czech table's byte-order mark.
        var at = m._LabTableCsv(job.czech ? 1 : 0), end = at;
        while (m.HEAPU8[end])
          ++end;
        answer.csv = new TextDecoder("utf-8", { ignoreBOM: true }).decode(m.HEAPU8.subarray(at, end));
      } else if (job.kind === "chart") {
        answer.json = m.UTF8ToString(m.ccall("LabChart", "number", ["string", "number"], [job.request, job.most]));
      }
      if (job.kind === "add" || job.kind === "sync") {
        var count = m._LabTableRows(given);
        answer.rows = rowsOf(m, count, job.columns);
        answer.count = count;
        answer.table = tableId;
        given += count;
      }
      self.postMessage(answer, answer.rows ? [answer.rows.buffer] : []);
    }
    // The table's worker (the one handed the code) gives the page its code
    // for the others.
    if (self.zbCode)
      engineReady.then(function () { self.postMessage({ kind: "ready", code: self.zbCode }); });
    self.onmessage = function (e) {
      var job = e.data;
      if (job.kind === "gif") {
        try {
          var bytes = ZorbelinGif.encode(job.frames, job.delay);
          self.postMessage({ kind: "gif", bytes: bytes }, [bytes.buffer]);
        } catch (error) {
          self.postMessage({ kind: "error", message: String(error.message || error) });
        }
        return;
      }
      engineReady.then(function (m) {
        try {
          if (job.kind === "measure")
            measure(m, job);
          else if (job.kind === "field")
            field(m, job);
          else
            keepTable(m, job);
        } catch (error) {
          self.postMessage({ kind: "error", id: job.id, message: String(error.message || error) });
        }
      });
    };
  }

  // The workers' code: the engine's script, the lab's scripts (a worker
  // encodes the GIFs: ZorbelinGif) and workerMain. The page hands its text to
  // the table's worker in slices, a task each: a megabyte of text made into
  // a blob, or sent in one message, holds the page's thread up for a tenth
  // of a second. That worker makes the script of it and hands it back as a
  // Blob, from which every later worker starts.
  var kSliceChars = 1 << 18;
  var kWorkerStart = "var parts = []; self.onmessage = function (e) {" +
    " if (e.data !== null) { parts.push(e.data); return; }" +
    " self.onmessage = null; self.zbCode = new Blob(parts, { type: 'text/javascript' }); parts = null;" +
    " importScripts(URL.createObjectURL(self.zbCode)); };";
  var workerUrl = null;

  function startWorkerCode(worker) {
    var engine = $("zb-lab-engine").textContent;
    var parts = [];
    for (var at = 0; at < engine.length; at += kSliceChars)
      parts.push([at, at + kSliceChars]);
    function next(i) {
      if (i < parts.length) {
        worker.postMessage(engine.slice(parts[i][0], parts[i][1]));
        setTimeout(next, 0, i + 1);
        return;
      }
      worker.postMessage("\n" + $("zb-lab-scripts").textContent + "\n;(" + workerMain.toString() + ")();\n");
      worker.postMessage(null);
    }
    setTimeout(next, 0, 0);
  }

  // A worker with the lab's code; only once the table's worker is ready.
  function newWorker() {
    return new Worker(workerUrl);
  }

  // ---- measuring --------------------------------------------------------

  function setBusy(busy) {
    $("lab-start").disabled = busy;
    $("lab-stop").disabled = !busy;
    kFields.forEach(function (f) { $("lab-" + f).disabled = busy; });
    if (!busy)
      showModelFields();
  }

  function formatSeconds(s) {
    if (!isFinite(s))
      return "…";
    if (s < 60)
      return Math.ceil(s) + " s";
    return Math.floor(s / 60) + " min " + Math.ceil(s % 60) + " s";
  }

  function showProgress() {
    var m = measuring;
    if (!m)
      return;
    var done = 0;
    for (var k in m.ticks)
      done += m.ticks[k];
    var total = m.total;
    var bar = $("lab-progress");
    bar.max = total || 1;
    bar.value = done;
    var elapsed = (performance.now() - m.started) / 1000;
    var left = done > 0 ? elapsed * (total - done) / done : Infinity;
    $("lab-status").textContent = tr("Hotovo tiků:") + " " + done + " / " + total + " · " +
      tr("zbývá asi") + " " + formatSeconds(left);
  }

  var tableCount = 0;

  // Checks the settings and, when the command line takes them, measures.
  // Resolves with true when a measure has started.
  function start() {
    if (!ready || measuring)
      return Promise.resolve(false);
    clearMessages();
    var words = measureWords();
    $("lab-start").disabled = true;
    return check(words).then(function (problem) {
      if (problem) {
        $("lab-start").disabled = false;
        showMessage(problem);
        return false;
      }
      var id = ++tableCount;
      return ask({ kind: "begin", words: words.join("\n"), table: id }).then(function (d) {
        begin(words, id, d.columns, d.header.split(","));
        return true;
      });
    });
  }

  function begin(words, id, columns, header) {
    var runs = Number(value("runs")), ticks = Number(value("ticks"));
    table = { id: id, words: words, model: words[0], header: header, columns: columns, rows: [] };
    var count = Math.max(1, Math.min(runs, navigator.hardwareConcurrency || 1));
    measuring = {
      workers: [], ticks: {}, total: ticks * runs, started: performance.now(), finished: 0,
      count: count
    };
    for (var w = 0; w < count; ++w) {
      var mine = [];
      for (var k = w; k < runs; k += count)
        mine.push(k);
      var worker = newWorker();
      worker.onmessage = onWorkerMessage;
      worker.onerror = function (e) { fail(String(e.message || e)); };
      worker.postMessage({ kind: "measure", words: words.join("\n"), runs: mine, columns: columns,
                           ticks: ticks, sliceMs: kSliceMs });
      measuring.workers.push(worker);
    }
    setBusy(true);
    $("lab-results").hidden = false;
    buildCharts();
    showProgress();
  }

  function onWorkerMessage(e) {
    var d = e.data;
    if (!measuring)
      return;
    if (d.kind === "rows") {
      measuring.ticks[d.run] = d.ticks;
      if (d.count > 0)
        ask({ kind: "add", run: d.run, count: d.count, rows: d.rows, columns: table.columns }, [d.rows.buffer]);
      showProgress();
    } else if (d.kind === "done") {
      if (++measuring.finished === measuring.count)
        finish(tr("Měření je hotové."));
    } else if (d.kind === "error") {
      fail(d.message);
    }
  }

  // The rows every run has given, into the page's copy of the table.
  function addRows(flat, count) {
    for (var r = 0; r < count; ++r)
      table.rows.push(Array.prototype.slice.call(flat, r * table.columns, (r + 1) * table.columns));
    if (count > 0)
      scheduleRedraw();
  }

  function endWorkers() {
    if (!measuring)
      return;
    measuring.workers.forEach(function (w) { w.terminate(); });
    showProgress();
    measuring = null;
    setBusy(false);
  }

  // Ends the measure: the rows on their way are taken first.
  function finish(text) {
    endWorkers();
    settling = ask({ kind: "sync", columns: table.columns }).then(function () {
      $("lab-status").textContent = text + " " + tr("Řádků tabulky:") + " " + table.rows.length;
      redraw();
      fillFieldTicks();
      settling = null;
    });
  }
  var settling = null;

  function stop() {
    if (measuring)
      finish(tr("Zastaveno; tabulka drží řádky změřené do té doby."));
  }

  function fail(message) {
    finish(tr("Měření skončilo chybou."));
    $("lab-general-msg").textContent = message.replace(/^zorbelin-lab: /, "");
  }

  // ---- the charts -------------------------------------------------------

  // A chart in the lab's one design (lab/ChartJson.h, the layout `plot`
  // draws): the table's worker lays it out, web/lab/chart.js paints it.
  // Resolves with the layout; `all` keeps every point (for a saved chart).
  function chartLayout(columns, all) {
    var rdfTable = table.header[0] === "r";
    var request = [zbLanguage,
                tr(rdfTable ? "vzdálenost středů r (px)" : "čas (tiky; s při 100 tikách za sekundu)"),
                rdfTable ? "g(r)" : columnTitle(kAxisTitle[columns.join(",")] || columns[0])];
    columns.forEach(function (c) { request.push(c + "\t" + (rdfTable ? "g(r)" : columnTitle(c))); });
    return ask({ kind: "chart", request: request.join("\n"), most: all ? 0 : kShownPoints })
      .then(function (d) { return d.json; });
  }

  function buildCharts() {
    var box = $("lab-charts");
    box.textContent = "";
    (kCharts[table.header[0] === "r" ? "rdf" : table.model] || []).forEach(function (columns, i) {
      var figure = document.createElement("figure");
      figure.className = "lab-chart";
      figure.dataset.columns = columns.join(",");
      var picture = document.createElement("div");
      picture.className = "lab-chart-picture";
      var name = "zorbelin-" + table.model + "-" + columns[0];
      var svg = document.createElement("button");
      svg.type = "button";
      svg.textContent = tr("Uložit graf (SVG)");
      svg.addEventListener("click", function () {
        chartLayout(columns, true).then(function (chart) {
          download(new Blob([ZorbelinChart.svg(chart)], { type: "image/svg+xml" }), name + ".svg");
        });
      });
      var png = document.createElement("button");
      png.type = "button";
      png.textContent = tr("Uložit graf (PNG)");
      png.addEventListener("click", function () {
        chartLayout(columns, true).then(ZorbelinChart.png).then(function (blob) { download(blob, name + ".png"); });
      });
      figure.appendChild(picture);
      figure.appendChild(svg);
      figure.appendChild(png);
      box.appendChild(figure);
    });
    redraw();
  }

  function scheduleRedraw() {
    if (redrawTimer)
      return;
    redrawTimer = setTimeout(function () {
      redrawTimer = null;
      redraw();
    }, kRedrawMs);
  }

  // Each chart in a task of its own, so that none holds the page up long.
  function redraw() {
    if (!table)
      return;
    var figures = document.querySelectorAll("#lab-charts .lab-chart"), shown = table;
    if (!table.rows.length)
      return;
    (function next(i) {
      if (i >= figures.length || shown !== table)
        return;
      chartLayout(figures[i].dataset.columns.split(",")).then(function (chart) {
        if (shown === table)
          figures[i].firstChild.innerHTML = ZorbelinChart.svg(chart);
        next(i + 1);
      });
    })(0);
    $("lab-csv").disabled = false;
    $("lab-csv-czech").disabled = false;
    $("lab-rows").textContent = tr("Řádků tabulky:") + " " + table.rows.length;
  }

  // ---- the table --------------------------------------------------------

  function download(blob, name) {
    var a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 10000);
  }

  // Resolves with the table as `zorbelin-lab measure` writes it.
  // For a Czech spreadsheet (`czech`): semicolons, decimal commas, UTF-8
  // with its byte-order mark, as `--csv-dialect czech` writes it.
  function csv(czech) {
    if (!table)
      return Promise.resolve("");
    return ask({ kind: "csv", czech: !!czech }).then(function (d) { return d.csv; });
  }

  function fileName(extension) {
    return "zorbelin-" + table.model + "-" + table.words.slice(1).join("").replace(/[^0-9a-z]+/gi, "-")
      .replace(/^-|-$/g, "") + "." + extension;
  }

  // ---- the field --------------------------------------------------------

  function fillFieldTicks() {
    var slider = $("lab-field-tick");
    slider.max = Math.max(0, table.rows.length - 1);
    slider.value = slider.max;
    slider.disabled = table.rows.length === 0;
    $("lab-field-show").disabled = table.rows.length === 0;
    $("lab-gif").disabled = table.rows.length === 0;
    $("lab-gif-to").value = table.rows.length ? table.rows[table.rows.length - 1][0] : 0;
    showFieldTick();
  }

  function selectedTick() {
    var row = table.rows[Number($("lab-field-tick").value)];
    return row ? row[0] : 0;
  }

  function showFieldTick() {
    $("lab-field-tick-text").textContent = tr("tik") + " " + selectedTick();
  }

  // The field of the ensemble's first run at each of `ticks`, in order;
  // onFrame(tick, width, height, rgba) for each; resolves when all are done.
  function fieldFrames(ticks, onFrame) {
    if (fieldWorker)
      fieldWorker.terminate();
    var worker = fieldWorker = newWorker();
    return new Promise(function (resolve, reject) {
      worker.onmessage = function (e) {
        var d = e.data;
        if (d.kind === "field") {
          onFrame(d.tick, d.width, d.height, d.rgba);
        } else if (d.kind === "progress") {
          $("lab-field-status").textContent = tr("Počítám pole, tik") + " " + d.tick + " / " + ticks[ticks.length - 1];
        } else if (d.kind === "done") {
          worker.terminate();
          if (fieldWorker === worker)
            fieldWorker = null;
          resolve();
        } else if (d.kind === "error") {
          worker.terminate();
          reject(new Error(d.message));
        }
      };
      worker.onerror = function (e) {
        worker.terminate();
        reject(new Error(String(e.message || e)));
      };
      worker.postMessage({ kind: "field", words: table.words.join("\n"), ticks: ticks, sliceMs: kSliceMs });
    });
  }

  function showField() {
    var tick = selectedTick();
    $("lab-field-status").textContent = tr("Počítám pole, tik") + " 0 / " + tick;
    return fieldFrames([tick], function (t, width, height, rgba) {
      var canvas = $("lab-field");
      canvas.width = width;
      canvas.height = height;
      canvas.getContext("2d").putImageData(new ImageData(rgba, width, height), 0, 0);
      canvas.dataset.tick = t;
      $("lab-field-png").disabled = false;
      $("lab-field-status").textContent = tr("Pole prvního běhu po tiku") + " " + t + ".";
    }).catch(function (e) {
      $("lab-field-status").textContent = e.message.replace(/^zorbelin-lab: /, "");
    });
  }

  // The words of `zorbelin-lab render` for the GIF: the first run to tick
  // `to`, a frame every `every` ticks (the temperature changes after `to`
  // left out: render refuses them).
  function gifWords() {
    var to = value("gif-to");
    var words = [table.words[0]];
    var clockGiven = false;
    for (var i = 1; i < table.words.length; i += 2) {
      var option = table.words[i], word = table.words[i + 1];
      if (option === "--rdf") {
        i -= 1;
        continue;
      }
      if (option === "--temperature-at" && Number(word.split(":")[0]) > Number(to))
        continue;
      if (["--ticks", "--runs", "--every", "--window"].indexOf(option) >= 0)
        continue;
      clockGiven = clockGiven || option === "--clock";
      words.push(option, word);
    }
    // measure's clock: the noise clock of the seed unless one is given.
    if (!clockGiven)
      words.push("--clock", "noise:" + table.words[table.words.indexOf("--seed") + 1]);
    words.push("--ticks", to, "--every", value("gif-every"), "--gif", "lab.gif", "--delay", value("gif-delay"));
    if ($("lab-gif-caption").checked)
      words.push("--caption");
    return words;
  }

  // The temperature in effect after `tick`, as the caption gives it.
  function temperatureAt(tick) {
    var t = Number(table.words[table.words.indexOf("--temperature") + 1]), last = 0;
    for (var i = 0; i < table.words.length; ++i)
      if (table.words[i] === "--temperature-at") {
        var c = table.words[i + 1].split(":").map(Number);
        if (c[0] <= tick && c[0] >= last) {
          last = c[0];
          t = c[1];
        }
      }
    return t;
  }

  // The frames render --gif writes from tick `from` on, captioned as
  // render --caption does, encoded in a worker.
  function saveGif() {
    $("lab-gif-msg").textContent = "";
    kGifFields.forEach(function (f) { $("lab-" + f).removeAttribute("aria-invalid"); });
    var words = gifWords();
    return check(table.words, words).then(function (problem) {
      var from = Number(value("gif-from")), to = Number(value("gif-to")), every = Number(value("gif-every"));
      if (!problem && !(/^\d+$/.test(value("gif-from")) && from <= to)) {
        $("lab-gif-msg").textContent = tr("První tik GIFu je celé číslo od 0 do posledního.");
        markInvalid($("lab-gif-from"));
        return null;
      }
      if (problem) {
        // One line for the row of fields: it names the field by its label.
        var field = problem.inForm && kGifOptionField[problem.option];
        $("lab-gif-msg").textContent = field
          ? $("lab-" + field).parentNode.textContent.trim() + ": " + formText(problem)
          : sentence(formText(problem));
        if (field)
          markInvalid($("lab-" + field));
        return null;
      }
      var ticks = [];
      for (var t = 0; t <= to; t += every || to + 1)
        if (t >= from)
          ticks.push(t);
      if (ticks[ticks.length - 1] !== to)
        ticks.push(to);
      var caption = $("lab-gif-caption").checked, frames = [], pending = [];
      var lattice = table.model === "crystal2" ? Number(table.words[table.words.indexOf("--lattice") + 1]) : undefined;
      $("lab-gif").disabled = true;
      return fieldFrames(ticks, function (tick, width, height, rgba) {
        pending.push(caption
          ? ZorbelinExport.captioned(rgba, width, height,
              { tick: tick, seconds: tick / 100, temperature: temperatureAt(tick), lattice: lattice })
          : Promise.resolve({ rgba: rgba, width: width, height: height }));
      }).then(function () { return Promise.all(pending); }).then(function (done) {
        frames = done;
        $("lab-field-status").textContent = tr("Kóduji GIF…");
        return new Promise(function (resolve, reject) {
          var worker = newWorker();
          worker.onmessage = function (e) {
            worker.terminate();
            if (e.data.kind === "gif")
              resolve(e.data.bytes);
            else
              reject(new Error(e.data.message));
          };
          worker.postMessage({ kind: "gif", frames: frames, delay: Number(value("gif-delay")) });
        });
      }).then(function (bytes) {
        $("lab-gif").disabled = false;
        $("lab-field-status").textContent = tr("GIF je hotový.");
        lastGif = bytes;
        download(new Blob([bytes], { type: "image/gif" }), "zorbelin-" + table.model + "-" + from + "-" + to + ".gif");
        return bytes.length;
      }, function (e) {
        $("lab-gif").disabled = false;
        $("lab-gif-msg").textContent = e.message.replace(/^zorbelin-lab: /, "");
        return null;
      });
    });
  }
  var lastGif = null;

  function savePng() {
    var canvas = $("lab-field");
    canvas.toBlob(function (blob) {
      download(blob, "zorbelin-" + table.model + "-tick-" + canvas.dataset.tick + ".png");
    }, "image/png");
  }

  // ---- the view ---------------------------------------------------------

  // The lab and the program take turns on the page. The language choice
  // goes along into the lab's header; the address remembers the lab, so that
  // another language (which loads the page anew) opens it again.
  function show(lab) {
    $("lab").hidden = !lab;
    $("stage").hidden = lab;
    $("pagebar").hidden = lab;
    (lab ? $("lab-header") : $("pagebar")).appendChild($("language"));
    if (typeof Zb !== "undefined")
      Zb.away = lab;
    // Not location.replace: going to a fragment lays the page out at once,
    // to scroll to it.
    if ((location.hash === "#lab") !== lab)
      history.replaceState(history.state, "", lab ? "#lab" : location.pathname + location.search);
  }

  // Opening takes a few tasks, none of them long: the view shown, then laid
  // out (focusing lays out), the guide's long texts, the engine's worker.
  function open() {
    show(true);
    setTimeout(function () {
      if ($("lab").hidden)
        return;
      $("lab-back").focus({ preventScroll: true });
      setTimeout(function () { $("lab-guide").hidden = false; }, 0);
      setTimeout(startTableWorker, 0);
    }, 0);
  }

  function close() {
    show(false);
    $("lab-open").focus();
  }

  function init() {
    $("lab-open").addEventListener("click", open);
    $("lab-back").addEventListener("click", close);
    $("lab-model").addEventListener("change", showModelFields);
    $("lab-rdf").addEventListener("change", showModelFields);
    $("lab-form").addEventListener("submit", function (e) {
      e.preventDefault();
      start();
    });
    // Another language rebuilds the page: a measure under way would be lost.
    window.addEventListener("beforeunload", function (e) {
      if (measuring)
        e.preventDefault();
    });
    $("lab-stop").addEventListener("click", stop);
    $("lab-csv").addEventListener("click", function () {
      csv().then(function (text) { download(new Blob([text], { type: kCsvMime }), fileName("csv")); });
    });
    $("lab-csv-czech").addEventListener("click", function () {
      csv(true).then(function (text) { download(new Blob([text], { type: kCsvMime }), fileName("cs.csv")); });
    });
    $("lab-field-tick").addEventListener("input", showFieldTick);
    $("lab-field-show").addEventListener("click", showField);
    $("lab-field-png").addEventListener("click", savePng);
    $("lab-gif").addEventListener("click", saveGif);
    showModelFields();
    if (location.hash === "#lab")
      open();
  }

  return {
    init: init, open: open, close: close, start: start, stop: stop, showField: showField,
    // For the tests: the state of the view.
    state: function () {
      return {
        ready: ready, measuring: !!measuring || !!settling,
        rows: table ? table.rows.length : 0, table: table ? table.id : 0
      };
    },
    csv: csv, saveGif: saveGif,
    // For the tests: the last GIF's bytes, as base64.
    lastGif: function () {
      var text = "";
      for (var i = 0; lastGif && i < lastGif.length; i += 0x8000)
        text += String.fromCharCode.apply(null, lastGif.subarray(i, i + 0x8000));
      return btoa(text);
    }
  };
})();
