// The teacher's lab in the browser, used as a teacher uses it:
// build-web/zorbelin.html opened from disk in headless Chromium, "Pro
// učitele" clicked, the form filled in and "Měřit" clicked.
// - a measure of each model (ensembles spread over the workers, a clock, a
//   temperature change, a window, g(r)) gives the CSV `zorbelin-lab measure` prints
//   for the same words, byte for byte, also for a Czech spreadsheet;
// - the field at a sampled tick, and the PNG the page saves of it, have the
//   pixels `zorbelin-lab render` paints, and so have the frames of a GIF;
// - Stop in the middle keeps the rows measured so far: the first rows of the
//   command line's table;
// - a bad setting shows its message next to its field, in the field's own
//   words (Czech, English, Slovak; the command line's names the option),
//   and starts nothing;
// - "Zpět k programu" leads back to the program, which still works, and the
//   lab opens again; the page's language choice, from the lab, brings the
//   page back with the lab open in that language;
// - no network request, no error in the console; the engine is no script of
//   the page's own thread; the main-thread tasks over 50 ms while the lab
//   works are printed (a figure, not a check).
//
//   node lab-in-browser.mjs PAGE.html ZORBELIN-LAB [CHROMIUM] [--shots DIR]
import { execFileSync, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

import { ChromiumPipe } from "./ChromiumPipe.mjs";
import { DecodePng, FirstDifference } from "./Png.mjs";

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The form's fields by the command line's options.
export const kDefaults = { changes: "", lattice: "2", seed: "0", clock: "", runs: "1", every: "10", window: "100", rdf: false };

// Measures of every model: ensembles larger than the workers, a clock
// given, temperature changes, a lattice, a window and g(r); crystal 2's last,
// for the field.
const kMeasures = [
  { model: "brownian", temperature: "5", ticks: "300", runs: "5", every: "10", seed: "3" },
  { model: "diffusion", temperature: "3", ticks: "400", runs: "2", every: "50", clock: "step:5:3" },
  { model: "crystal1", temperature: "1", ticks: "240", runs: "3", every: "20", window: "50" },
  { model: "crystal1", temperature: "3", ticks: "60", runs: "3", rdf: true },
  { model: "crystal2", temperature: "1", changes: "101:3, 201:15", lattice: "3", ticks: "300", every: "25", seed: "7" },
];

// Bad settings in each language: the field whose message shows, and the
// message, in the field's own words (the command line refuses the same
// words naming the option).
const kBad = {
  cs: [
    { field: "temperature", set: { model: "crystal2", temperature: "16" }, says: "Teplota je u tohoto modelu celé číslo od 1 do 15" },
    { field: "ticks", set: { model: "brownian", ticks: "sto" }, says: "Počet tiků je celé číslo od 0 do 18446744073709551615" },
    { field: "changes", set: { model: "crystal1", ticks: "100", changes: "150:3" }, says: "150:3: tik 150 je až po posledním tiku měření (100)" },
    { field: "runs", set: { model: "diffusion", runs: "0" }, says: "Počet běhů je celé číslo od 1 do 100000" },
    { field: "clock", set: { model: "brownian", clock: "někdy" },
      says: "Zadejte step:ZAČÁTEK:KROK, noise:SEMÍNKO nebo real, každé číslo od 0 do 18446744073709551615" },
    { field: "window", set: { model: "crystal2", window: "0" }, says: "Okno je celý počet tiků od 1 do 1000000" },
    { field: "lattice", set: { model: "crystal2", lattice: "6" }, says: "Mřížka je celé číslo od 1 do 5" },
  ],
  en: [
    { field: "temperature", set: { model: "brownian", temperature: "11" }, says: "For this model the temperature is a whole number from 1 to 10" },
    { field: "every", set: { model: "brownian", every: "x" },
      says: "Give a whole number of ticks from 0 (frame 0 and the final tick only) to 18446744073709551615" },
    { field: "changes", set: { model: "brownian", changes: "5-3" },
      says: "5-3: give TICK:TEMPERATURE, a tick from 1 to 18446744073709551615 and a temperature from 1 to 10" },
    { field: "seed", set: { model: "diffusion", seed: "-1" }, says: "The seed is a whole number from 0 to 4294967295" },
  ],
  sk: [
    { field: "temperature", set: { model: "crystal1", temperature: "0" }, says: "Teplota je pri tomto modeli celé číslo od 1 do 15" },
    { field: "changes", set: { model: "crystal2", changes: "50:3, 50:4" }, says: "50:4: tik 50 už je zadaný (50:3); zadajte každý tik raz" },
    { field: "lattice", set: { model: "crystal2", lattice: "x" }, says: "Mriežka je celé číslo od 1 do 5" },
  ],
};

export function Words(s) {
  const w = [s.model, "--temperature", s.temperature];
  for (const c of s.changes.split(/[\s,;]+/).filter(Boolean)) w.push("--temperature-at", c);
  if (s.model === "crystal2") w.push("--lattice", s.lattice);
  w.push("--seed", s.seed);
  if (s.clock) w.push("--clock", s.clock);
  w.push("--ticks", s.ticks, "--runs", s.runs);
  if (s.rdf) return [...w, "--rdf"];
  w.push("--every", s.every);
  if (s.model.startsWith("crystal")) w.push("--window", s.window);
  return w;
}

class Failure extends Error {}

export class Lab {
  constructor(browser, page) {
    this.browser = browser;
    this.page = page;
    ({ errors: this.errors, requests: this.requests } = browser.watch(page));
  }

  eval(expression) { return this.browser.evaluate(this.page, expression); }

  async until(what, condition, timeoutMs = 10000) {
    const started = Date.now();
    for (;;) {
      if (await this.eval(`!!(${condition})`)) return;
      if (Date.now() - started > timeoutMs) throw new Failure(`${what}: not within ${timeoutMs} ms`);
      await sleep(20);
    }
  }

  // A real mouse click in the middle of the element.
  async click(selector) {
    const p = await this.eval(`(() => {
      const el = document.querySelector(${JSON.stringify(selector)});
      if (!el || el.offsetParent === null) return null;
      el.scrollIntoView({ block: "center" });
      const r = el.getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    })()`);
    if (!p) throw new Failure(`${selector}: not on the screen`);
    for (const type of ["mousePressed", "mouseReleased"])
      await this.browser.send("Input.dispatchMouseEvent",
        { type, x: p.x, y: p.y, button: "left", buttons: type === "mousePressed" ? 1 : 0, clickCount: 1 },
        this.page.sessionId);
  }

  async fill(settings) {
    await this.eval(`(() => {
      const s = ${JSON.stringify(settings)};
      for (const k in s) {
        const el = document.getElementById("lab-" + k);
        if (typeof s[k] === "boolean") el.checked = s[k];
        else el.value = s[k];
        el.dispatchEvent(new Event("change"));
      }
    })()`);
  }

  async measure(settings) {
    await this.fill(settings);
    await this.click("#lab-start");
    await this.until("the measure starting", `ZbLab.state().measuring || document.getElementById("lab-general-msg").textContent`, 5000);
    await this.until("the measure ending", `!ZbLab.state().measuring`, 120000);
    const message = await this.eval(`document.getElementById("lab-general-msg").textContent`);
    if (message) throw new Failure(`${settings.model}: the page says: ${message}`);
    return this.state();
  }

  // The view's state with the table's CSV.
  async state() {
    return { ...(await this.eval("ZbLab.state()")), csv: await this.eval("ZbLab.csv()") };
  }

  // The screenshot's own work is not the lab's: the long-task watch pauses.
  async screenshot(file) {
    const phase = await this.eval("window.zbPhase");
    await this.eval("window.zbPhase = ''");
    const shot = await this.browser.send("Page.captureScreenshot", { format: "png", captureBeyondViewport: false },
      this.page.sessionId);
    writeFileSync(file, Buffer.from(shot.data, "base64"));
    await sleep(100);
    await this.eval(`window.zbPhase = ${JSON.stringify(phase)}`);
  }
}

// The canvas's pixels and the PNG the page saves of it.
const kReadField = `(async () => {
  const canvas = document.getElementById("lab-field");
  const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  const base64 = (bytes) => {
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  };
  const png = await new Promise((r) => canvas.toBlob(r, "image/png"));
  return { width: canvas.width, height: canvas.height, tick: Number(canvas.dataset.tick),
           rgba: base64(data), png: base64(new Uint8Array(await png.arrayBuffer())) };
})()`;

function Lines(text) { return text.split("\n").filter((l, i, all) => l !== "" || i < all.length - 1); }

// Each bad setting of the language: its message beside its field, in the
// field's words (no option named), and no measure started; the command
// line refuses the same words, naming the option.
async function BadSettings(s, language, lab, failures, shots) {
  for (const bad of kBad[language]) {
    const settings = { ...kDefaults, temperature: "1", ticks: "100", ...bad.set };
    const before = await s.state();
    await s.fill(settings);
    await s.click("#lab-start");
    await s.until(`the message for ${bad.field}`, `document.getElementById("lab-${bad.field}-msg").textContent`, 3000)
      .catch(async (e) => {
        throw new Failure(`${language} ${e.message}; the page says "${await s.eval(`document.getElementById("lab-general-msg").textContent`)}"`);
      });
    const shown = await s.eval(`document.getElementById("lab-${bad.field}-msg").textContent`);
    await sleep(100);
    const state = await s.state();
    const cli = spawnSync(lab, ["measure", ...Words(settings), "--lang", language], { encoding: "utf8" });
    const option = `zorbelin-lab: --${bad.field === "changes" ? "temperature-at" : bad.field}`;
    if (state.measuring || state.table !== before.table || state.csv !== before.csv)
      failures.push(`${language} bad ${bad.field}: a measure started`);
    else if (shown !== bad.says)
      failures.push(`${language} bad ${bad.field}: the page says "${shown}", not "${bad.says}"`);
    else if (cli.status !== 2 || !cli.stderr.startsWith(option))
      failures.push(`${language} bad ${bad.field}: the command line says "${cli.stderr.trim()}" (exit ${cli.status})`);
    else
      console.log(`ok   ${language} bad ${bad.field}: "${shown}"`);
    if (shots && bad.field === "temperature") await s.screenshot(join(shots, `lab-bad-${language}.png`));
  }
}

async function Main() {
  const args = process.argv.slice(2);
  const shotsAt = args.indexOf("--shots");
  const shots = shotsAt >= 0 ? args.splice(shotsAt, 2)[1] : null;
  const [pageArg, lab, chromium = "/usr/bin/chromium"] = args;
  if (!pageArg || !lab) {
    console.error("usage: node lab-in-browser.mjs PAGE.html ZORBELIN-LAB [CHROMIUM] [--shots DIR]");
    return 2;
  }
  for (const [what, path] of [["page", pageArg], ["zorbelin-lab", lab], ["chromium", chromium]])
    if (!existsSync(path)) {
      console.error(`${what} not found: ${path}` + (what === "page" ? " (build it: scripts/build-web.sh)" : ""));
      return 2;
    }
  const work = mkdtempSync(join(tmpdir(), "zorbelin-lab-web-"));
  const browser = await ChromiumPipe.launch(chromium);
  const failures = [];
  const native = (command, words) =>
    execFileSync(lab, [command, ...words], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"], maxBuffer: 1 << 28 });
  try {
    const page = await browser.newPage();
    await browser.send("Emulation.setDeviceMetricsOverride",
      { width: 1280, height: 900, deviceScaleFactor: 1, mobile: false }, page.sessionId);
    // Main-thread tasks over 50 ms, from the moment the lab is opened.
    await browser.send("Page.addScriptToEvaluateOnNewDocument", { source: `
      window.zbLongTasks = [];
      new PerformanceObserver((list) => {
        for (const e of list.getEntries())
          if (window.zbPhase) window.zbLongTasks.push(window.zbPhase + " " + Math.round(e.duration) + " ms");
      }).observe({ entryTypes: ["longtask"] });` }, page.sessionId);
    const s = new Lab(browser, page);
    await browser.navigate(page, pathToFileURL(resolve(pageArg)).href);
    await s.until("the program's main menu", `document.querySelectorAll("#desk > .zb-window:not([hidden])").length === 1`, 30000);
    if (shots) await s.screenshot(join(shots, "lab-button.png"));

    const phase = (name) => s.eval(`window.zbPhase = ${JSON.stringify(name)}`);
    await phase("opening the lab");
    await s.click("#lab-open");
    await s.until("the lab view", `!document.getElementById("lab").hidden && document.getElementById("stage").hidden`);
    await s.until("the lab's engine", `ZbLab.state().ready && !document.getElementById("lab-start").disabled`, 30000);
    if (shots) await s.screenshot(join(shots, "lab-empty.png"));

    // Each model against the command line.
    for (const m of kMeasures) {
      const settings = { ...kDefaults, ...m };
      const words = Words(settings);
      await phase(`measuring ${m.model}`);
      const started = Date.now();
      const state = await s.measure(settings);
      const pageMs = Date.now() - started;
      const expected = native("measure", words);
      if (state.csv !== expected) {
        const a = Lines(state.csv), b = Lines(expected);
        const at = a.findIndex((l, i) => l !== b[i]);
        failures.push(`measure ${words.join(" ")}: the page's CSV differs from the command line's at line ${at + 1}: ` +
          `"${a[at]}" against "${b[at]}" (${a.length} and ${b.length} lines)`);
      } else {
        console.log(`ok   measure ${words.join(" ")}: ${Lines(expected).length - 1} rows equal (${pageMs} ms in the page)`);
      }
      const czech = await s.eval("ZbLab.csv(true)");
      const czechExpected = native("measure", [...words, "--csv-dialect", "czech"]);
      if (czech !== czechExpected)
        failures.push(`measure ${words.join(" ")} --csv-dialect czech: the page's table begins ` +
          `${JSON.stringify(czech.slice(0, 60))}, the command line's ${JSON.stringify(czechExpected.slice(0, 60))}`);
      // The charts, in plot's layout, name the measured quantity.
      const named = m.rdf ? "g(r)" : { brownian: "střední kvadratické posunutí (px²)", diffusion: "entropie míšení (k)",
        crystal1: "střední kvadratické posunutí za okno W tiků (px²)", crystal2: "střední kvadratické posunutí za okno W tiků (px²)" }[m.model];
      await s.until(`the first chart of ${m.model}`, `[...document.querySelectorAll("#lab-charts .lab-chart:first-child svg text")]
        .some((t) => t.textContent === ${JSON.stringify(named)})`, 10000)
        .catch((e) => failures.push(`${m.model}: ${e.message}`));
      if (shots) await s.screenshot(join(shots, `lab-${m.rdf ? "rdf" : m.model}.png`));
    }

    // The field of the last measure (crystal 2) at a sampled tick in the middle.
    {
      const last = { ...kDefaults, ...kMeasures[kMeasures.length - 1] };
      await s.eval(`(() => { const r = document.getElementById("lab-field-tick"); r.value = 6; r.dispatchEvent(new Event("input")); })()`);
      await phase("showing the field");
      await s.click("#lab-field-show");
      await s.until("the field at tick 150", `document.getElementById("lab-field").dataset.tick === "150"`, 30000)
        .catch(async (e) => {
          throw new Failure(`${e.message}; the page says "${await s.eval(`document.getElementById("lab-field-status").textContent`)}"`);
        });
      await phase(""); // the test's own reading of the pixels
      const shown = await s.eval(kReadField);
      const png = join(work, "field.png");
      const words = Words({ ...last, ticks: "150", changes: "101:3" }).filter((w, i, all) =>
        !["--runs", "--every", "--window"].includes(w) && !["--runs", "--every", "--window"].includes(all[i - 1]));
      execFileSync(lab, ["render", ...words, "--clock", `noise:${last.seed}`, "--out", png], { stdio: "ignore" });
      const expected = DecodePng(readFileSync(png));
      const saved = DecodePng(Buffer.from(shown.png, "base64"));
      const canvas = Buffer.from(shown.rgba, "base64");
      if (shown.width !== expected.width || shown.height !== expected.height)
        failures.push(`field: ${shown.width}x${shown.height}, render ${expected.width}x${expected.height}`);
      else if (!canvas.equals(expected.rgba))
        failures.push(`field at tick 150: pixels differ from render's, first at ${FirstDifference(canvas, expected.rgba, shown.width)}`);
      else if (!saved.rgba.equals(expected.rgba))
        failures.push(`field at tick 150: the saved PNG differs from render's, first at ${FirstDifference(saved.rgba, expected.rgba, shown.width)}`);
      else
        console.log(`ok   the field at tick 150 and its PNG equal render ${words.join(" ")}`);
      if (shots) await s.screenshot(join(shots, "lab-field.png"));
    }

    // A GIF of ticks 100 to 200, a frame every 50: its frames, as the
    // browser decodes them, are render's pictures of those ticks.
    {
      const last = { ...kDefaults, ...kMeasures[kMeasures.length - 1] };
      await s.fill({ "gif-from": "100", "gif-to": "200", "gif-every": "50", "gif-delay": "7", "gif-caption": false });
      await phase(""); // encoding and the test's decoding are not the lab's page work
      const size = await s.eval("ZbLab.saveGif()");
      const decoded = size ? await s.eval(`(async () => {
        const bytes = Uint8Array.from(atob(ZbLab.lastGif()), (c) => c.charCodeAt(0));
        const decoder = new ImageDecoder({ data: bytes, type: "image/gif" });
        await decoder.tracks.ready;
        await decoder.completed;
        const frames = [];
        for (let i = 0; i < decoder.tracks.selectedTrack.frameCount; ++i) {
          const { image } = await decoder.decode({ frameIndex: i });
          const canvas = new OffscreenCanvas(image.displayWidth, image.displayHeight);
          canvas.getContext("2d").drawImage(image, 0, 0);
          const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
          let text = "";
          for (let k = 0; k < data.length; k += 0x8000) text += String.fromCharCode.apply(null, data.subarray(k, k + 0x8000));
          frames.push({ width: canvas.width, height: canvas.height, duration: image.duration, rgba: btoa(text) });
          image.close();
        }
        return frames;
      })()`) : [];
      const problems = [];
      if (decoded.length !== 3) problems.push(`${decoded.length} frames, not 3 (ticks 100, 150, 200)`);
      for (const [i, tick] of [100, 150, 200].entries()) {
        if (!decoded[i]) break;
        const png = join(work, `gif-${tick}.png`);
        const words = Words({ ...last, ticks: String(tick), changes: tick >= 101 ? "101:3" : "" }).filter((w, k, all) =>
          !["--runs", "--every", "--window"].includes(w) && !["--runs", "--every", "--window"].includes(all[k - 1]));
        execFileSync(lab, ["render", ...words, "--clock", `noise:${last.seed}`, "--out", png], { stdio: "ignore" });
        const expected = DecodePng(readFileSync(png));
        const got = Buffer.from(decoded[i].rgba, "base64");
        if (!got.equals(expected.rgba)) problems.push(`frame ${i} (tick ${tick}) differs from render's, first at ${FirstDifference(got, expected.rgba, expected.width)}`);
        if (decoded[i].duration !== 70000) problems.push(`frame ${i} lasts ${decoded[i].duration} µs, not 70000`);
      }
      if (problems.length) failures.push(`GIF: ${problems.join("; ")}`);
      else console.log("ok   the GIF of ticks 100 to 200 decodes to render's frames, 7/100 s each");
      if (shots) await s.screenshot(join(shots, "lab-gif.png"));
    }

    // Stop in the middle of a long ensemble keeps the complete rows so far.
    {
      const settings = { ...kDefaults, model: "brownian", temperature: "3", ticks: "200000", runs: "3", every: "100" };
      await phase("stopping a measure");
      await s.fill(settings);
      await s.click("#lab-start");
      await s.until("rows coming in", `ZbLab.state().rows >= 20`, 60000);
      await s.click("#lab-stop");
      await s.until("the measure stopping", `!ZbLab.state().measuring`);
      const first = await s.state();
      await sleep(300);
      const later = await s.state();
      const kept = Lines(first.csv);
      const full = Lines(native("measure", Words({ ...settings, ticks: String((kept.length - 2) * 100) })));
      if (later.csv !== first.csv)
        failures.push("stop: the table changed after Stop");
      else if (first.rows < 20 || first.rows >= 2001)
        failures.push(`stop: ${first.rows} rows kept`);
      else if (kept.join("\n") !== full.join("\n"))
        failures.push(`stop: the ${first.rows} rows kept are not the command line's first rows`);
      else
        console.log(`ok   Stop kept ${first.rows} rows, the command line's first rows`);
      if (shots) await s.screenshot(join(shots, "lab-stopped.png"));
    }

    // Bad settings: the message next to the field, nothing run.
    await phase("bad settings");
    await BadSettings(s, "cs", lab, failures, shots);
    // The GIF's row: one line names the field by its label.
    {
      await s.fill({ "gif-from": "0", "gif-to": "100", "gif-every": "10", "gif-delay": "0" });
      await s.eval("ZbLab.saveGif()");
      const shown = await s.eval(`[document.getElementById("lab-gif-msg").textContent,
        document.getElementById("lab-gif-delay").getAttribute("aria-invalid")]`);
      const says = "zpoždění (setiny s): prodleva je celý počet setin sekundy od 1 do 65535";
      if (shown[0] !== says || shown[1] !== "true")
        failures.push(`bad GIF delay: the page says "${shown[0]}" (field marked: ${shown[1]}), not "${says}"`);
      else
        console.log(`ok   bad GIF delay: "${shown[0]}"`);
    }

    // Back to the program, which still works, and into the lab again. The
    // program's own tasks are not the lab's.
    await phase("");
    await s.click("#lab-back");
    await s.until("the program again", `document.getElementById("lab").hidden && !document.getElementById("stage").hidden`);
    const menu = await s.eval(`[...document.querySelectorAll("#desk .zb-window:not([hidden]) .zb-button")].map((b) => b.textContent.trim()).join("/")`);
    const brownian = await s.eval(`(() => {
      const b = [...document.querySelectorAll("#desk .zb-window:not([hidden]) .zb-button")].find((b) => b.textContent.trim() === "Brownův pohyb");
      if (!b) return null;
      const r = b.getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    })()`);
    if (!brownian) {
      failures.push(`back: the program's menu is not there (${menu})`);
    } else {
      for (const type of ["mousePressed", "mouseReleased"])
        await browser.send("Input.dispatchMouseEvent",
          { type, x: brownian.x, y: brownian.y, button: "left", buttons: type === "mousePressed" ? 1 : 0, clickCount: 1 },
          page.sessionId);
      await s.until("the program's introduction", `[...document.querySelectorAll("#desk .zb-window:not([hidden]) .zb-button")].some((b) => b.textContent.trim() === "Spustit")`);
      await s.click("#lab-open");
      await s.until("the lab again", `!document.getElementById("lab").hidden`);
      await s.click("#lab-back");
      await s.until("the program again", `!document.getElementById("stage").hidden`);
      console.log("ok   to the program and back: its menu answers, the lab opens again");
    }

    // The page's language choice goes along into the lab; another language
    // loads the page anew, with the lab open and in that language.
    await s.click("#lab-open");
    await s.until("the language choice in the lab", `document.getElementById("language").closest("#lab")`);
    const longTasks = await s.eval("window.zbLongTasks");
    await s.eval(`(() => { const l = document.getElementById("language"); l.value = "en"; l.dispatchEvent(new Event("change")); })()`);
    const asked = Date.now();
    let english = false;
    while (!english && Date.now() - asked < 30000) {
      await sleep(100);
      english = await s.eval(`location.search.includes("lang=en") && !document.getElementById("lab").hidden &&
        document.getElementById("lab-back").textContent === "Back to the program" &&
        document.getElementById("lab-start").textContent === "Measure"`).catch(() => false);
    }
    if (!english) failures.push("the language choice: the lab did not come back in English");
    else console.log("ok   English chosen in the lab: the page comes back with the lab open, in English");
    if (shots) await s.screenshot(join(shots, "lab-english.png"));
    for (const language of ["en", "sk"]) {
      if (language !== "en") {
        await s.eval(`(() => { const l = document.getElementById("language"); l.value = "${language}"; l.dispatchEvent(new Event("change")); })()`);
        const asked = Date.now();
        let there = false;
        while (!there && Date.now() - asked < 30000) {
          await sleep(100);
          there = await s.eval(`location.search.includes("lang=${language}") && document.readyState === "complete" &&
            !document.getElementById("lab").hidden && document.documentElement.lang === "${language}"`).catch(() => false);
        }
        if (!there) throw new Failure(`the language choice: the lab did not come back in ${language}`);
      }
      await s.until(`the lab's engine in ${language}`, `typeof ZbLab !== "undefined" && ZbLab.state().ready`, 30000);
      await BadSettings(s, language, lab, failures, shots);
    }
    // The engine runs in workers only: the page's own thread never holds it.
    const engineHere = await s.eval(`[typeof ZorbelinLabEngine, document.getElementById("zb-lab-engine").type]`);
    if (engineHere[0] !== "undefined" || engineHere[1] !== "text/plain")
      failures.push(`the page's thread has the lab's engine as a script (${engineHere.join(", ")})`);

    // A figure, not a check: a task's length depends on the machine's load
    // (the benchmark lab-speed-in-browser.mjs records it).
    console.log(`info main-thread tasks over 50 ms while the lab worked: ${longTasks.join(", ") || "none"}`);
    const foreign = s.requests.filter((u) => !/^(file|data|blob):/.test(u));
    if (foreign.length) failures.push(`network requests: ${foreign.join(" ")}`);
    if (s.errors.length) failures.push(`errors in the page: ${s.errors.join(" | ")}`);
  } finally {
    for (const f of failures) console.error(`FAIL ${f}`);
    await browser.close();
    rmSync(work, { recursive: true, force: true });
  }
  return failures.length ? 1 : 0;
}

// Run as a program, not when the benchmark borrows its helpers.
if (import.meta.url === pathToFileURL(process.argv[1]).href)
  Main().then((code) => { process.exitCode = code; },
    (e) => { console.error(`FAIL ${e.stack ?? e}`); process.exitCode = 1; });
