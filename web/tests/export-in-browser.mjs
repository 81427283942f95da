// The lab page's field pictures are render's: in headless Chromium
// web/lab/export.js turns the field's pixels `zorbelin-lab render` writes
// into a PNG that decodes to the very same RGBA, and draws the caption where
// `render --caption` draws it (frame and field pixel for pixel, the words in
// the same place and size, black and white only), in English from the
// catalog as render writes it, in Czech by default.
//
//   node export-in-browser.mjs ZORBELIN-LAB [CHROMIUM]
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { kToBase64, Run, ToolsFound, WithScriptsPage } from "./LabPage.mjs";
import { DecodePng, FirstDifference } from "./Png.mjs";

const top = join(dirname(fileURLToPath(import.meta.url)), "..", "..");

const kFields = [
  { model: "crystal2", args: ["--lattice", "3", "--ticks", "40", "--temperature", "4", "--seed", "8"],
    info: { tick: 40, seconds: 0.4, temperature: 4, lattice: 3 },
    czech: "tik 40   t = 0,40 s   teplota 4   mřížka 3" },
  { model: "brownian", args: ["--ticks", "125", "--temperature", "7"],
    info: { tick: 125, seconds: 1.25, temperature: 7 },
    czech: "tik 125   t = 1,25 s   teplota 7" },
];

// The English of the caption's words, from the catalog the page is built from.
function EnglishCatalog() {
  const po = readFileSync(join(top, "i18n", "po", "en.po"), "utf8");
  const texts = {};
  for (const m of po.matchAll(/^msgid "(.*)"\nmsgstr "(.*)"$/gm)) texts[m[1]] = m[2];
  return texts;
}

const kExport = `(async (field, info, language) => {
  const toBase64 = ${kToBase64};
  zbLanguage = language;
  const rgba = Uint8ClampedArray.from(atob(field.rgba), (c) => c.charCodeAt(0));
  const png = await ZorbelinExport.png(rgba, field.width, field.height);
  const captioned = await ZorbelinExport.captioned(rgba, field.width, field.height, info);
  const size = ZorbelinExport.captionedSize(field.width, field.height);
  const canvas = document.createElement("canvas");
  canvas.width = size.width;
  canvas.height = size.height;
  const text = ZorbelinExport.caption(canvas.getContext("2d"), field.width, field.height, info);
  return { png: toBase64(new Uint8Array(await png.arrayBuffer())), pngType: png.type, text,
           captioned: { width: captioned.width, height: captioned.height, rgba: toBase64(captioned.rgba) } };
})`;

// The dark pixels' box and count in rows from..to.
function Ink(img, from, to) {
  const box = { left: Infinity, right: -1, top: Infinity, bottom: -1, count: 0, other: 0 };
  for (let y = from; y < to; ++y)
    for (let x = 0; x < img.width; ++x) {
      const i = 4 * (y * img.width + x);
      const [r, g, b] = [img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]];
      if (!(r === g && g === b && (r === 0 || r === 255))) ++box.other;
      if (r >= 128) continue;
      ++box.count;
      box.left = Math.min(box.left, x);
      box.right = Math.max(box.right, x);
      box.top = Math.min(box.top, y);
      box.bottom = Math.max(box.bottom, y);
    }
  return box;
}

async function Main() {
  const [lab, chromium = "/usr/bin/chromium"] = process.argv.slice(2);
  if (!ToolsFound("node export-in-browser.mjs ZORBELIN-LAB [CHROMIUM]", [["zorbelin-lab", lab], ["chromium", chromium]]))
    return 2;
  // The page's translator as the shell defines it, with the English catalog.
  const scripts = [`var ZbTexts = { en: ${JSON.stringify(EnglishCatalog())} };
var zbLanguage = "cs";
function zbTr(text) { var texts = ZbTexts[zbLanguage]; return texts && texts[text] ? texts[text] : text; }`,
  readFileSync(join(top, "web", "lab", "export.js"), "utf8")];
  return WithScriptsPage(chromium, scripts, async (browser, tab, work) => {
    const failures = [];
      for (const f of kFields) {
        const fail = (what) => failures.push(`${f.model}: ${what}`);
        const plain = join(work, "plain.png"), captionedPng = join(work, "captioned.png");
        execFileSync(lab, ["render", f.model, ...f.args, "--out", plain]);
        execFileSync(lab, ["render", f.model, ...f.args, "--caption", "--out", captionedPng]);
        const field = DecodePng(readFileSync(plain));
        const native = DecodePng(readFileSync(captionedPng));
        const arg = JSON.stringify({ width: field.width, height: field.height, rgba: field.rgba.toString("base64") });
        const english = await browser.evaluate(tab, `${kExport}(${arg}, ${JSON.stringify(f.info)}, "en")`);
        const czech = await browser.evaluate(tab, `${kExport}(${arg}, ${JSON.stringify(f.info)}, "cs")`);

        // PNG: the same RGBA back.
        const saved = DecodePng(Buffer.from(english.png, "base64"));
        if (english.pngType !== "image/png") fail(`the PNG's type is ${english.pngType}`);
        if (saved.width !== field.width || saved.height !== field.height) fail(`the PNG is ${saved.width}x${saved.height}`);
        else if (!saved.rgba.equals(field.rgba)) fail(`the PNG's pixels differ: ${FirstDifference(saved.rgba, field.rgba, field.width)}`);

        // Caption: everything but the words pixel for pixel; the words where render puts them.
        if (czech.text !== f.czech) fail(`the Czech caption reads "${czech.text}", not "${f.czech}"`);
        const drawn = { width: english.captioned.width, height: english.captioned.height,
                        rgba: Buffer.from(english.captioned.rgba, "base64") };
        if (drawn.width !== native.width || drawn.height !== native.height) {
          fail(`captioned ${drawn.width}x${drawn.height}, render's ${native.width}x${native.height}`);
          continue;
        }
        const strip = field.height + 2;
        const above = 4 * native.width * strip;
        if (!drawn.rgba.subarray(0, above).equals(native.rgba.subarray(0, above)))
          fail(`frame or field differ: ${FirstDifference(drawn.rgba.subarray(0, above), native.rgba.subarray(0, above), native.width)}`);
        const ours = Ink(drawn, strip, drawn.height), theirs = Ink(native, strip, native.height);
        if (ours.other) fail(`${ours.other} pixels of the caption strip neither black nor white`);
        const off = ["left", "top", "bottom"].filter((k) => Math.abs(ours[k] - theirs[k]) > 1)
          .concat(Math.abs(ours.right - theirs.right) > 4 ? ["right"] : []);
        if (off.length || Math.abs(ours.count - theirs.count) > 0.1 * theirs.count)
          fail(`the English caption's ink spans x ${ours.left}..${ours.right}, y ${ours.top}..${ours.bottom} ` +
            `(${ours.count} px); render's x ${theirs.left}..${theirs.right}, y ${theirs.top}..${theirs.bottom} (${theirs.count} px)`);
        else console.log(`ok   ${f.model}: PNG, frame and caption as render's ("${english.text}", ${ours.count} px of ink, render ${theirs.count}; "${czech.text}")`);
      }
    return failures;
  });
}

Run(Main);
