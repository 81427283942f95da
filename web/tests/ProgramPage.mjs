// The program's page (build-web/zorbelin.html) opened from disk in headless
// Chromium and driven as a pupil drives it: a session with its clicks, keys
// and taps, read-only views of the page for the checks, and the captions a
// pupil follows in each language.
import { writeFileSync } from "node:fs";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";

const kKeys = {
  Tab: [9, "Tab"], Enter: [13, "Enter", "\r"], " ": [32, "Space", " "], Escape: [27, "Escape"],
  ArrowLeft: [37, "ArrowLeft"], ArrowRight: [39, "ArrowRight"], Home: [36, "Home"], End: [35, "End"],
  PageUp: [33, "PageUp"], PageDown: [34, "PageDown"],
};

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export class Failure extends Error {}

export class Session {
  constructor(browser, page) {
    this.browser = browser;
    this.page = page;
    ({ errors: this.errors, requests: this.requests } = browser.watch(page));
  }

  // prelude: a script run in the page before its own.
  static async open(browser, file, search = "", screen = { width: 1280, height: 800, deviceScaleFactor: 1, mobile: false }, prelude = "") {
    const page = await browser.newPage();
    await browser.send("Emulation.setDeviceMetricsOverride", screen, page.sessionId);
    if (prelude) await browser.send("Page.addScriptToEvaluateOnNewDocument", { source: prelude }, page.sessionId);
    if (screen.mobile) await browser.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 }, page.sessionId);
    const session = new Session(browser, page);
    await browser.navigate(page, pathToFileURL(resolve(file)).href + search);
    await session.until("the main menu", "Zb.windows().length === 1", 30000);
    return session;
  }

  eval(expression) { return this.browser.evaluate(this.page, expression); }

  async until(what, condition, timeoutMs = 5000) {
    const started = Date.now();
    for (;;) {
      if (await this.eval(`(() => { ${kPageHelpers} return !!(${condition}); })()`)) return;
      if (Date.now() - started > timeoutMs) {
        const state = await this.eval(`(() => { ${kPageHelpers} return Zb.describe(); })()`);
        throw new Failure(`${what}: not within ${timeoutMs} ms (${state})`);
      }
      await sleep(20);
    }
  }

  query(expression) { return this.eval(`(() => { ${kPageHelpers} return ${expression}; })()`); }

  async clickAt(point) {
    if (!point) throw new Failure("nothing to click there");
    for (const type of ["mousePressed", "mouseReleased"])
      await this.browser.send("Input.dispatchMouseEvent",
        { type, x: point.x, y: point.y, button: "left", buttons: type === "mousePressed" ? 1 : 0, clickCount: 1 },
        this.page.sessionId);
  }

  // A button of the top window, by its caption.
  async click(caption) {
    await this.clickAt(await this.query(`Zb.centre(Zb.button(${JSON.stringify(caption)}))`));
  }

  // A key pressed and released; held, it repeats `repeats` times before.
  async key(name, shift = false, repeats = 0) {
    const [code, domCode, text] = kKeys[name];
    const base = { key: name, code: domCode, windowsVirtualKeyCode: code, modifiers: shift ? 8 : 0 };
    for (let n = 0; n <= repeats; ++n)
      await this.browser.send("Input.dispatchKeyEvent",
        { type: text ? "keyDown" : "rawKeyDown", text, autoRepeat: n > 0, ...base }, this.page.sessionId);
    await this.browser.send("Input.dispatchKeyEvent", { type: "keyUp", ...base }, this.page.sessionId);
  }

  // A finger's tap.
  async tap(point) {
    if (!point) throw new Failure("nothing to tap there");
    for (const type of ["touchStart", "touchEnd"])
      await this.browser.send("Input.dispatchTouchEvent",
        { type, touchPoints: type === "touchStart" ? [{ x: point.x, y: point.y }] : [] }, this.page.sessionId);
  }

  // From the main menu into a model's window, started.
  async startModel(menuCaption) {
    await this.click(menuCaption);
    await this.until("the introduction", `Zb.has("Spustit")`);
    await this.click("Spustit");
    await this.until("the simulation", `Zb.has("Generování")`);
    await this.click("Start");
    await this.until("Start turning into Stop", `Zb.has("Stop")`);
  }

  // Waits until the program has taken every event given to it.
  async settle() {
    await this.until("the program taking its events", "Zb.pending() === 0");
    await sleep(30);
  }

  async screenshot(file) {
    const shot = await this.browser.send("Page.captureScreenshot", { format: "png" }, this.page.sessionId);
    writeFileSync(file, Buffer.from(shot.data, "base64"));
  }

  check(what) {
    const foreign = this.requests.filter((u) => !/^(file|data|blob):/.test(u));
    if (foreign.length) throw new Failure(`${what}: network requests: ${foreign.join(" ")}`);
    if (this.errors.length) throw new Failure(`${what}: errors in the page: ${this.errors.join(" | ")}`);
  }
}

// Read-only views of the page for the checks (the page's own Zb is left as
// it is).
export const kPageHelpers = `
  Zb.windows = Zb.windows || function () {
    return [...document.querySelectorAll("#desk > .zb-window:not([hidden])")]
      .sort((a, b) => Number(a.style.zIndex) - Number(b.style.zIndex));
  };
  Zb.top = function () { const w = Zb.windows(); return w[w.length - 1]; };
  Zb.button = function (caption) {
    const top = Zb.top();
    if (!top) return null;
    if (caption === "close") return top.querySelector(".zb-close");
    return [...top.querySelectorAll(".zb-button")].find((b) => b.textContent.trim() === caption) || null;
  };
  Zb.centre = function (el) {
    if (!el) return null;
    const r = el.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  };
  Zb.has = function (caption) { return !!Zb.button(caption); };
  Zb.rect = function (el) {
    const r = el.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
  };
  Zb.focused = function () {
    const f = Zb.top() && Zb.top().querySelector(".zb-focus");
    return f ? (f.getAttribute("aria-label") || f.textContent.trim()) : "";
  };
  // The text of the label that reads out a scroll bar ("Teplota: 3").
  Zb.readOut = function (what) {
    const label = [...Zb.top().querySelectorAll(".zb-label")]
      .find((l) => (l.getAttribute("aria-label") || "").startsWith(what + ":"));
    return label ? label.textContent.trim() : null;
  };
  // What the canvas shows once the changes waiting for the next frame are
  // on it.
  Zb.field = function () {
    Zb.flush();
    const c = Zb.top() && Zb.top().querySelector("canvas");
    if (!c) return null;
    const data = c.context.getImageData(0, 0, c.width, c.height).data;
    let text = "";
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return { width: c.width, height: c.height, base64: btoa(text) };
  };
  Zb.describe = function () {
    return Zb.windows().length + " windows; top has " +
      (Zb.top() ? [...Zb.top().querySelectorAll(".zb-button")].map((b) => b.textContent.trim()).join("/") : "-") +
      "; focus " + Zb.focused() + "; pending " + Zb.pending();
  };
`;

// The captions a pupil follows in each language, as the translators wrote
// them, and the page's words.
export const kLanguages = [
  { code: "en", models: ["Brownian motion", "Diffusion", "Gelvany 1", "Gelvany 2"], run: "Run",
    generate: "Generate", start: "Start", stop: "Stop", menu: "Menu", close: "Close", fullScreen: "Full screen" },
  { code: "sk", models: ["Brownov pohyb", "Difúzia", "Gelvany 1", "Gelvany 2"], run: "Spustiť",
    generate: "Generovať", start: "Štart", stop: "Stop", menu: "Menu", close: "Koniec", fullScreen: "Celá obrazovka" },
];

// The same in Czech, the program's own texts.
export const kCzech = {
  code: "cs", models: ["Brownův pohyb", "Difúze", "Gelvany 1", "Gelvany 2"], run: "Spustit",
  generate: "Generování", start: "Start", stop: "Stop", menu: "Menu", close: "Konec", fullScreen: "Celá obrazovka",
};
