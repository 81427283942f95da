// Where the page's time goes while a model runs: Chromium's sampling profiler
// over the DevTools pipe, self time by function, for a page linked with
// --profiling-funcs (so WebAssembly functions keep their names).
//
//   node profile-in-browser.mjs PAGE.html [--model "Gelvany 2"] [--rate 1] [--seconds 5] [--warm 3] [CHROMIUM]
import { ChromiumPipe } from "./ChromiumPipe.mjs";
import { Open, StartModel, Until, kButtonAt, sleep } from "./speed-in-browser.mjs";

async function Main() {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const i = args.indexOf(name);
    if (i < 0) return fallback;
    const [, value] = args.splice(i, 2);
    return value;
  };
  const model = option("--model", "Gelvany 2");
  const rate = Number(option("--rate", "1"));
  const seconds = Number(option("--seconds", "5"));
  const warm = Number(option("--warm", "3"));
  const [file, chromium = "/usr/bin/chromium"] = args;
  if (!file) {
    console.error('usage: node profile-in-browser.mjs PAGE.html [--model "Gelvany 2"] [--rate 1] [--seconds 5] [--warm 3] [CHROMIUM]');
    return 2;
  }
  const browser = await ChromiumPipe.launch(chromium);
  try {
    const page = await Open(browser, file);
    await Until(browser, page, `!!${kButtonAt("Konec")}`);
    await StartModel(browser, page, model);
    await browser.send("Emulation.setCPUThrottlingRate", { rate }, page.sessionId);
    await sleep(warm * 1000);
    await browser.send("Profiler.enable", {}, page.sessionId);
    await browser.send("Profiler.setSamplingInterval", { interval: 200 }, page.sessionId);
    await browser.send("Profiler.start", {}, page.sessionId);
    const f0 = await browser.evaluate(page, "Zb.frames");
    await sleep(seconds * 1000);
    const f1 = await browser.evaluate(page, "Zb.frames");
    const { profile } = await browser.send("Profiler.stop", {}, page.sessionId);
    const byId = new Map(profile.nodes.map((n) => [n.id, n]));
    const self = new Map();
    for (let i = 0; i < profile.samples.length; ++i) {
      const dt = profile.timeDeltas[i] ?? 0;
      const n = byId.get(profile.samples[i]);
      const name = n.callFrame.functionName || `(anonymous ${n.callFrame.url.split("/").pop()}:${n.callFrame.lineNumber})`;
      self.set(name, (self.get(name) ?? 0) + dt);
    }
    const total = [...self.values()].reduce((a, b) => a + b, 0);
    console.log(`${model}, ${rate}× throttling: ${(f1 - f0) / seconds} ticks/s over ${seconds} s, ${profile.samples.length} samples`);
    for (const [name, us] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 30))
      console.log(`${(100 * us / total).toFixed(1).padStart(5)} %  ${(us / 1000 / ((f1 - f0) || 1)).toFixed(3)} ms/tick  ${name}`);
  } finally {
    await browser.close();
  }
  return 0;
}

process.exitCode = await Main();
