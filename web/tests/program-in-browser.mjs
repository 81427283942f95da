// The program in the browser, used as a pupil uses it: build-web/zorbelin.html
// opened from disk in headless Chromium, driven by real mouse and key events.
// - the four roads menu → introduction → simulation → back (by "Menu" or the
//   close box), Enter on a reopened introduction starting the simulation, a
//   running simulation changing its field, and "Konec" ending the program;
// - the keyboard: Tab order round the simulation window, the scroll-bar keys
//   and the read-out, Space and Enter on buttons, Esc doing nothing; the
//   mouse on a scroll bar: arrows, trough, thumb drag, wheel;
// - the test build (zorbelin-test.html): the field after the layout and after
//   ticks equals `zorbelin-lab render` byte for byte, all four models, and a
//   failing handler shows the error box while the model goes on ticking;
// - English and Slovak (?lang=): the page's words, the four roads by the
//   translated captions, each paragraph read as one text before the buttons,
//   and the language choice beside "Celá obrazovka" remembered by the page;
// - a model left running leaves no ticks behind; a running one's waits end
//   no sooner than its timer is due; keys act once per press; a
//   double click opening a window does not act on it; the page fits a phone
//   and a tablet upright and on its side and works by touch;
// - no network request, no error in the page's console.
// The speed and memory figures are a benchmark's: speed-in-browser.mjs.
//
//   node program-in-browser.mjs PAGE.html TEST-PAGE.html ZORBELIN-LAB [CHROMIUM] [--shots DIR]
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

import { ChromiumPipe } from "./ChromiumPipe.mjs";
import { DecodePng, FirstDifference } from "./Png.mjs";
import { Failure, kLanguages, Session, sleep } from "./ProgramPage.mjs";

// Main-menu button, "Spustit" by click or Enter, the way back, the field's
// model for the lab and its scroll-bar maximum.
const kRoads = [
  { menu: "Brownův pohyb", start: "click", back: "Menu", model: "brownian", max: 10 },
  { menu: "Difúze", start: "enter", back: "close", model: "diffusion", max: 10 },
  { menu: "Gelvany 1", start: "click", back: "close", model: "crystal1", max: 15 },
  { menu: "Gelvany 2", start: "enter", back: "Menu", model: "crystal2", max: 15 },
];

async function Roads(browser, pagePath, shots) {
  const s = await Session.open(browser, pagePath);
  if (shots) await s.screenshot(join(shots, "web-menu.png"));
  for (const road of kRoads) {
    const where = `${road.menu}, Spustit by ${road.start}, back by ${road.back}`;
    try {
      await s.click(road.menu);
      await s.until("the introduction screen", `Zb.windows().length === 2 && Zb.has("Spustit")`);
      await s.until("the focus on Spustit", `Zb.focused() === "Spustit"`);
      if (shots) await s.screenshot(join(shots, `web-intro-${road.model}.png`));
      if (road.start === "click") await s.click("Spustit");
      else await s.key("Enter");
      await s.until("the simulation window", `Zb.windows().length === 3 && Zb.has("Generování")`);
      const before = await s.query("Zb.field().base64");
      await s.click("Start");
      await s.until("Start turning into Stop", `Zb.has("Stop")`);
      await s.until("the running field changing", `Zb.field().base64 !== ${JSON.stringify(before)}`, 5000);
      if (shots) await s.screenshot(join(shots, `web-${road.model}.png`));
      await s.click(road.back === "Menu" ? "Menu" : "close");
      await s.until("the main menu again", `Zb.windows().length === 1 && Zb.has("Konec")`);

      // Reopened: Enter starts the simulation again.
      await s.click(road.menu);
      await s.until("the reopened introduction", `Zb.windows().length === 2 && Zb.has("Spustit")`);
      await s.key("Enter");
      await s.until("Enter on the reopened introduction starting the simulation",
        `Zb.windows().length === 3 && Zb.has("Generování")`);
      await s.click("Menu");
      await s.until("the main menu again", `Zb.windows().length === 1`);
      s.check(where);
    } catch (e) {
      throw new Failure(`${where}: ${e.message}`);
    }
  }
  await s.click("Konec");
  await s.until("the page showing that the program has ended",
    `!document.getElementById("ended").hidden && document.getElementById("stage").hidden`);
  if (!(await s.query(`document.getElementById("ended").textContent.includes("Program skončil.")`)))
    throw new Failure("the ended page does not say so");
  // The keyboard on the ended page: "Spustit znovu" has the focus, Enter
  // starts the program again.
  await s.until("the focus on Spustit znovu", `document.activeElement === document.getElementById("restart")`);
  const reloaded = s.browser.waitFor("Page.loadEventFired", s.page.sessionId, 30000);
  await s.key("Enter");
  await reloaded;
  await s.until("the program started again", `Zb.windows().length === 1 && Zb.has("Konec")`, 30000);
  s.check("Konec");
}

const kShotNames = ["brownian", "diffusion", "crystal1", "crystal2"];

async function Languages(browser, pagePath, shots) {
  for (const l of kLanguages) {
    const s = await Session.open(browser, pagePath, `?lang=${l.code}`);
    try {
      const page = await s.query(`[document.documentElement.lang, document.getElementById("fullscreen").textContent,
        document.getElementById("language").value]`);
      if (JSON.stringify(page) !== JSON.stringify([l.code, l.fullScreen, l.code]))
        throw new Failure(`the page's words and choice: ${page.join(" / ")}`);
      if (shots) await s.screenshot(join(shots, `web-${l.code}-menu.png`));
      for (let i = 0; i < l.models.length; ++i) {
        await s.click(l.models[i]);
        await s.until("the introduction", `Zb.windows().length === 2 && Zb.has(${JSON.stringify(l.run)})`);
        // A screen reader reads the paragraphs, each whole, before the buttons.
        const reading = await s.query(`(() => { const parts = [...Zb.top().querySelector(".zb-client").children];
          const said = parts.filter((e) => e.classList.contains("zb-said"));
          const pieces = parts.filter((e) => e.classList.contains("zb-label") && e.getAttribute("aria-hidden") !== "true");
          const firstButton = parts.findIndex((e) => e.classList.contains("zb-button"));
          return { said: said.length, before: said.every((e) => parts.indexOf(e) < firstButton),
                   longPieces: pieces.filter((e) => e.textContent.length > 60).length }; })()`);
        if (reading.said < 3 || !reading.before || reading.longPieces)
          throw new Failure(`${l.models[i]}: the introduction reads ${JSON.stringify(reading)}`);
        if (shots) await s.screenshot(join(shots, `web-${l.code}-intro-${kShotNames[i]}.png`));
        await s.click(l.run);
        await s.until("the simulation", `Zb.windows().length === 3 && Zb.has(${JSON.stringify(l.generate)})`);
        await s.click(l.start);
        await s.until("Start turning into Stop", `Zb.has(${JSON.stringify(l.stop)})`);
        if (shots) {
          await sleep(1000);
          await s.screenshot(join(shots, `web-${l.code}-${kShotNames[i]}.png`));
        }
        await s.click(l.stop);
        await s.until("Stop turning into Start", `Zb.has(${JSON.stringify(l.start)})`);
        await s.click(l.menu);
        await s.until("the main menu again", `Zb.windows().length === 1 && Zb.has(${JSON.stringify(l.close)})`);
      }
      s.check(l.code);
    } catch (e) {
      throw new Failure(`${l.code}: ${e.message}`);
    }
  }
  // Czech unless chosen; the choice beside "Celá obrazovka" is kept.
  const s = await Session.open(browser, pagePath);
  await s.until("Czech by default", `Zb.has("Konec") && document.documentElement.lang === "cs"`);
  await s.eval(`(() => { const c = document.getElementById("language"); c.value = "sk";
    c.dispatchEvent(new Event("change")); })()`);
  await s.browser.navigate(s.page, pathToFileURL(resolve(pagePath)).href);
  await s.until("Slovak, as chosen before", `Zb.windows().length === 1 && Zb.has("Koniec")`, 30000);
  await s.eval(`localStorage.removeItem("zorbelin.language")`);
  s.check("the language choice");
}

// A model left running leaves no ticks behind: after "Menu" (or the close
// box) the page repaints no field; the main menu shows its focus mark, and
// the windows beneath a modal one are inert.
async function LeftRunning(browser, pagePath) {
  const s = await Session.open(browser, pagePath);
  for (const [menu, back] of [["Gelvany 2", "Menu"], ["Difúze", "close"]]) {
    await s.startModel(menu);
    if (!(await s.query(`Zb.windows()[0].inert && Zb.windows()[1].inert && !Zb.top().inert`)))
      throw new Failure(`${menu}: the windows beneath the simulation are not inert`);
    const running = await s.query("Zb.frames");
    await s.until(`${menu} ticking`, `Zb.frames > ${running} + 5`);
    await s.click(back === "Menu" ? "Menu" : "close");
    await s.until("the main menu again", `Zb.windows().length === 1`);
    await s.settle();
    const frames = await s.query("Zb.frames");
    await sleep(500);
    const later = await s.query("Zb.frames");
    if (later !== frames) throw new Failure(`${menu} left by ${back}: ${later - frames} repaints in 0.5 s on the main menu`);
    if ((await s.query("Zb.focused()")) !== menu)
      throw new Failure(`${menu} left by ${back}: focus mark on "${await s.query("Zb.focused()")}", wanted "${menu}"`);
    if (!(await s.query(`document.activeElement === Zb.top().querySelector(".zb-focus") && !Zb.top().inert`)))
      throw new Failure(`${menu} left by ${back}: the browser's focus is not the program's`);
  }
  s.check("left running");
}

// A running model's loop waits for its timer and no less: a wait that ends
// before the tick is due costs a second one, which the browser stretches to
// 4 ms and the tick with it.
async function WaitsEndWhenDue(browser, pagePath) {
  const s = await Session.open(browser, pagePath);
  await s.startModel("Gelvany 2");
  await s.eval(`(() => {
    window.zbWaits = [];
    const wait = Zb.wait;
    Zb.wait = function (ms) {
      const asked = performance.now(), w = { ms };
      zbWaits.push(w);
      return wait.call(this, ms).then(() => { w.took = performance.now() - asked; });
    };
  })()`);
  // Its first ticks fill the pair tables, and need no waiting.
  const timed = "zbWaits.filter((w) => w.took !== undefined && w.ms > 0)";
  await s.until("fifty waits for the timer", `${timed}.length >= 50`, 20000);
  const waits = await s.query(timed);
  // The page's clock is coarse: 0.1 ms, and as much again of jitter.
  const early = waits.filter((w) => w.took < w.ms - 0.3);
  if (early.length)
    throw new Failure(`${early.length} of ${waits.length} waits ended early, e.g. ${early[0].ms.toFixed(2)} ms after ${early[0].took.toFixed(2)}`);
  s.check("waits");
}

// Keys act once per press; a double click (or double tap) that opens a
// window does not act on the window it opened.
async function OncePerPress(browser, pagePath) {
  const s = await Session.open(browser, pagePath);
  await s.startModel("Brownův pohyb");
  await s.click("Stop");
  await s.until("Start again", `Zb.has("Start")`);
  while ((await s.query("Zb.focused()")) !== "Start") {
    await s.key("Tab");
    await s.settle();
  }
  await s.key(" ", false, 5);
  await s.settle();
  if (!(await s.query(`Zb.has("Stop")`))) throw new Failure("Space held on Start: not once Stop");
  await s.key("Enter", false, 4);
  await s.settle();
  if (!(await s.query(`Zb.has("Start")`))) throw new Failure("Enter held on Stop: not once Start");
  await s.click("Menu");
  await s.until("the main menu", `Zb.windows().length === 1`);

  const at = await s.query(`Zb.centre(Zb.button("Difúze"))`);
  const press = async (clickCount) => {
    for (const type of ["mousePressed", "mouseReleased"])
      await s.browser.send("Input.dispatchMouseEvent",
        { type, x: at.x, y: at.y, button: "left", buttons: type === "mousePressed" ? 1 : 0, clickCount }, s.page.sessionId);
  };
  await press(1);
  await s.until("the introduction", `Zb.windows().length === 2`);
  await press(2);
  await s.settle();
  if ((await s.query("Zb.windows().length")) !== 2)
    throw new Failure("the second click of a double click acted on the window the first opened");
  s.check("once per press");
}

// The page on a phone and a tablet, upright and on its side: the windows
// inside the visible part, "Celá obrazovka" beside them, every control
// reachable by a tap.
const kScreens = [
  { name: "phone", width: 390, height: 844, deviceScaleFactor: 3, mobile: true },
  { name: "phone-landscape", width: 844, height: 390, deviceScaleFactor: 3, mobile: true },
  { name: "tablet", width: 768, height: 1024, deviceScaleFactor: 2, mobile: true },
  { name: "tablet-landscape", width: 1024, height: 768, deviceScaleFactor: 2, mobile: true },
  { name: "desktop", width: 1280, height: 900, deviceScaleFactor: 1, mobile: false },
  { name: "small", width: 800, height: 600, deviceScaleFactor: 1, mobile: false },
];

async function Fit(browser, pagePath, shots) {
  for (const screen of kScreens) {
    const s = await Session.open(browser, pagePath, "", screen);
    const where = `${screen.name} ${screen.width}x${screen.height}`;
    const inside = async (what) => {
      const ok = await s.query(`(() => { const v = window.visualViewport; const r = Zb.rect(${what});
        return r.left >= -0.5 && r.top >= -0.5 && r.right <= v.width + 0.5 && r.bottom <= v.height + 0.5; })()`);
      if (!ok) throw new Failure(`${where}: ${what} reaches beyond the visible page: ${JSON.stringify(await s.query(`Zb.rect(${what})`))}`);
    };
    const apart = async (a, b) => {
      const ok = await s.query(`(() => { const p = Zb.rect(${a}), q = Zb.rect(${b});
        return p.right <= q.left || q.right <= p.left || p.bottom <= q.top || q.bottom <= p.top; })()`);
      if (!ok) throw new Failure(`${where}: ${a} covers ${b}`);
    };
    const full = `document.getElementById("fullscreen")`;
    await inside("Zb.top()");
    await inside(full);
    await apart(full, "Zb.top()");
    if (shots) await s.screenshot(join(shots, `web-fit-${screen.name}-menu.png`));
    if (screen.mobile) {
      await s.tap(await s.query(`Zb.centre(Zb.button("Gelvany 2"))`));
      await s.until(`${where}: a tap opening the introduction`, `Zb.has("Spustit")`);
      await s.tap(await s.query(`Zb.centre(Zb.button("Spustit"))`));
      await s.until(`${where}: a tap opening the simulation`, `Zb.has("Generování")`);
      await inside("Zb.top()");
      await apart(full, "Zb.top()");
      // A tap just below the drawn arrow still reaches it.
      const arrow = await s.query(`Zb.rect(Zb.top().querySelector(".zb-scrollbar .zb-more"))`);
      await s.tap({ x: (arrow.left + arrow.right) / 2, y: arrow.bottom + 2 });
      await s.until(`${where}: a tap beside the arrow`, `Zb.readOut("Teplota") === "2"`);
      await s.tap(await s.query(`Zb.centre(Zb.button("Start"))`));
      await s.until(`${where}: a tap on Start`, `Zb.has("Stop")`);
      if (shots) await s.screenshot(join(shots, `web-fit-${screen.name}-crystal2.png`));
      const close = await s.query(`Zb.rect(Zb.button("close"))`);
      await s.tap({ x: close.left - 3, y: close.bottom + 3 });
      await s.until(`${where}: a tap beside the close box`, `Zb.windows().length === 1`);
    }
    s.check(where);
  }
}

async function Keys(browser, pagePath) {
  const s = await Session.open(browser, pagePath);
  const road = kRoads[3];
  await s.click(road.menu);
  await s.until("the introduction", `Zb.has("Spustit")`);
  await s.key("Escape");
  await s.settle();
  if ((await s.query("Zb.windows().length")) !== 2) throw new Failure("Esc closed the introduction");
  await s.key("Enter");
  await s.until("the simulation", `Zb.has("Generování")`);
  await s.until("the temperature scroll bar focused", `Zb.focused() === "Teplota"`);
  const steps = [["ArrowRight", "2"], ["ArrowRight", "3"], ["ArrowLeft", "2"], ["PageDown", "3"],
    ["PageUp", "2"], ["End", String(road.max)], ["ArrowRight", String(road.max)], ["Home", "1"],
    ["ArrowLeft", "1"]];
  for (const [key, want] of steps) {
    await s.key(key);
    await s.settle();
    const now = await s.query(`Zb.readOut("Teplota")`);
    if (now !== want) throw new Failure(`${key} on the temperature scroll bar: position ${now}, wanted ${want}`);
  }
  // The mouse: the arrows step, the trough pages towards the pointer, the
  // thumb follows a drag, the wheel steps.
  const part = (what) => s.query(`(() => { const b = Zb.top().querySelector(".zb-scrollbar");
    const r = (b.querySelector(${JSON.stringify(what)}) || b).getBoundingClientRect();
    return { left: r.left, right: r.right, y: r.top + r.height / 2 }; })()`);
  const mouse = async (type, x, y, extra = {}) => s.browser.send("Input.dispatchMouseEvent",
    { type, x, y, button: "left", buttons: type === "mouseReleased" ? 0 : 1, clickCount: 1, ...extra }, s.page.sessionId);
  const expect = async (what, want) => {
    await s.settle();
    const now = await s.query(`Zb.readOut("Teplota")`);
    if (now !== want) throw new Failure(`${what}: temperature ${now}, wanted ${want}`);
  };
  const more = await part(".zb-more"), less = await part(".zb-less"), trough = await part(".zb-trough");
  await s.clickAt({ x: more.left + 3, y: more.y });
  await expect("a click on the right arrow", "2");
  await s.clickAt({ x: less.left + 3, y: less.y });
  await expect("a click on the left arrow", "1");
  await s.clickAt({ x: trough.right - 3, y: trough.y });
  await expect("a click in the trough right of the thumb", "2");
  const thumb = await part(".zb-thumb");
  await mouse("mousePressed", (thumb.left + thumb.right) / 2, thumb.y);
  await mouse("mouseMoved", trough.right + 40, thumb.y);
  await mouse("mouseReleased", trough.right + 40, thumb.y);
  await expect("the thumb dragged past the right end", String(road.max));
  await s.browser.send("Input.dispatchMouseEvent",
    { type: "mouseWheel", x: trough.left + 5, y: trough.y, deltaX: 0, deltaY: -100 }, s.page.sessionId);
  await expect("the wheel turned up", String(road.max - 1));
  await s.key("Home");
  await expect("Home", "1");
  await s.until("the focus back on the temperature", `Zb.focused() === "Teplota"`);

  // Tab goes round every stop and back to the first; Shift+Tab goes back.
  const order = [await s.query("Zb.focused()")];
  for (let i = 0; i < 8; ++i) {
    await s.key("Tab");
    await s.settle();
    const f = await s.query("Zb.focused()");
    if (f === order[0]) break;
    order.push(f);
  }
  const want = ["Teplota", "Generování", "Start", "Mřížková konstanta", "Menu"];
  if (JSON.stringify(order) !== JSON.stringify(want))
    throw new Failure(`Tab order ${order.join(" → ")}, wanted ${want.join(" → ")}`);
  await s.key("Tab", true);
  await s.settle();
  if ((await s.query("Zb.focused()")) !== want[want.length - 1]) throw new Failure("Shift+Tab did not go back");
  // Space and Enter press the focused button.
  while ((await s.query("Zb.focused()")) !== "Start") {
    await s.key("Tab");
    await s.settle();
  }
  await s.key(" ");
  await s.until("Space pressing Start", `Zb.has("Stop")`);
  await s.key("Enter");
  await s.until("Enter pressing Stop", `Zb.has("Start")`);
  await s.key("Escape");
  await s.settle();
  if ((await s.query("Zb.windows().length")) !== 3) throw new Failure("Esc closed the simulation");
  s.check("keys");
}

async function Pixels(browser, testPagePath, lab, work) {
  const failures = [];
  for (const road of kRoads) {
    // Brownian motion on a browser without OffscreenCanvas (Safari before
    // 16.4): the page's other way to the canvas.
    const s = await Session.open(browser, testPagePath, "", undefined,
      road.model === "brownian" ? "delete HTMLCanvasElement.prototype.transferControlToOffscreen;" : "");
    if (road.model === "crystal1") {
      // Crystal 1's field then goes on the canvas crystal 2's closed window
      // left, of the same size: it must show whole, not over crystal 2's.
      await s.startModel("Gelvany 2");
      await s.click("Menu");
      await s.until("the main menu", `Zb.windows().length === 1`);
    }
    // RandSeed 1234 and the step clock 5, 37, as `--seed 1234 --clock step:5:37`.
    await s.eval("Module._ZbTestClock(1234, 0, 0, 5, 0, 37)");
    await s.click(road.menu);
    await s.until("the introduction", `Zb.has("Spustit")`);
    await s.click("Spustit");
    await s.until("the simulation", `Zb.has("Generování") && Zb.field()`);
    if (road.model === "brownian" && (await s.query(`Zb.top().querySelector("canvas").direct`)))
      failures.push("Brownian motion: the field went through an OffscreenCanvas where there was none");
    await s.settle();
    let ticks = 0;
    for (const more of [0, 40]) {
      if (more) {
        const done = await s.query("Zb.testDone || 0");
        await s.eval(`Zb.test(1, ${more})`);
        await s.until("the ticks", `(Zb.testDone || 0) > ${done}`, 60000);
        ticks += more;
      }
      const shown = await s.query("Zb.field()");
      const png = join(work, "field.png");
      execFileSync(lab, ["render", road.model, "--seed", "1234", "--clock", "step:5:37", "--ticks", String(ticks),
        "--out", png], { stdio: ["ignore", "ignore", "inherit"] });
      const expected = DecodePng(readFileSync(png));
      const canvas = Buffer.from(shown.base64, "base64");
      const name = `${road.model} after ${ticks} ticks`;
      if (shown.width !== expected.width || shown.height !== expected.height)
        failures.push(`${name}: field ${shown.width}x${shown.height}, lab ${expected.width}x${expected.height}`);
      else if (!canvas.equals(expected.rgba))
        failures.push(`${name}: the field differs from the lab's, first at ${FirstDifference(canvas, expected.rgba, shown.width)}`);
      else console.log(`${name}: the field equals the lab's`);
    }
    s.check(`pixels of ${road.model}`);
  }
  if (failures.length) throw new Failure(failures.join("\n"));
}

// A failing handler opens the error box over the program; the running model
// goes on ticking while it is open; OK closes it and the program goes on.
async function ErrorBox(browser, testPagePath) {
  const s = await Session.open(browser, testPagePath);
  await s.startModel("Brownův pohyb");
  await s.eval("Zb.test(2, 0)");
  const box = `document.querySelector(".zb-errorbox")`;
  await s.until("the error box", `${box} && ${box}.textContent.includes("Invalid floating point operation.")`);
  const frames = await s.query("Zb.frames");
  await s.until("ticks while the box is open", `Zb.frames > ${frames} + 5`);
  await s.clickAt(await s.query(`Zb.centre(${box}.querySelector(".zb-button"))`));
  await s.until("the box closing with OK", `!${box}`);
  await s.click("Stop");
  await s.until("the program going on", `Zb.has("Start")`);
  s.check("error box");
}

async function Main() {
  const args = process.argv.slice(2);
  let shots = null;
  const at = args.indexOf("--shots");
  if (at >= 0) [, shots] = args.splice(at, 2);
  const [pagePath, testPagePath, lab, chromium = "/usr/bin/chromium"] = args;
  if (!pagePath || !testPagePath || !lab) {
    console.error("usage: node program-in-browser.mjs PAGE.html TEST-PAGE.html ZORBELIN-LAB [CHROMIUM] [--shots DIR]");
    return 2;
  }
  for (const path of [pagePath, testPagePath, lab, chromium])
    if (!existsSync(path)) {
      console.error(`not found: ${path}${path.endsWith(".html") ? " (build it: scripts/build-web.sh)" : ""}`);
      return 2;
    }
  const work = mkdtempSync(join(tmpdir(), "zorbelin-web-"));
  const browser = await ChromiumPipe.launch(chromium);
  const failures = [];
  try {
    for (const [name, run] of [["roads", () => Roads(browser, pagePath, shots)],
      ["keys and mouse", () => Keys(browser, pagePath)],
      ["left running", () => LeftRunning(browser, pagePath)],
      ["waits", () => WaitsEndWhenDue(browser, pagePath)],
      ["once per press", () => OncePerPress(browser, pagePath)],
      ["fit and touch", () => Fit(browser, pagePath, shots)],
      ["pixels", () => Pixels(browser, testPagePath, lab, work)],
      ["error box", () => ErrorBox(browser, testPagePath)],
      ["languages", () => Languages(browser, pagePath, shots)]]) {
      try {
        await run();
        console.log(`${name}: ok`);
      } catch (e) {
        if (!(e instanceof Failure)) throw e;
        failures.push(`${name}: ${e.message}`);
      }
    }
  } finally {
    await browser.close();
    rmSync(work, { recursive: true, force: true });
  }
  for (const f of failures) console.log(`FAIL ${f}`);
  return failures.length ? 1 : 0;
}

process.exitCode = await Main();
