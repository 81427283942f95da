// The lab's charts in the page: the layout zorbelin-lab computes
// (lab/ChartJson.h: every position in pixels, every word in the chart's
// language) painted as SVG or on a canvas. Nothing is decided here, so that
// the page's chart is the command line's.
var ZorbelinChart = (function () {
  "use strict";

  // The page carries DejaVu Sans as "Zorbelin Sans" (fonts.css); a saved SVG
  // finds it installed, or the nearest sans-serif face.
  function Families(chart) {
    return "'Zorbelin Sans', '" + chart.font.family + "', sans-serif";
  }

  // The one order of painting, for either surface.
  function Walk(chart, surface) {
    const plot = chart.plot;
    surface.background(chart.width, chart.height);
    surface.segments(chart.grid, chart.gridColor);
    surface.segments(chart.tickMarks, "#000000");
    surface.rect(plot, null, 0, "#000000");
    for (const label of chart.labels) surface.text(label);
    surface.clipped({ left: plot.left - 1, top: plot.top - 1, width: plot.width + 2, height: plot.height + 2 },
      () => { for (const line of chart.series) surface.line(line); });
    const legend = chart.legend;
    if (!legend) return;
    surface.rect(legend.box, legend.fill, legend.fillOpacity, legend.border);
    for (const sample of legend.samples) surface.line(sample);
    for (const name of legend.names) surface.text(name);
  }

  function Escape(text) {
    return String(text).replace(/[&<>"]/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", "\"": "&quot;" })[c]);
  }

  let clipCount = 0;

  function SvgSurface(chart) {
    const parts = [];
    const families = Escape(Families(chart));
    return {
      parts,
      background(width, height) {
        parts.push(`<rect width="${width}" height="${height}" fill="#ffffff"/>`);
      },
      segments(list, color) {
        if (!list.length) return;
        const d = list.map((s) => `M${s[0]} ${s[1]}L${s[2]} ${s[3]}`).join("");
        parts.push(`<path d="${d}" stroke="${color}" stroke-width="1" fill="none"/>`);
      },
      rect(r, fill, opacity, stroke) {
        const paint = fill ? `fill="${fill}" fill-opacity="${opacity}"` : `fill="none"`;
        parts.push(`<rect x="${r.left}" y="${r.top}" width="${r.width}" height="${r.height}" ${paint} ` +
          `stroke="${stroke}" stroke-width="1"/>`);
      },
      text(t) {
        const turn = t.rotate ? ` transform="rotate(${t.rotate} ${t.x} ${t.y})"` : "";
        parts.push(`<text x="${t.x}" y="${t.y}" text-anchor="${t.anchor}" font-family="${families}" ` +
          `font-size="${t.size}"${t.bold ? ` font-weight="bold"` : ""} fill="${t.color}"${turn}>` +
          `${Escape(t.text)}</text>`);
      },
      clipped(r, paint) {
        const id = "zorbelin-chart-clip-" + ++clipCount;
        parts.push(`<clipPath id="${id}"><rect x="${r.left}" y="${r.top}" width="${r.width}" ` +
          `height="${r.height}"/></clipPath><g clip-path="url(#${id})">`);
        paint();
        parts.push("</g>");
      },
      line(line) {
        const d = line.pieces.filter((p) => p.length >= 2).map((p) => {
          let path = `M${p[0]} ${p[1]}`;
          for (let i = 2; i < p.length; i += 2) path += `L${p[i]} ${p[i + 1]}`;
          return path;
        }).join("");
        const dash = line.dash.length ? ` stroke-dasharray="${line.dash.join(" ")}"` : "";
        const role = line.theory ? "theory" : "measured";
        parts.push(`<path class="${role}" d="${d}" stroke="${line.color}" stroke-width="${line.width}"` +
          `${dash} stroke-linecap="${line.roundCap ? "round" : "butt"}" stroke-linejoin="round" fill="none">` +
          `<title>${Escape(line.label)}</title></path>`);
        if (line.dot) {
          const p = line.pieces[line.pieces.length - 1];
          parts.push(`<circle cx="${p[p.length - 2]}" cy="${p[p.length - 1]}" r="3" fill="${line.color}" ` +
            `stroke="${line.color}" stroke-width="${line.width}"/>`);
        }
      },
    };
  }

  function CanvasSurface(chart, ctx) {
    const families = Families(chart);
    function Stroke(color, width) {
      ctx.strokeStyle = color;
      ctx.lineWidth = width;
    }
    return {
      background(width, height) {
        ctx.fillStyle = "#ffffff";
        ctx.fillRect(0, 0, width, height);
      },
      segments(list, color) {
        ctx.beginPath();
        for (const s of list) {
          ctx.moveTo(s[0], s[1]);
          ctx.lineTo(s[2], s[3]);
        }
        Stroke(color, 1);
        ctx.setLineDash([]);
        ctx.lineCap = "butt";
        ctx.stroke();
      },
      rect(r, fill, opacity, stroke) {
        if (fill) {
          ctx.globalAlpha = opacity;
          ctx.fillStyle = fill;
          ctx.fillRect(r.left, r.top, r.width, r.height);
          ctx.globalAlpha = 1;
        }
        Stroke(stroke, 1);
        ctx.setLineDash([]);
        ctx.strokeRect(r.left, r.top, r.width, r.height);
      },
      text(t) {
        ctx.save();
        ctx.font = `${t.bold ? "bold " : ""}${t.size}px ${families}`;
        ctx.fillStyle = t.color;
        ctx.textAlign = { start: "left", middle: "center", end: "right" }[t.anchor];
        ctx.textBaseline = "alphabetic";
        ctx.translate(t.x, t.y);
        ctx.rotate(t.rotate * Math.PI / 180);
        ctx.fillText(t.text, 0, 0);
        ctx.restore();
      },
      clipped(r, paint) {
        ctx.save();
        ctx.beginPath();
        ctx.rect(r.left, r.top, r.width, r.height);
        ctx.clip();
        paint();
        ctx.restore();
      },
      line(line) {
        ctx.beginPath();
        for (const p of line.pieces) {
          if (p.length < 4) continue;
          ctx.moveTo(p[0], p[1]);
          for (let i = 2; i < p.length; i += 2) ctx.lineTo(p[i], p[i + 1]);
        }
        Stroke(line.color, line.width);
        ctx.setLineDash(line.dash);
        ctx.lineCap = line.roundCap ? "round" : "butt";
        ctx.lineJoin = "round";
        ctx.stroke();
        ctx.setLineDash([]);
        if (line.dot) {
          const p = line.pieces[line.pieces.length - 1];
          ctx.beginPath();
          ctx.arc(p[p.length - 2], p[p.length - 1], 3, 0, 2 * Math.PI);
          ctx.fillStyle = line.color;
          ctx.fill();
          ctx.stroke();
        }
      },
    };
  }

  function Parse(chart) {
    return typeof chart === "string" ? JSON.parse(chart) : chart;
  }

  // The fonts the texts need, loaded before a canvas draws them (an SVG
  // shown in the page redraws by itself when they arrive).
  function FontsReady(chart) {
    if (typeof document === "undefined" || !document.fonts) return Promise.resolve();
    const all = chart.labels.concat(chart.legend ? chart.legend.names : []);
    const wanted = new Set(all.map((t) => `${t.bold ? "bold " : ""}${t.size}px ${Families(chart)}`));
    const text = all.map((t) => t.text).join("");
    return Promise.all([...wanted].map((font) => document.fonts.load(font, text))).then(() => undefined);
  }

  return {
    // A complete <svg> document of the chart's size.
    svg(chartJson) {
      const chart = Parse(chartJson);
      const surface = SvgSurface(chart);
      Walk(chart, surface);
      return `<svg xmlns="http://www.w3.org/2000/svg" width="${chart.width}" height="${chart.height}" ` +
        `viewBox="0 0 ${chart.width} ${chart.height}">${surface.parts.join("")}</svg>`;
    },
    // Paints the chart on a 2D context of at least the chart's size.
    paint(ctx, chartJson) {
      const chart = Parse(chartJson);
      Walk(chart, CanvasSurface(chart, ctx));
    },
    // The chart as a PNG file, painted with the page's own fonts.
    png(chartJson) {
      const chart = Parse(chartJson);
      return FontsReady(chart).then(() => {
        const canvas = document.createElement("canvas");
        canvas.width = chart.width;
        canvas.height = chart.height;
        Walk(chart, CanvasSurface(chart, canvas.getContext("2d")));
        return new Promise((resolve, reject) => canvas.toBlob(
          (blob) => blob ? resolve(blob) : reject(new Error("the browser could not encode the PNG")), "image/png"));
      });
    },
  };
})();
