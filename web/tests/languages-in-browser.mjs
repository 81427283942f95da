// The nine windows of the program in the browser, in every language of the
// catalogs (?lang=): the glyphs of every text, as Chromium draws them, stay
// inside its control and clear of the others. A label's glyphs stay in the
// window and off the other labels' glyphs, the buttons, the pictures and the
// scroll bars; a button's caption stays inside its focus frame and off its
// stock picture; a window's title stays in its bar and off the close box.
// The glyphs are measured from pixels: the page drawn with only the texts
// being measured visible, on a transparent background, and each text's ink
// taken from the screenshot.
//
//   node languages-in-browser.mjs PAGE.html [CHROMIUM] [--shots DIR]
import { existsSync } from "node:fs";
import { join } from "node:path";

import { ChromiumPipe } from "./ChromiumPipe.mjs";
import { DecodePng } from "./Png.mjs";
import { Failure, kCzech, kLanguages, Session } from "./ProgramPage.mjs";

// The windows at their own size (scale 1), the strip for "Celá obrazovka"
// below them.
const kScreen = { width: 859, height: 628 + 26, deviceScaleFactor: 1, mobile: false };

// Texts measured in one screenshot lie at least this far apart, so that
// every pixel of ink goes to the text nearest to it.
const kApart = 12;

// The dashed focus frame of a button lies this far inside its border box.
const kFocusFrame = 4;

// Only the texts marked for measuring are drawn, on nothing; the client
// area lets them run beyond it so that a text leaving its window shows.
const kInkStyle = `
  html.zb-inking, html.zb-inking body { background: transparent !important; }
  html.zb-inking body * { visibility: hidden !important; }
  html.zb-inking .zb-client { overflow: visible !important; }
  html.zb-inking [data-inking], html.zb-inking [data-inking] * { visibility: visible !important;
    background: none !important; border-color: transparent !important; }
`;

// In the page: the top window's texts (each tagged data-ink=index, with its
// laid-out rectangle) and what each must stay inside and clear of.
const kWindowTexts = `(() => {
  for (const e of document.querySelectorAll("[data-ink]")) e.removeAttribute("data-ink");
  const w = Zb.top();
  const items = [];
  const add = (el, kind, box, clear) => {
    el.dataset.ink = items.length;
    items.push({ kind, text: el.textContent, layout: Zb.rect(el), box, clear });
  };
  const title = w.querySelector(".zb-title > span");
  const bar = Zb.rect(w.querySelector(".zb-title"));
  add(title, "title", bar, [{ what: "the close box", rect: Zb.rect(w.querySelector(".zb-close")) }]);
  const obstacles = [];
  for (const b of w.querySelectorAll(".zb-client .zb-button")) {
    const r = Zb.rect(b), f = ${kFocusFrame};
    const inner = { left: r.left + f, top: r.top + f, right: r.right - f, bottom: r.bottom - f };
    const picture = b.querySelector("svg");
    add(b.lastChild, "caption", inner,
        picture ? [{ what: "its stock picture", rect: Zb.rect(picture) }] : []);
    obstacles.push({ what: "button \\"" + b.textContent.trim() + "\\"", rect: r });
  }
  for (const e of w.querySelectorAll(".zb-client .zb-image"))
    obstacles.push({ what: "a picture", rect: Zb.rect(e) });
  for (const e of w.querySelectorAll(".zb-client .zb-scrollbar"))
    obstacles.push({ what: "scroll bar " + (e.getAttribute("aria-label") || ""), rect: Zb.rect(e) });
  const client = Zb.rect(w.querySelector(".zb-client"));
  for (const l of w.querySelectorAll(".zb-client .zb-label"))
    if (l.textContent.trim()) add(l, "label", client, obstacles);
  return items;
})()`;

const Intersect = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
const Inside = (a, box) => a.left >= box.left && a.top >= box.top && a.right <= box.right && a.bottom <= box.bottom;
const Show = (r) => `(${r.left},${r.top})-(${r.right},${r.bottom})`;
const Grown = (r, by) => ({ left: r.left - by, top: r.top - by, right: r.right + by, bottom: r.bottom + by });
function Distance(x, y, r) {
  const dx = Math.max(r.left - x, 0, x - r.right), dy = Math.max(r.top - y, 0, y - r.bottom);
  return dx * dx + dy * dy;
}

// Texts in groups of ones lying apart, each group to be drawn alone.
function Groups(items) {
  const groups = [];
  for (const [index, item] of items.entries()) {
    const near = Grown(item.layout, kApart);
    const group = groups.find((g) => g.every((i) => !Intersect(near, Grown(items[i].layout, kApart))));
    if (group) group.push(index);
    else groups.push([index]);
  }
  return groups;
}

// Each text's ink: its bounding box in the page's pixels (null when it
// draws nothing).
async function Inks(s, items) {
  const inks = items.map(() => null);
  await s.eval(`document.documentElement.classList.add("zb-inking")`);
  try {
    for (const group of Groups(items)) {
      // The part of the page where the group's texts are laid out, and
      // around them as far as the next group's.
      const clip = group.map((i) => Grown(items[i].layout, kApart)).reduce((a, b) => ({
        left: Math.min(a.left, b.left), top: Math.min(a.top, b.top),
        right: Math.max(a.right, b.right), bottom: Math.max(a.bottom, b.bottom) }));
      clip.left = Math.max(0, Math.floor(clip.left));
      clip.top = Math.max(0, Math.floor(clip.top));
      clip.right = Math.ceil(clip.right);
      clip.bottom = Math.ceil(clip.bottom);
      await s.eval(`for (const i of ${JSON.stringify(group)})
        document.querySelector('[data-ink="' + i + '"]').setAttribute("data-inking", "")`);
      const shot = await s.browser.send("Page.captureScreenshot", { format: "png", optimizeForSpeed: true,
        clip: { x: clip.left, y: clip.top, width: clip.right - clip.left, height: clip.bottom - clip.top, scale: 1 } },
        s.page.sessionId);
      await s.eval(`for (const e of document.querySelectorAll("[data-inking]")) e.removeAttribute("data-inking")`);
      const png = DecodePng(Buffer.from(shot.data, "base64"));
      for (let y = 0; y < png.height; ++y)
        for (let x = 0; x < png.width; ++x) {
          if (png.rgba[(y * png.width + x) * 4 + 3] === 0) continue;
          const px = clip.left + x, py = clip.top + y;
          let nearest = group[0];
          for (const i of group)
            if (Distance(px + 0.5, py + 0.5, items[i].layout) < Distance(px + 0.5, py + 0.5, items[nearest].layout))
              nearest = i;
          const ink = inks[nearest] ??= { left: px, top: py, right: px + 1, bottom: py + 1 };
          ink.left = Math.min(ink.left, px);
          ink.top = Math.min(ink.top, py);
          ink.right = Math.max(ink.right, px + 1);
          ink.bottom = Math.max(ink.bottom, py + 1);
        }
    }
  } finally {
    await s.eval(`document.documentElement.classList.remove("zb-inking")`);
  }
  return inks;
}

// The failures of the top window's texts.
async function CheckWindow(s, name) {
  const items = await s.query(kWindowTexts);
  const inks = await Inks(s, items);
  const failures = [];
  const where = (i) => `${name}: ${items[i].kind} "${items[i].text.trim()}"`;
  for (const [i, item] of items.entries()) {
    const ink = inks[i];
    if (!ink) {
      failures.push(`${where(i)} draws nothing`);
      continue;
    }
    if (!Inside(ink, item.box))
      failures.push(`${where(i)} leaves its ${item.kind === "label" ? "window" : "control"}: ink ${Show(ink)}, room ${Show(item.box)}`);
    for (const other of item.clear)
      if (Intersect(ink, other.rect)) failures.push(`${where(i)} runs into ${other.what}: ink ${Show(ink)}`);
    if (item.kind !== "label") continue;
    for (let j = i + 1; j < items.length; ++j)
      if (items[j].kind === "label" && inks[j] && Intersect(ink, inks[j]))
        failures.push(`${where(i)} runs into "${items[j].text.trim()}": inks ${Show(ink)} and ${Show(inks[j])}`);
  }
  console.log(`${name}: ${items.length} texts measured in ${Groups(items).length} pictures`);
  return failures;
}

// Adds the language's failures to `failures` as they are found.
async function Language(browser, pagePath, l, shots, failures) {
  const s = await Session.open(browser, pagePath, `?lang=${l.code}`, kScreen);
  await s.browser.send("Emulation.setDefaultBackgroundColorOverride", { color: { r: 0, g: 0, b: 0, a: 0 } },
    s.page.sessionId);
  await s.eval(`(() => { const style = document.createElement("style");
    style.textContent = ${JSON.stringify(kInkStyle)}; document.head.appendChild(style); })()`);
  await s.until("the page's fonts", `document.fonts.status === "loaded"`);
  const measure = async (name) => failures.push(...(await CheckWindow(s, `${l.code}, ${name}`)));
  await measure("the main menu");
  for (const [i, model] of l.models.entries()) {
    await s.click(model);
    await s.until(`the introduction of ${model}`, `Zb.windows().length === 2 && Zb.has(${JSON.stringify(l.run)})`);
    await measure(`the introduction of ${model}`);
    if (shots && i === 0) await s.screenshot(join(shots, `web-texts-${l.code}-intro.png`));
    await s.click(l.run);
    await s.until(`the simulation of ${model}`, `Zb.windows().length === 3 && Zb.has(${JSON.stringify(l.generate)})`);
    await measure(`the simulation of ${model}`);
    await s.click(l.menu);
    await s.until("the main menu again", `Zb.windows().length === 1 && Zb.has(${JSON.stringify(l.close)})`);
  }
  s.check(l.code);
  await s.browser.send("Target.closeTarget", { targetId: s.page.targetId });
}

async function Main() {
  const args = process.argv.slice(2);
  let shots = null;
  const at = args.indexOf("--shots");
  if (at >= 0) [, shots] = args.splice(at, 2);
  const [pagePath, chromium = "/usr/bin/chromium"] = args;
  if (!pagePath) {
    console.error("usage: node languages-in-browser.mjs PAGE.html [CHROMIUM] [--shots DIR]");
    return 2;
  }
  for (const path of [pagePath, chromium])
    if (!existsSync(path)) {
      console.error(`not found: ${path}${path.endsWith(".html") ? " (build it: scripts/build-web.sh)" : ""}`);
      return 2;
    }
  const browser = await ChromiumPipe.launch(chromium);
  const failures = [];
  try {
    for (const l of [kCzech, ...kLanguages]) {
      try {
        await Language(browser, pagePath, l, shots, failures);
      } catch (e) {
        if (!(e instanceof Failure)) throw e;
        failures.push(`${l.code}: ${e.message}`);
      }
    }
  } finally {
    await browser.close();
  }
  for (const f of failures) console.log(`FAIL ${f}`);
  return failures.length ? 1 : 0;
}

process.exitCode = await Main();
