// The browser runs the same model to the bit: the test page, opened from
// disk in headless Chromium, runs each model for seeds, clocks and tick
// counts; the canvas's pixels read back from the page must equal, byte for
// byte, the PNG `zorbelin-lab render` writes for the same settings, and the
// final state's fingerprint the one `zorbelin-lab run --hash` prints. The page
// must make no network request.
//
//   node field-matches-lab.mjs PAGE.html ZORBELIN-LAB [CHROMIUM]
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

import { ChromiumPipe } from "./ChromiumPipe.mjs";
import { DecodePng, FirstDifference } from "./Png.mjs";

// After layout (0 ticks) and after ticks; step and noise clocks, a clock
// beyond 32 bits, every temperature end and every lattice end.
const kCases = [
  { model: "brownian", seed: 0, clock: "step:0:1", temperature: 1, ticks: 0 },
  { model: "brownian", seed: 7, clock: "step:0:1", temperature: 3, ticks: 50 },
  { model: "brownian", seed: 4294967295, clock: "noise:18446744073709551557", temperature: 10, ticks: 120 },
  { model: "diffusion", seed: 1, clock: "noise:7", temperature: 10, ticks: 0 },
  { model: "diffusion", seed: 1, clock: "noise:7", temperature: 10, ticks: 20 },
  { model: "diffusion", seed: 99, clock: "step:5000000000:3", temperature: 1, ticks: 40 },
  { model: "crystal1", seed: 0, clock: "step:5:3", temperature: 1, ticks: 0 },
  { model: "crystal1", seed: 0, clock: "step:5:3", temperature: 1, ticks: 300 },
  { model: "crystal1", seed: 12345, clock: "noise:11", temperature: 15, ticks: 200 },
  { model: "crystal2", seed: 0, clock: "step:0:1", temperature: 1, lattice: 1, ticks: 100 },
  { model: "crystal2", seed: 3, clock: "noise:3", temperature: 3, lattice: 5, ticks: 0 },
  { model: "crystal2", seed: 3, clock: "noise:3", temperature: 3, lattice: 5, ticks: 60 },
  { model: "crystal2", seed: 4242, clock: "noise:99", temperature: 15, lattice: 3, ticks: 40 },
];

function LabArgs(c) {
  const args = [c.model, "--seed", String(c.seed), "--clock", c.clock,
    "--temperature", String(c.temperature), "--ticks", String(c.ticks)];
  if (c.lattice !== undefined) args.push("--lattice", String(c.lattice));
  return args;
}

function Describe(c) {
  return `${c.model} seed ${c.seed} clock ${c.clock} T${c.temperature}` +
    (c.lattice !== undefined ? ` L${c.lattice}` : "") + ` ticks ${c.ticks}`;
}

const kReadCanvas = `(() => {
  const canvas = document.getElementById("field");
  const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  let text = "";
  for (let i = 0; i < data.length; i += 0x8000)
    text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
  return { width: canvas.width, height: canvas.height, base64: btoa(text) };
})()`;

// Requests a page makes, from the network events of its session.
function RecordRequests(browser, page) {
  const urls = [];
  browser.on((method, params, sessionId) => {
    if (sessionId === page.sessionId && method === "Network.requestWillBeSent")
      urls.push(params.request.url);
  });
  return urls;
}

async function Main() {
  const [pageArg, lab, chromium = "/usr/bin/chromium"] = process.argv.slice(2);
  if (!pageArg || !lab) {
    console.error("usage: node field-matches-lab.mjs PAGE.html ZORBELIN-LAB [CHROMIUM]");
    return 2;
  }
  for (const [what, path] of [["test page", pageArg], ["zorbelin-lab", lab], ["chromium", chromium]])
    if (!existsSync(path)) {
      console.error(`${what} not found: ${path}` +
        (what === "test page" ? " (build it: scripts/build-web.sh)" : ""));
      return 2;
    }
  const pageUrl = pathToFileURL(resolve(pageArg)).href;
  const work = mkdtempSync(join(tmpdir(), "zorbelin-web-"));
  const browser = await ChromiumPipe.launch(chromium);
  const failures = [];
  try {
    // The monitor must see a request when there is one, or its silence
    // below proves nothing.
    const probe = await browser.newPage();
    const probed = RecordRequests(browser, probe);
    await browser.navigate(probe, "data:text/html,<img src='http://127.0.0.1:9/probe.png'>");
    if (!probed.some((u) => u.startsWith("http://127.0.0.1:9/")))
      failures.push(`the request monitor missed a page's request (saw: ${probed.join(" ")})`);

    const page = await browser.newPage();
    const requests = RecordRequests(browser, page);
    const errors = [];
    browser.on((method, params, sessionId) => {
      if (sessionId !== page.sessionId) return;
      if (method === "Runtime.exceptionThrown")
        errors.push(params.exceptionDetails.exception?.description ?? params.exceptionDetails.text);
      if (method === "Runtime.consoleAPICalled" && (params.type === "error" || params.type === "warning"))
        errors.push(params.args.map((a) => a.value ?? a.description).join(" "));
    });
    const opened = Date.now();
    await browser.navigate(page, pageUrl);
    while (!(await browser.evaluate(page, "zorbelinField.ready"))) {
      if (Date.now() - opened > 30000) throw new Error("the page's WebAssembly did not start within 30 s");
      await new Promise((r) => setTimeout(r, 20));
    }
    console.log(`page ready in ${Date.now() - opened} ms`);

    for (const c of kCases) {
      const name = Describe(c);
      const started = Date.now();
      const run = await browser.evaluate(page, `zorbelinField.run(${JSON.stringify({ lattice: 2, ...c })})`);
      const pageMs = Date.now() - started;
      if (!run.ok) {
        failures.push(`${name}: the page failed: ${run.error}`);
        continue;
      }
      const shown = await browser.evaluate(page, kReadCanvas);
      const canvas = Buffer.from(shown.base64, "base64");

      const png = join(work, "field.png");
      execFileSync(lab, ["render", ...LabArgs(c), "--out", png], { stdio: ["ignore", "ignore", "inherit"] });
      const expected = DecodePng(readFileSync(png));
      const hashLine = execFileSync(lab, ["run", ...LabArgs(c), "--hash"], { encoding: "utf8" }).trim();

      if (shown.width !== expected.width || shown.height !== expected.height)
        failures.push(`${name}: canvas ${shown.width}x${shown.height}, lab ${expected.width}x${expected.height}`);
      else if (!canvas.equals(expected.rgba))
        failures.push(`${name}: pixels differ, first at ${FirstDifference(canvas, expected.rgba, shown.width)}`);
      else if (hashLine !== `fnv1a64 ${run.hash}`)
        failures.push(`${name}: same pixels, but the state's fingerprint is ${run.hash}, lab's "${hashLine}"`);
      else
        console.log(`ok   ${name} (${pageMs} ms in the page)`);
    }

    // A bad setting is refused with a reason, not run.
    const refused = await browser.evaluate(page,
      `zorbelinField.run({ model: "crystal3", seed: 0, clock: "step:0:1", temperature: 1, lattice: 2, ticks: 1 })`);
    if (refused.ok || !/unknown model/.test(refused.error))
      failures.push(`an unknown model was not refused: ${JSON.stringify(refused)}`);

    const outside = requests.filter((u) => u !== pageUrl && !u.startsWith("data:"));
    if (outside.length) failures.push(`the page made network requests: ${outside.join(" ")}`);
    if (errors.length) failures.push(`the page reported errors: ${errors.join(" | ")}`);
  } finally {
    await browser.close();
    rmSync(work, { recursive: true, force: true });
  }
  for (const f of failures) console.error(`FAIL ${f}`);
  return failures.length ? 1 : 0;
}

Main().then((code) => { process.exitCode = code; },
  (e) => { console.error(`FAIL ${e.stack ?? e}`); process.exitCode = 1; });
