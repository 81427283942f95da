// Pictures of the field for the lab page to save: PNG files and the caption
// `zorbelin-lab render --caption` draws (a 1-pixel black frame round the
// field, below it a 24-pixel strip with the tick, the time, the temperature
// and the lattice in 16-pixel DejaVu Sans, black on white only, so that a
// GIF keeps its few colours). The words come from the page's catalogs
// (zbTr), Czech unless another language is chosen.
var ZorbelinExport = (function () {
  "use strict";

  const kBorder = 1, kCaptionHeight = 24;
  // From the strip's top to the text's baseline, where Qt puts a line of
  // 16-pixel DejaVu Sans centred in the strip.
  const kBaseline = 18;

  function Tr(text) {
    return typeof zbTr === "function" ? zbTr(text) : text;
  }

  function Fill(text, values) {
    return text.replace(/\{(\d)\}/g, (_, k) => String(values[k - 1]));
  }

  // The caption's words, in English as render writes them.
  function Text(info) {
    // A decimal comma in Czech and Slovak, as their charts write it.
    const comma = typeof zbLanguage === "string" && zbLanguage !== "en";
    const seconds = Number(info.seconds).toFixed(2).replace(".", comma ? "," : ".");
    let text = Fill(Tr("tik {1}   t = {2} s   teplota {3}"), [info.tick, seconds, info.temperature]);
    if (info.lattice !== undefined && info.lattice !== null) text += "   " + Fill(Tr("mřížka {1}"), [info.lattice]);
    return text;
  }

  // ctx: a canvas of captionedSize(width, height) with the field (width x
  // height) at (1, 1). Draws the frame and the caption strip; returns the
  // caption's text.
  function caption(ctx, width, height, info) {
    const W = width + 2 * kBorder, top = height + 2 * kBorder;
    ctx.save();
    ctx.fillStyle = "#000000";
    ctx.fillRect(0, 0, W, kBorder);
    ctx.fillRect(0, top - kBorder, W, kBorder);
    ctx.fillRect(0, 0, kBorder, top);
    ctx.fillRect(W - kBorder, 0, kBorder, top);
    ctx.fillStyle = "#ffffff";
    ctx.fillRect(0, top, W, kCaptionHeight);
    const text = Text(info);
    ctx.fillStyle = "#000000";
    ctx.font = "16px 'Zorbelin Sans', 'DejaVu Sans', sans-serif";
    ctx.textAlign = "left";
    ctx.textBaseline = "alphabetic";
    ctx.beginPath();
    ctx.rect(6, top, W - 12, kCaptionHeight);
    ctx.clip();
    ctx.fillText(text, 6, top + kBaseline);
    ctx.restore();
    // A canvas smooths its letters; render's are black or white, pixel by
    // pixel. Black below this grey leaves about as much ink as render's.
    const strip = ctx.getImageData(0, top, W, kCaptionHeight);
    const p = strip.data;
    for (let i = 0; i < p.length; i += 4) {
      const v = p[i] * 299 + p[i + 1] * 587 + p[i + 2] * 114 < 80000 ? 0 : 255;
      p[i] = p[i + 1] = p[i + 2] = v;
      p[i + 3] = 255;
    }
    ctx.putImageData(strip, 0, top);
    return text;
  }

  function captionedSize(width, height) {
    return { width: width + 2 * kBorder, height: height + 2 * kBorder + kCaptionHeight };
  }

  function Canvas(width, height) {
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    return canvas;
  }

  // The field's RGBA with frame and caption, as a GIF frame or a PNG takes
  // it: {rgba, width, height}. The font is loaded first.
  function captioned(rgba, width, height, info) {
    const size = captionedSize(width, height);
    const ready = document.fonts ? document.fonts.load("16px 'Zorbelin Sans', 'DejaVu Sans'", Text(info))
      : Promise.resolve();
    return ready.then(() => {
      const ctx = Canvas(size.width, size.height).getContext("2d", { willReadFrequently: true });
      ctx.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), kBorder, kBorder);
      caption(ctx, width, height, info);
      return { rgba: ctx.getImageData(0, 0, size.width, size.height).data, width: size.width, height: size.height };
    });
  }

  // RGBA bytes as a PNG file, pixel for pixel.
  function png(rgba, width, height) {
    const canvas = Canvas(width, height);
    canvas.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
    return new Promise((resolve, reject) => canvas.toBlob(
      (blob) => blob ? resolve(blob) : reject(new Error("the browser could not encode the PNG")), "image/png"));
  }

  return { caption, captioned, captionedSize, png };
})();
