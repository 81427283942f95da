// The page's charts are the command line's: for tables `zorbelin-lab
// measure` writes, `zorbelin-lab plot` gives the chart's layout as JSON and
// as a PNG; web/lab/chart.js paints the JSON in headless Chromium as SVG (as
// the page shows it) and as PNG (as the page saves it). In the native PNG
// and in both of the page's pictures the plot frame, the tick marks and the
// lines must stand where the JSON says (so a painter that drifts from the
// shared layout fails), the theory line must have gaps, the legend must be
// drawn, and no text may leave the picture.
//
//   node chart-in-browser.mjs ZORBELIN-LAB [CHROMIUM]
import { execFileSync } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { kToBase64, Run, ToolsFound, WithScriptsPage } from "./LabPage.mjs";
import { DecodePng } from "./Png.mjs";

const here = dirname(fileURLToPath(import.meta.url));

const kCharts = [
  { name: "msd", measure: ["brownian", "--temperature", "5", "--ticks", "2000", "--every", "20", "--seed", "3"],
    plot: ["--columns", "msd,msd_random_walk"] },
  { name: "crystal2", measure: ["crystal2", "--ticks", "1200", "--every", "20", "--window", "100"],
    plot: ["--columns", "msd_window,psi6", "--title", "Krystal 2: tání"] },
];

// In the page: the SVG in the document (its texts' boxes) and both pictures' pixels.
const kRender = `(async (json) => {
  const chart = JSON.parse(json);
  const svgText = ZorbelinChart.svg(json);
  const holder = document.createElement("div");
  holder.innerHTML = svgText;
  document.body.replaceChildren(holder);
  await document.fonts.ready;
  const svg = holder.querySelector("svg");
  const frame = svg.getBoundingClientRect();
  const texts = [...svg.querySelectorAll("text")].map((t) => {
    const r = t.getBoundingClientRect();
    return { text: t.textContent, left: r.left - frame.left, top: r.top - frame.top,
             right: r.right - frame.left, bottom: r.bottom - frame.top };
  });
  const theoryDashed = [...svg.querySelectorAll("path.theory")].map((p) => p.getAttribute("stroke-dasharray"));
  const toBase64 = ${kToBase64};
  function Pixels(source) {
    const canvas = document.createElement("canvas");
    canvas.width = chart.width;
    canvas.height = chart.height;
    const ctx = canvas.getContext("2d");
    ctx.drawImage(source, 0, 0);
    return toBase64(ctx.getImageData(0, 0, chart.width, chart.height).data);
  }
  const image = new Image();
  image.src = "data:image/svg+xml;charset=utf-8," + encodeURIComponent(svgText);
  await image.decode();
  const blob = await ZorbelinChart.png(json);
  const bitmap = await createImageBitmap(blob);
  return { size: [svg.getAttribute("width"), svg.getAttribute("height")], texts, theoryDashed,
           pngType: blob.type, pngSize: [bitmap.width, bitmap.height],
           svgPixels: Pixels(image), pngPixels: Pixels(bitmap) };
})`;

function Gray(img, x, y) {
  const i = 4 * (y * img.width + x);
  return (img.rgba[i] * 299 + img.rgba[i + 1] * 587 + img.rgba[i + 2] * 114) / 1000;
}

function Near(img, x, y, color, radius) {
  const want = [1, 3, 5].map((k) => parseInt(color.slice(k, k + 2), 16));
  for (let dy = -radius; dy <= radius; ++dy)
    for (let dx = -radius; dx <= radius; ++dx) {
      const px = x + dx, py = y + dy;
      if (px < 0 || py < 0 || px >= img.width || py >= img.height) continue;
      const i = 4 * (py * img.width + px);
      if (Math.abs(img.rgba[i] - want[0]) + Math.abs(img.rgba[i + 1] - want[1]) +
          Math.abs(img.rgba[i + 2] - want[2]) < 60) return true;
    }
  return false;
}

// Points every 2 pixels along a line's pieces.
function Samples(line) {
  const points = [];
  for (const p of line.pieces)
    for (let i = 2; i < p.length; i += 2) {
      const [x0, y0, x1, y1] = [p[i - 2], p[i - 1], p[i], p[i + 1]];
      const steps = Math.max(1, Math.ceil(Math.hypot(x1 - x0, y1 - y0) / 2));
      for (let k = 0; k < steps; ++k)
        points.push([x0 + (x1 - x0) * k / steps, y0 + (y1 - y0) * k / steps]);
    }
  return points;
}

// What the layout puts where, checked on one picture; returns the faults.
function CheckPicture(img, chart) {
  const faults = [];
  const W = img.width, H = img.height;
  if (W !== chart.width || H !== chart.height) return [`${W}x${H}, the layout says ${chart.width}x${chart.height}`];
  let ink = 0;
  for (let y = 0; y < H; ++y) for (const x of [0, 1, W - 2, W - 1]) ink += Gray(img, x, y) < 200;
  for (let x = 0; x < W; ++x) for (const y of [0, H - 1]) ink += Gray(img, x, y) < 200;
  if (ink) faults.push(`${ink} dark pixels on the picture's edge (a text leaves it)`);

  const p = chart.plot;
  const [l, t, r, b] = [p.left, p.top, p.left + p.width, p.top + p.height].map(Math.floor);
  const dark = (points) => points.filter(([x, y]) => Gray(img, x, y) < 128).length / points.length;
  const column = (x) => Array.from({ length: b - t - 20 }, (_, k) => [x, t + 10 + k]);
  const row = (y) => Array.from({ length: r - l - 20 }, (_, k) => [l + 10 + k, y]);
  for (const [edge, on, off] of [["left", column(l), column(l - 3)], ["right", column(r), column(r + 3)],
    ["top", row(t), row(t - 3)], ["bottom", row(b), row(b + 3)]]) {
    if (dark(on) < 0.85) faults.push(`the frame's ${edge} edge is not at ${edge === "left" || edge === "right" ? "x" : "y"} ${on[0][edge === "left" || edge === "right" ? 0 : 1]}`);
    if (dark(off) > 0.2) faults.push(`dark pixels 3 px outside the frame's ${edge} edge`);
  }
  const tick = (x, y, along) => {
    const beside = along === "x" ? [[x - 3, y], [x + 3, y]] : [[x, y - 3], [x, y + 3]];
    return Gray(img, x, y) < 128 && beside.every(([bx, by]) => Gray(img, bx, by) > 200);
  };
  for (const X of chart.xTicks)
    if (!tick(Math.floor(X), b + 3, "x")) faults.push(`no x tick mark at ${X}`);
  for (const Y of chart.yTicks[0])
    if (!tick(l - 3, Math.floor(Y), "y")) faults.push(`no left tick mark at ${Y}`);
  for (const Y of chart.yTicks[1])
    if (!tick(r + 3, Math.floor(Y), "y")) faults.push(`no right tick mark at ${Y}`);

  // The lines where the layout has them, away from the legend; a dashed
  // line with gaps along it.
  const box = chart.legend?.box;
  const hidden = ([x, y]) => box && x > box.left - 4 && x < box.left + box.width + 4 &&
    y > box.top - 4 && y < box.top + box.height + 4;
  for (const line of chart.series) {
    const points = Samples(line).filter((pt) => !hidden(pt)).map((pt) => pt.map(Math.round));
    const along = points.map(([x, y]) => Near(img, x, y, line.color, 1));
    const on = along.filter(Boolean).length / along.length;
    let gaps = 0;
    for (let i = 1; i < along.length; ++i) gaps += along[i - 1] && !along[i];
    // Within 3 px of a dash (or of the line, when solid).
    const off = points.filter(([x, y]) => !Near(img, x, y, line.color, 3)).length / points.length;
    if (off > 0.03) faults.push(`${line.label}: ${(100 * off).toFixed(1)} % of the line is not where the layout puts it`);
    if (!line.dash.length && on < 0.95) faults.push(`${line.label}: solid, yet only ${(100 * on).toFixed(1)} % drawn`);
    if (line.dash.length && gaps < 10) faults.push(`${line.label}: dashed, yet ${gaps} gaps along it`);
  }
  if (chart.legend) {
    const top = Math.floor(box.top);
    const border = Array.from({ length: box.width - 4 }, (_, k) => [Math.floor(box.left) + 2 + k, top])
      .filter(([x, y]) => Math.abs(Gray(img, x, y) - 160) < 40).length / (box.width - 4);
    if (border < 0.9) faults.push(`the legend's border is not at y ${top}`);
    for (const s of chart.legend.samples) {
      const [x0, y, x1] = s.pieces[0];
      if (!Near(img, Math.round((x0 + x1) / 2), Math.round(y), s.color, 1)) faults.push(`no legend sample for ${s.label}`);
    }
  }
  return faults;
}

async function Main() {
  const [lab, chromium = "/usr/bin/chromium"] = process.argv.slice(2);
  if (!ToolsFound("node chart-in-browser.mjs ZORBELIN-LAB [CHROMIUM]", [["zorbelin-lab", lab], ["chromium", chromium]]))
    return 2;
  const chartJs = readFileSync(join(here, "..", "lab", "chart.js"), "utf8");
  return WithScriptsPage(chromium, [chartJs], async (browser, tab, work) => {
    const failures = [];
      for (const c of kCharts) {
        const csv = join(work, `${c.name}.csv`), json = join(work, `${c.name}.json`), png = join(work, `${c.name}.png`);
        writeFileSync(csv, execFileSync(lab, ["measure", ...c.measure]));
        for (const out of [json, png]) execFileSync(lab, ["plot", "--in", csv, ...c.plot, "--out", out]);
        const chartText = readFileSync(json, "utf8");
        const chart = JSON.parse(chartText);
        const shown = await browser.evaluate(tab, `${kRender}(${JSON.stringify(chartText)})`);
        const fail = (what) => failures.push(`${c.name}: ${what}`);

        if (shown.size.join("x") !== `${chart.width}x${chart.height}`) fail(`the SVG is ${shown.size.join("x")}`);
        if (shown.pngType !== "image/png" || shown.pngSize.join("x") !== `${chart.width}x${chart.height}`)
          fail(`the PNG is ${shown.pngType} ${shown.pngSize.join("x")}`);
        const outside = shown.texts.filter((t) => t.left < 0 || t.top < 0 || t.right > chart.width || t.bottom > chart.height);
        for (const t of outside) fail(`"${t.text}" leaves the SVG (${t.left.toFixed(0)}..${t.right.toFixed(0)}, ${t.top.toFixed(0)}..${t.bottom.toFixed(0)})`);
        const words = shown.texts.map((t) => t.text);
        const expected = chart.labels.concat(chart.legend?.names ?? []).map((t) => t.text);
        if (words.join("\n") !== expected.join("\n")) fail(`the SVG's texts are not the layout's: ${words.join(" | ")}`);
        if (!chart.legend || chart.legend.names.length !== chart.series.length) fail("no legend naming every line");
        if (c.name === "msd" && !shown.theoryDashed.length) fail("no theory line in the SVG");
        if (shown.theoryDashed.some((d) => !d)) fail("a theory line without a dash pattern in the SVG");
        if (c.name === "crystal2" && !chart.yTicks[1].length) fail("psi6 has no right axis");

        const pictures = {
          native: DecodePng(readFileSync(png)),
          "page SVG": { width: chart.width, height: chart.height, rgba: Buffer.from(shown.svgPixels, "base64") },
          "page PNG": { width: chart.width, height: chart.height, rgba: Buffer.from(shown.pngPixels, "base64") },
        };
        for (const [name, img] of Object.entries(pictures)) {
          const faults = CheckPicture(img, chart);
          for (const f of faults) fail(`${name}: ${f}`);
          if (!faults.length) console.log(`ok   ${c.name}: ${name} follows the layout`);
        }
        if (process.env.ZORBELIN_CHART_KEEP) {
          writeFileSync(join(process.env.ZORBELIN_CHART_KEEP, `${c.name}.json`), chartText);
          writeFileSync(join(process.env.ZORBELIN_CHART_KEEP, `${c.name}-native.png`), readFileSync(png));
          writeFileSync(join(process.env.ZORBELIN_CHART_KEEP, `${c.name}.svg`), await browser.evaluate(tab, `ZorbelinChart.svg(${JSON.stringify(chartText)})`));
          const blob = await browser.evaluate(tab, `ZorbelinChart.png(${JSON.stringify(chartText)}).then(async (b) => (${kToBase64})(new Uint8Array(await b.arrayBuffer())))`);
          writeFileSync(join(process.env.ZORBELIN_CHART_KEEP, `${c.name}-page.png`), Buffer.from(blob, "base64"));
        }
      }
    return failures;
  });
}

Run(Main);
