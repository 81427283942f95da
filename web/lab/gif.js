// Animated GIFs of the field for the lab page, encoded by gifenc (an npm
// package bundled into the page as ZorbelinGifenc, web/package.json). The
// field has a handful of colours, so the palette is exactly the frames'
// colours: every frame decodes to the very pixels it was made from, as the
// GIFs of `zorbelin-lab render --gif` do.
var ZorbelinGif = (function () {
  "use strict";

  // frames: [{rgba, width, height}], all of one size; delay in hundredths of
  // a second; loops for ever. Returns the file's bytes.
  function encode(frames, delayCentiseconds) {
    if (!frames.length) throw new Error("a GIF needs at least one frame");
    const { width, height } = frames[0];
    for (const f of frames)
      if (f.width !== width || f.height !== height || f.rgba.length !== width * height * 4)
        throw new Error("the GIF's frames differ in size");
    if (!(delayCentiseconds >= 1 && delayCentiseconds <= 65535))
      throw new Error("a GIF frame delay is 1 to 65535 hundredths of a second");

    // Index 0 is the transparent one: a pixel that has not changed since
    // the previous frame, which makes the file a fraction of its size.
    const palette = [[255, 255, 255]];
    const indexOf = new Map();
    const count = width * height;
    const indices = [];
    for (const f of frames) {
      const p = f.rgba;
      const index = new Uint8Array(count);
      // Neighbours mostly share a colour: the map is asked once per run.
      let lastKey = -1, last = 0;
      for (let k = 0, i = 0; k < count; ++k, i += 4) {
        const key = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
        if (key !== lastKey) {
          last = indexOf.get(key);
          if (last === undefined) {
            if (palette.length === 256) return Quantized(frames, delayCentiseconds);
            last = palette.length;
            indexOf.set(key, last);
            palette.push([p[i], p[i + 1], p[i + 2]]);
          }
          lastKey = key;
        }
        index[k] = last;
      }
      indices.push(index);
    }
    const gif = ZorbelinGifenc.GIFEncoder();
    let previous = null;
    for (const index of indices) {
      let shown = index;
      if (previous) {
        shown = new Uint8Array(count);
        for (let k = 0; k < count; ++k) shown[k] = index[k] === previous[k] ? 0 : index[k];
      }
      // Disposal 1 keeps the previous frame under the transparent pixels.
      gif.writeFrame(shown, width, height, {
        palette, delay: delayCentiseconds * 10, transparent: previous !== null, transparentIndex: 0, dispose: 1,
      });
      previous = index;
    }
    gif.finish();
    return gif.bytes();
  }

  // More colours than a GIF holds (not the field's pictures): gifenc's
  // quantizer, the nearest of 256 colours.
  function Quantized(frames, delayCentiseconds) {
    const gif = ZorbelinGifenc.GIFEncoder();
    for (const f of frames) {
      const palette = ZorbelinGifenc.quantize(f.rgba, 256);
      gif.writeFrame(ZorbelinGifenc.applyPalette(f.rgba, palette), f.width, f.height,
        { palette, delay: delayCentiseconds * 10 });
    }
    gif.finish();
    return gif.bytes();
  }

  return { encode };
})();
