// What the tests of the lab page's scripts share: their arguments, a page
// holding the scripts under test opened from disk in headless Chromium, the
// errors it reports, and the verdict.
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

import { ChromiumPipe } from "./ChromiumPipe.mjs";

// False, with a message, when an argument is missing or names no file.
export function ToolsFound(usage, tools) {
  if (tools.some(([, path]) => !path)) {
    console.error(`usage: ${usage}`);
    return false;
  }
  for (const [what, path] of tools)
    if (!existsSync(path)) {
      console.error(`${what} not found: ${path}`);
      return false;
    }
  return true;
}

// Opens a page of the given scripts (source texts, in order) and runs
// body(browser, tab, work) with a scratch folder; returns its failures and
// the page's own errors.
export async function WithScriptsPage(chromium, scripts, body) {
  const work = mkdtempSync(join(tmpdir(), "zorbelin-lab-page-"));
  const page = join(work, "page.html");
  writeFileSync(page, `<!doctype html><meta charset="utf-8"><body>` +
    scripts.map((s) => `<script>\n${s}\n</script>`).join(""));
  const browser = await ChromiumPipe.launch(chromium);
  try {
    const tab = await browser.newPage();
    const errors = [];
    browser.on((method, params, sessionId) => {
      if (sessionId !== tab.sessionId) return;
      if (method === "Runtime.exceptionThrown")
        errors.push(params.exceptionDetails.exception?.description ?? params.exceptionDetails.text);
      if (method === "Runtime.consoleAPICalled" && params.type === "error")
        errors.push(params.args.map((a) => a.value ?? a.description).join(" "));
    });
    await browser.navigate(tab, pathToFileURL(page).href);
    const failures = await body(browser, tab, work);
    if (errors.length) failures.push(`the page reported errors: ${errors.join(" | ")}`);
    return failures;
  } finally {
    await browser.close();
    rmSync(work, { recursive: true, force: true });
  }
}

// In the page: bytes as base64, to bring them out through the protocol.
export const kToBase64 = `function (bytes) {
  let text = "";
  for (let k = 0; k < bytes.length; k += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(k, k + 0x8000));
  return btoa(text);
}`;

// Runs the test's Main: prints its failures, sets the exit status.
export function Run(main) {
  main().then((failures) => {
    if (typeof failures === "number") {
      process.exitCode = failures;
      return;
    }
    for (const f of failures) console.error(`FAIL ${f}`);
    process.exitCode = failures.length ? 1 : 0;
  }, (e) => {
    console.error(`FAIL ${e.stack ?? e}`);
    process.exitCode = 1;
  });
}
