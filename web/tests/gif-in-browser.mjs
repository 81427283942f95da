// The lab page's GIFs keep the field's pixels: frames `zorbelin-lab render
// --frames` writes are encoded in headless Chromium by web/lab/gif.js (with
// the bundled gifenc), and the browser's own GIF decoder (ImageDecoder) must
// give back every frame byte for byte, as many frames and the same delay as
// the GIF `render --gif` writes for the same settings, whose frames it also
// decodes to the same pixels.
//
//   node gif-in-browser.mjs ZORBELIN-LAB CMAKE [CHROMIUM]
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { kToBase64, Run, ToolsFound, WithScriptsPage } from "./LabPage.mjs";
import { DecodePng, FirstDifference } from "./Png.mjs";

const web = join(dirname(fileURLToPath(import.meta.url)), "..");

const kCases = [
  { name: "crystal2 with captions", args: ["crystal2", "--ticks", "60", "--every", "15", "--seed", "5", "--caption", "--delay", "7"] },
  { name: "brownian, the default delay", args: ["brownian", "--ticks", "30", "--every", "10", "--temperature", "9"] },
];

// In the page: every frame of a GIF as the browser decodes it, with its duration.
const kDecode = `(async (base64) => {
  const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  const decoder = new ImageDecoder({ data: bytes, type: "image/gif" });
  await decoder.tracks.ready;
  await decoder.completed;
  const track = decoder.tracks.selectedTrack;
  const frames = [];
  for (let i = 0; i < track.frameCount; ++i) {
    const { image } = await decoder.decode({ frameIndex: i });
    const canvas = new OffscreenCanvas(image.displayWidth, image.displayHeight);
    const ctx = canvas.getContext("2d");
    ctx.drawImage(image, 0, 0);
    const rgba = (${kToBase64})(ctx.getImageData(0, 0, canvas.width, canvas.height).data);
    frames.push({ width: canvas.width, height: canvas.height, duration: image.duration, rgba });
    image.close();
  }
  return { frames, repetitions: String(track.repetitionCount) };
})`;

const kEncode = `((frames, delay) => {
  const bytes = ZorbelinGif.encode(frames.map((f) => ({ width: f.width, height: f.height,
    rgba: Uint8ClampedArray.from(atob(f.rgba), (c) => c.charCodeAt(0)) })), delay);
  return (${kToBase64})(bytes);
})`;

async function Main() {
  const [lab, cmake, chromium = "/usr/bin/chromium"] = process.argv.slice(2);
  if (!ToolsFound("node gif-in-browser.mjs ZORBELIN-LAB CMAKE [CHROMIUM]", [["zorbelin-lab", lab], ["cmake", cmake], ["chromium", chromium]]))
    return 2;
  // gifenc wrapped as the page's build wraps it.
  const gifenc = join(web, "node_modules", "gifenc");
  const wrapped = join(tmpdir(), `zorbelin-gifenc-${process.pid}.js`);
  execFileSync(cmake, [`-DIN=${join(gifenc, "dist", "gifenc.js")}`, `-DLICENSE=${join(gifenc, "LICENSE.md")}`,
    "-DNAME=ZorbelinGifenc", `-DOUT=${wrapped}`, "-P", join(web, "lab", "WrapPackage.cmake")]);
  const scripts = [readFileSync(wrapped, "utf8"), readFileSync(join(web, "lab", "gif.js"), "utf8")];
  rmSync(wrapped);
  return WithScriptsPage(chromium, scripts, async (browser, tab, work) => {
    const failures = [];
      for (const [n, c] of kCases.entries()) {
        const frameDir = join(work, `frames-${n}`), nativeGif = join(work, `native-${n}.gif`);
        execFileSync(lab, ["render", ...c.args, "--frames", frameDir, "--gif", nativeGif]);
        const delay = c.args.includes("--delay") ? Number(c.args[c.args.indexOf("--delay") + 1]) : null;
        const inputs = readdirSync(frameDir).sort().map((f) => DecodePng(readFileSync(join(frameDir, f))));
        const encoded = await browser.evaluate(tab, `${kEncode}(${JSON.stringify(inputs.map((f) =>
          ({ width: f.width, height: f.height, rgba: f.rgba.toString("base64") })))}, ${delay ?? "undefined"} ?? 10)`);
        const ours = await browser.evaluate(tab, `${kDecode}(${JSON.stringify(encoded)})`);
        const theirs = await browser.evaluate(tab, `${kDecode}(${JSON.stringify(readFileSync(nativeGif).toString("base64"))})`);
        const fail = (what) => failures.push(`${c.name}: ${what}`);

        if (ours.frames.length !== inputs.length || theirs.frames.length !== inputs.length)
          fail(`${inputs.length} frames in, ${ours.frames.length} in the page's GIF, ${theirs.frames.length} in render's`);
        for (let i = 0; i < Math.min(inputs.length, ours.frames.length, theirs.frames.length); ++i) {
          const want = inputs[i];
          for (const [who, got] of [["page's", ours.frames[i]], ["render's", theirs.frames[i]]]) {
            const rgba = Buffer.from(got.rgba, "base64");
            if (got.width !== want.width || got.height !== want.height)
              fail(`frame ${i} of the ${who} GIF is ${got.width}x${got.height}, not ${want.width}x${want.height}`);
            else if (!rgba.equals(want.rgba))
              fail(`frame ${i} of the ${who} GIF: ${FirstDifference(rgba, want.rgba, want.width)}`);
          }
          if (ours.frames[i].duration !== theirs.frames[i].duration)
            fail(`frame ${i} lasts ${ours.frames[i].duration} µs in the page's GIF, ${theirs.frames[i].duration} µs in render's`);
        }
        if (delay !== null && ours.frames[0]?.duration !== delay * 10000)
          fail(`the frames last ${ours.frames[0]?.duration} µs, --delay ${delay} says ${delay * 10000}`);
        if (ours.repetitions !== theirs.repetitions)
          fail(`the page's GIF repeats ${ours.repetitions} times, render's ${theirs.repetitions}`);
        const size = Buffer.from(encoded, "base64").length;
        console.log(`${failures.length ? "    " : "ok  "} ${c.name}: ${inputs.length} frames ${inputs[0].width}x${inputs[0].height}, ` +
          `${size} bytes (render --gif: ${statSync(nativeGif).size})`);
      }
      // A frame of another size is refused, not encoded.
      const refused = await browser.evaluate(tab, `(() => { try { ZorbelinGif.encode([{ width: 2, height: 1, rgba: new Uint8ClampedArray(8) },
        { width: 1, height: 1, rgba: new Uint8ClampedArray(4) }], 10); return ""; } catch (e) { return e.message; } })()`);
      if (!/differ in size/.test(refused)) failures.push(`frames of two sizes were not refused: "${refused}"`);
    return failures;
  });
}

Run(Main);
