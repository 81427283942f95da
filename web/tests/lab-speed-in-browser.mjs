// A benchmark, not a test: a crystal 2 measure of 3000 ticks in the page's
// lab (headless Chromium, from file://) against the native `zorbelin-lab
// measure` with the same words, alternating in one run so that both see the
// same load. Prints wall times and the ratio (both CSVs must be equal) and
// the longest main-thread task of the page while it measured.
//
//   node lab-speed-in-browser.mjs PAGE.html ZORBELIN-LAB [CHROMIUM] [--rounds N] [--runs R]
import { execFileSync } from "node:child_process";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";

import { ChromiumPipe } from "./ChromiumPipe.mjs";
import { Lab, Words, kDefaults } from "./lab-in-browser.mjs";

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? Number(args.splice(at, 2)[1]) : fallback;
};
const rounds = option("--rounds", 2), runs = option("--runs", 1);
const [pagePath, lab, chromium = "/usr/bin/chromium"] = args;
const settings = { ...kDefaults, model: "crystal2", temperature: "1", ticks: "3000", every: "50", runs: String(runs) };
const words = Words(settings);

const browser = await ChromiumPipe.launch(chromium);
try {
  const page = await browser.newPage();
  await browser.send("Page.addScriptToEvaluateOnNewDocument", { source: `
    window.zbLongest = 0;
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) if (window.zbMeasuring) window.zbLongest = Math.max(window.zbLongest, e.duration);
    }).observe({ entryTypes: ["longtask"] });` }, page.sessionId);
  const s = new Lab(browser, page);
  await browser.navigate(page, pathToFileURL(resolve(pagePath)).href);
  await s.until("the program", `document.getElementById("lab-open")`, 30000);
  await s.click("#lab-open");
  await s.until("the lab's engine", `ZbLab.state().ready`, 30000);
  console.log(`measure ${words.join(" ")}; ${await s.eval("navigator.hardwareConcurrency")} cores in the page`);
  const pageMs = [], nativeMs = [];
  for (let r = 0; r < rounds; ++r) {
    let started = Date.now();
    const expected = execFileSync(lab, ["measure", ...words], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
    nativeMs.push(Date.now() - started);
    await s.eval("window.zbMeasuring = true");
    started = Date.now();
    const state = await s.measure(settings);
    pageMs.push(Date.now() - started);
    await s.eval("window.zbMeasuring = false");
    if (state.csv !== expected) throw new Error("the page's CSV differs from the command line's");
    console.log(`round ${r + 1}: native ${nativeMs[r]} ms, page ${pageMs[r]} ms, ${(pageMs[r] / nativeMs[r]).toFixed(1)}×`);
  }
  const median = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];
  console.log(`median: native ${median(nativeMs)} ms, page ${median(pageMs)} ms, ` +
    `${(median(pageMs) / median(nativeMs)).toFixed(1)}× (aim: within 3×); ` +
    `longest main-thread task while measuring ${Math.round(await s.eval("window.zbLongest"))} ms`);
} finally {
  await browser.close();
}
