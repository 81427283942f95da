// A benchmark, not a test: the main thread's tasks while the lab opens, from
// the click on "Pro učitele" until its engine is ready, for one or more
// builds of the page side by side (alternating, each in a fresh headless
// Chromium, so that all see the same load). From a trace of top-level tasks:
// the longest task and the sum, in wall time and in the thread's CPU time
// (the CPU time is the steadier figure on a shared machine).
//
//   node lab-open-in-browser.mjs ROUNDS PAGE.html [PAGE2.html ...]
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";

import { ChromiumPipe } from "./ChromiumPipe.mjs";
import { Lab } from "./lab-in-browser.mjs";

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function OpenOnce(pagePath) {
  const browser = await ChromiumPipe.launch();
  const events = [];
  browser.on((method, params) => { if (method === "Tracing.dataCollected") events.push(...params.value); });
  try {
    const page = await browser.newPage();
    await browser.send("Emulation.setDeviceMetricsOverride",
      { width: 1280, height: 900, deviceScaleFactor: 1, mobile: false }, page.sessionId);
    const s = new Lab(browser, page);
    await browser.navigate(page, pathToFileURL(resolve(pagePath)).href);
    await s.until("the program's main menu", `document.querySelectorAll("#desk > .zb-window:not([hidden])").length === 1`, 30000);
    await sleep(500);
    await browser.send("Tracing.start", { categories: "toplevel", transferMode: "ReportEvents" }, page.sessionId);
    await sleep(200);
    await s.click("#lab-open");
    await s.until("the lab's engine", `ZbLab.state().ready`, 30000);
    await sleep(300);
    const complete = browser.waitFor("Tracing.tracingComplete", page.sessionId, 30000);
    await browser.send("Tracing.end", {}, page.sessionId);
    await complete;
    const main = events.find((e) => e.name === "thread_name" && e.args.name === "CrRendererMain");
    const tasks = events.filter((e) => e.pid === main.pid && e.tid === main.tid && e.ph === "X" &&
      e.name === "ThreadControllerImpl::RunTask");
    const wall = tasks.map((e) => e.dur / 1000), cpu = tasks.map((e) => (e.tdur ?? 0) / 1000);
    const sum = (a) => a.reduce((x, y) => x + y, 0);
    return { longest: Math.max(...wall), all: sum(wall), cpuLongest: Math.max(...cpu), cpuAll: sum(cpu) };
  } finally {
    await browser.close();
  }
}

const [rounds, ...pages] = process.argv.slice(2);
if (!Number(rounds) || !pages.length) {
  console.error("usage: node lab-open-in-browser.mjs ROUNDS PAGE.html [PAGE2.html ...]");
  process.exit(2);
}
const results = pages.map(() => []);
const ms = (v) => `${v.toFixed(1)} ms`;
for (let r = 0; r < Number(rounds); ++r)
  for (const [i, p] of pages.entries()) {
    const x = await OpenOnce(p);
    results[i].push(x);
    console.log(`${p}: longest task ${ms(x.longest)}, all ${ms(x.all)}; CPU: longest ${ms(x.cpuLongest)}, all ${ms(x.cpuAll)}`);
  }
const median = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];
for (const [i, p] of pages.entries()) {
  const m = (k) => ms(median(results[i].map((x) => x[k])));
  console.log(`median of ${rounds}, ${p}: longest task ${m("longest")}, all ${m("all")}; ` +
    `CPU: longest ${m("cpuLongest")}, all ${m("cpuAll")}`);
}
