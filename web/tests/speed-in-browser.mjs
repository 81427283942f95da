// The browser edition's speed, as bench/RESULTS.md records it: crystal 2 and
// diffusion running in headless Chromium with the CPU throttled 1×, 2× and
// 4× (DevTools' Emulation.setCPUThrottlingRate standing in for slower
// devices): ticks per second (one repaint of the field a tick), the page's
// main-thread time and the renderer's CPU time; then the renderer's resident
// memory after all four models beside an empty page's. It reports and checks
// no figure. --rates and --models take other throttlings and models (menu
// captions), as in "--rates 1,1.25,1.5,2,4,6 --models 'Gelvany 2'". With more
// than one round it ends with each figure's median over the rounds: on a
// shared machine a single round says little.
//
//   node speed-in-browser.mjs PAGE.html [--baseline OTHER.html] [--rounds N] [--parts speed,pace,memory]
//                             [--rates 1,2,4] [--models "Gelvany 2,Difúze"] [CHROMIUM]
import { existsSync, readFileSync } from "node:fs";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";

import { ChromiumPipe } from "./ChromiumPipe.mjs";

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export const kRates = [1, 2, 4];
export const kModels = ["Gelvany 2", "Difúze"];
const kMenus = ["Brownův pohyb", "Difúze", "Gelvany 1", "Gelvany 2"];
const kParts = ["speed", "pace", "memory"];

// The program's top window, as an expression in the page.
const kTopWindow = `[...document.querySelectorAll("#desk > .zb-window:not([hidden])")]
    .sort((a, b) => Number(a.style.zIndex) - Number(b.style.zIndex)).pop()`;

// The top window's button by its caption, as a point to click.
export const kButtonAt = (caption) => `(() => {
  const w = ${kTopWindow};
  const b = w && [...w.querySelectorAll(".zb-button")].find((e) => e.textContent.trim() === ${JSON.stringify(caption)});
  if (!b) return null;
  const r = b.getBoundingClientRect();
  return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
})()`;

export async function Open(browser, file) {
  const page = await browser.newPage();
  await browser.send("Emulation.setDeviceMetricsOverride",
    { width: 1280, height: 800, deviceScaleFactor: 1, mobile: false }, page.sessionId);
  await browser.navigate(page, pathToFileURL(resolve(file)).href);
  return page;
}

export async function Until(browser, page, condition, timeoutMs = 60000) {
  const started = Date.now();
  while (!(await browser.evaluate(page, condition))) {
    if (Date.now() - started > timeoutMs) throw new Error(`not within ${timeoutMs} ms: ${condition}`);
    await sleep(20);
  }
}

async function Click(browser, page, caption) {
  await Until(browser, page, `!!${kButtonAt(caption)}`);
  const at = await browser.evaluate(page, kButtonAt(caption));
  for (const type of ["mousePressed", "mouseReleased"])
    await browser.send("Input.dispatchMouseEvent",
      { type, x: at.x, y: at.y, button: "left", buttons: type === "mousePressed" ? 1 : 0, clickCount: 1 }, page.sessionId);
}

export async function StartModel(browser, page, menu) {
  await Click(browser, page, menu);
  await Click(browser, page, "Spustit");
  await Click(browser, page, "Start");
  await Until(browser, page, `!!${kButtonAt("Stop")}`);
}

// The renderer processes: pid → CPU seconds.
async function Renderers(browser) {
  const { processInfo } = await browser.send("SystemInfo.getProcessInfo");
  return new Map(processInfo.filter((p) => p.type === "renderer").map((p) => [p.id, p.cpuTime]));
}

function ResidentMb(pid) {
  try {
    const m = /VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, "utf8"));
    return m ? Number(m[1]) / 1024 : 0;
  } catch {
    return 0;
  }
}

// One model running at one throttling: warmed up (its pair tables filled),
// then measured.
export async function MeasureRun(browser, file, menu, rate, { warmMs = 5000, measureMs = 5000 } = {}) {
  const page = await Open(browser, file);
  try {
    await Until(browser, page, `!!${kButtonAt("Konec")}`);
    await StartModel(browser, page, menu);
    await browser.send("Emulation.setCPUThrottlingRate", { rate }, page.sessionId);
    await sleep(warmMs);
    await browser.send("Performance.enable", {}, page.sessionId);
    const metric = async () => {
      const { metrics } = await browser.send("Performance.getMetrics", {}, page.sessionId);
      return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
    };
    const r0 = await Renderers(browser);
    const a = await metric();
    const f0 = await browser.evaluate(page, "Zb.frames");
    await sleep(measureMs);
    const b = await metric();
    const f1 = await browser.evaluate(page, "Zb.frames");
    const r1 = await Renderers(browser);
    const seconds = b.Timestamp - a.Timestamp;
    // The page's renderer: the one that worked most meanwhile.
    let renderer = 0;
    for (const [pid, cpu] of r1) renderer = Math.max(renderer, cpu - (r0.get(pid) ?? cpu));
    return {
      ticks: (f1 - f0) / seconds,
      busy: (b.TaskDuration - a.TaskDuration) / seconds,
      renderer: renderer / seconds,
    };
  } finally {
    await browser.send("Target.closeTarget", { targetId: page.targetId });
  }
}

// Resident memory of the largest renderer: an empty page, then the program
// after all four models have run a few seconds each.
export async function MeasureMemory(browser, file) {
  const largest = async () => Math.max(0, ...[...(await Renderers(browser)).keys()].map(ResidentMb));
  const empty = await browser.newPage();
  await browser.navigate(empty, "data:text/html,<p>empty</p>");
  await sleep(1000);
  const emptyMb = await largest();
  await browser.send("Target.closeTarget", { targetId: empty.targetId });
  const page = await Open(browser, file);
  await Until(browser, page, `!!${kButtonAt("Konec")}`);
  for (const menu of kMenus) {
    await StartModel(browser, page, menu);
    await sleep(3000);
    await Click(browser, page, "Menu");
    await Until(browser, page, `!!${kButtonAt("Konec")}`);
  }
  const programMb = await largest();
  await browser.send("Target.closeTarget", { targetId: page.targetId });
  return { emptyMb, programMb };
}

// How soon crystal 2 is back at its pace after a change of setting: the
// page samples its repaint count every 25 ms; the pace is back at the first
// moment from which every quarter of a second of the next two seconds holds
// at least 90 % of 100 ticks per second.
export async function MeasurePace(browser, file, rate, scrollBar, { warmMs = 5000 } = {}) {
  const page = await Open(browser, file);
  try {
    await Until(browser, page, `!!${kButtonAt("Konec")}`);
    await StartModel(browser, page, "Gelvany 2");
    await browser.send("Emulation.setCPUThrottlingRate", { rate }, page.sessionId);
    await sleep(warmMs);
    const arrow = await browser.evaluate(page, `(() => {
      const w = ${kTopWindow};
      const r = w.querySelectorAll(".zb-scrollbar")[${scrollBar}].querySelector(".zb-more").getBoundingClientRect();
      window.zbPace = [];
      setInterval(() => zbPace.push([performance.now(), Zb.frames]), 25);
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    })()`);
    await sleep(500);
    const changedAt = await browser.evaluate(page, "performance.now()");
    for (const type of ["mousePressed", "mouseReleased"])
      await browser.send("Input.dispatchMouseEvent",
        { type, x: arrow.x, y: arrow.y, button: "left", buttons: type === "mousePressed" ? 1 : 0, clickCount: 1 },
        page.sessionId);
    await sleep(3500);
    const samples = await browser.evaluate(page, "zbPace");
    const framesAt = (t) => {
      let f = samples[0][1];
      for (const [when, frames] of samples) if (when <= t) f = frames;
      return f;
    };
    const steady = (t) => {
      for (let q = 0; q < 8; ++q)
        if (framesAt(t + 250 * (q + 1)) - framesAt(t + 250 * q) < 22.5) return false;
      return true;
    };
    let back = null;
    for (const [when] of samples)
      if (when >= changedAt && when + 2000 <= samples.at(-1)[0] && steady(when)) {
        back = when - changedAt;
        break;
      }
    return { backMs: back, firstSecond: framesAt(changedAt + 1000) - framesAt(changedAt) };
  } finally {
    await browser.send("Target.closeTarget", { targetId: page.targetId });
  }
}

function Median(values) {
  const v = [...values].sort((a, b) => a - b);
  const half = v.length >> 1;
  return v.length % 2 ? v[half] : (v[half - 1] + v[half]) / 2;
}

export function Describe(run) {
  return `${run.ticks.toFixed(1)} ticks/s, page busy ${(100 * run.busy).toFixed(0)} %, ` +
    `renderer ${(100 * run.renderer).toFixed(0)} % of a core`;
}

async function Main() {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const at = args.indexOf(name);
    if (at < 0) return fallback;
    return args.splice(at, 2)[1];
  };
  const baseline = option("--baseline", null);
  const rounds = Number(option("--rounds", "1"));
  const parts = option("--parts", "speed,pace,memory").split(",");
  const rates = option("--rates", kRates.join(",")).split(",").map(Number);
  const models = option("--models", kModels.join(",")).split(",");
  const [file, chromium = "/usr/bin/chromium"] = args;
  const badPart = parts.find((p) => !kParts.includes(p));
  const badModel = models.find((m) => !kMenus.includes(m));
  const missing = [file, baseline].find((f) => f && !existsSync(f));
  let wrong = null;
  if (!file || !Number.isInteger(rounds) || rounds < 1)
    wrong = "usage: node speed-in-browser.mjs PAGE.html [--baseline OTHER.html] [--rounds N] [--parts speed,pace,memory] " +
      '[--rates 1,2,4] [--models "Gelvany 2,Difúze"] [CHROMIUM]';
  else if (rates.some((r) => !(r >= 1)))
    wrong = "speed-in-browser: a throttling rate is below 1 or not a number";
  else if (badPart !== undefined)
    wrong = `speed-in-browser: no part "${badPart}" (${kParts.join(", ")})`;
  else if (badModel !== undefined)
    wrong = `speed-in-browser: no model "${badModel}" (${kMenus.join(", ")})`;
  else if (missing)
    wrong = `speed-in-browser: no page ${missing}`;
  if (wrong) {
    console.error(wrong);
    return 2;
  }
  const pages = baseline ? [["baseline", baseline], ["this", file]] : [["this", file]];
  // What each line describes, with every round's figures, for the medians.
  const rows = new Map();
  const keep = (what, figures) => {
    if (!rows.has(what)) rows.set(what, []);
    rows.get(what).push(figures);
  };
  const browser = await ChromiumPipe.launch(chromium);
  try {
    for (let round = 1; round <= rounds && parts.includes("speed"); ++round)
      for (const menu of models)
        for (const rate of rates)
          for (const [name, path] of pages) {
            const run = await MeasureRun(browser, path, menu, rate);
            keep(`${menu}, ${rate}× throttling, ${name}`, run);
            console.log(`round ${round}, ${menu}, ${rate}× throttling, ${name}: ${Describe(run)}`);
          }
    for (let round = 1; round <= rounds && parts.includes("pace"); ++round)
      for (const [what, scrollBar] of [["temperature 1 → 2", 0], ["lattice 2 → 3", 1]])
        for (const [name, path] of pages) {
          const p = await MeasurePace(browser, path, 2, scrollBar);
          console.log(`round ${round}, Gelvany 2, ${what} at 2× throttling, ${name}: ` +
            `pace back after ${p.backMs === null ? "more than 1.5 s" : `${p.backMs.toFixed(0)} ms`}, ` +
            `${p.firstSecond} ticks in the first second`);
        }
    // The empty page itself moves by some megabytes from one try to the
    // next, so the memory is taken every round as well.
    for (let round = 1; round <= rounds && parts.includes("memory"); ++round)
      for (const [name, path] of pages) {
        const m = await MeasureMemory(browser, path);
        keep(`memory, ${name}`, m);
        console.log(`round ${round}, memory, ${name}: renderer ${m.programMb.toFixed(0)} MB after all four models, ` +
          `empty page ${m.emptyMb.toFixed(0)} MB (${(m.programMb / m.emptyMb).toFixed(2)}×)`);
      }
    for (const [what, all] of rounds > 1 ? rows : []) {
      const median = (pick) => Median(all.map(pick));
      console.log(`median of ${rounds} rounds, ${what}: ` + (what.startsWith("memory") ?
        `renderer ${median((m) => m.programMb).toFixed(0)} MB, empty page ${median((m) => m.emptyMb).toFixed(0)} MB ` +
        `(${median((m) => m.programMb / m.emptyMb).toFixed(2)}×)` :
        Describe({ ticks: median((r) => r.ticks), busy: median((r) => r.busy), renderer: median((r) => r.renderer) })));
    }
  } finally {
    await browser.close();
  }
  return 0;
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) process.exitCode = await Main();
