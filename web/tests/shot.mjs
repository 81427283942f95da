// Opens a page, optionally runs JS steps, saves a screenshot. Ad hoc helper.
import { writeFileSync } from "node:fs";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { ChromiumPipe } from "./ChromiumPipe.mjs";
const [page, out, ...steps] = process.argv.slice(2);
const b = await ChromiumPipe.launch();
try {
  const p = await b.newPage();
  b.on((m, params, s) => {
    if (s !== p.sessionId) return;
    if (m === "Runtime.consoleAPICalled") console.log("console:", params.args.map((a) => a.value ?? a.description).join(" "));
    if (m === "Runtime.exceptionThrown") console.log("exception:", params.exceptionDetails.exception?.description ?? params.exceptionDetails.text);
  });
  await b.send("Emulation.setDeviceMetricsOverride", { width: 1280, height: 800, deviceScaleFactor: 1, mobile: false }, p.sessionId);
  await b.navigate(p, pathToFileURL(resolve(page)).href);
  await new Promise((r) => setTimeout(r, 1500));
  for (const s of steps) {
    if (/^\d+$/.test(s)) { await new Promise((r) => setTimeout(r, Number(s))); continue; }
    console.log(s, "=>", JSON.stringify(await b.evaluate(p, s)));
    await new Promise((r) => setTimeout(r, 300));
  }
  const shot = await b.send("Page.captureScreenshot", { format: "png" }, p.sessionId);
  writeFileSync(out, Buffer.from(shot.data, "base64"));
} finally { await b.close(); }
