// Decodes the PNGs zorbelin-lab writes (8-bit grey, RGB or RGBA, not
// interlaced) into RGBA bytes, with node's zlib: enough to compare pixels.
import { inflateSync } from "node:zlib";

const kSignature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

export function DecodePng(file) {
  if (!file.subarray(0, 8).equals(kSignature)) throw new Error("not a PNG");
  let width = 0, height = 0, channels = 0;
  const data = [];
  for (let at = 8; at < file.length;) {
    const length = file.readUInt32BE(at);
    const type = file.toString("latin1", at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], colour = body[9], interlace = body[12];
      channels = { 0: 1, 2: 3, 6: 4 }[colour];
      if (depth !== 8 || !channels || interlace !== 0)
        throw new Error(`PNG kind not handled: depth ${depth}, colour ${colour}, interlace ${interlace}`);
    } else if (type === "IDAT") {
      data.push(body);
    } else if (type === "IEND") {
      break;
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  if (raw.length !== height * (stride + 1)) throw new Error("PNG data of the wrong size");
  const rows = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? out[i - channels] : 0;
      const b = up[i];
      const c = i >= channels ? up[i - channels] : 0;
      let predictor;
      switch (filter) {
        case 0: predictor = 0; break;
        case 1: predictor = a; break;
        case 2: predictor = b; break;
        case 3: predictor = (a + b) >> 1; break;
        case 4: {
          const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
          predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: throw new Error(`PNG row filter ${filter}`);
      }
      out[i] = (line[i] + predictor) & 0xff;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let p = 0; p < width * height; ++p) {
    const s = p * channels;
    rgba[4 * p] = rows[s];
    rgba[4 * p + 1] = rows[s + (channels >= 3 ? 1 : 0)];
    rgba[4 * p + 2] = rows[s + (channels >= 3 ? 2 : 0)];
    rgba[4 * p + 3] = channels === 4 ? rows[s + 3] : 255;
  }
  return { width, height, rgba };
}

// The first differing pixel of two RGBA buffers, for a test's message.
export function FirstDifference(a, b, width) {
  for (let i = 0; i < Math.min(a.length, b.length); ++i)
    if (a[i] !== b[i]) {
      const p = i >> 2;
      const rgba = (x) => Array.from(x.subarray(4 * p, 4 * p + 4)).join(",");
      return `pixel (${p % width}, ${Math.floor(p / width)}): page ${rgba(a)}, lab ${rgba(b)}`;
    }
  return `lengths ${a.length} and ${b.length}`;
}
