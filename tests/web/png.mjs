// Just enough PNG reading for screenshots: 8-bit greyscale, RGB, grey+alpha or RGBA, not
// interlaced (what Chromium writes). Pixels come back as RGBA bytes, and a few measures of a
// region compare two pictures or tell a drawn screen from a blank one.
import { inflateSync } from 'node:zlib';

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
const CHANNELS = { 0: 1, 2: 3, 4: 2, 6: 4 };

/// Decodes a PNG buffer to { width, height, data } with `data` RGBA, 4 bytes a pixel, rows top
/// first. Throws on anything it does not read (palette, 16-bit, interlaced, damaged).
export function decodePng(buf) {
  if (buf.length < 8 || !buf.subarray(0, 8).equals(SIGNATURE)) throw new Error('not a PNG');
  let pos = 8;
  let header = null;
  const idat = [];
  while (pos + 8 <= buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString('latin1', pos + 4, pos + 8);
    if (pos + 12 + len > buf.length) throw new Error(`PNG chunk ${type} runs past the end`);
    const body = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      header = {
        width: body.readUInt32BE(0),
        height: body.readUInt32BE(4),
        depth: body[8],
        colour: body[9],
        interlace: body[12],
      };
    } else if (type === 'IDAT') {
      idat.push(body);
    } else if (type === 'IEND') {
      break;
    }
    pos += 12 + len;
  }
  if (!header) throw new Error('PNG without a header');
  const { width, height, depth, colour, interlace } = header;
  const channels = CHANNELS[colour];
  if (depth !== 8 || !channels || interlace !== 0) {
    throw new Error(`PNG kind not read here (depth ${depth}, colour type ${colour}, interlace ${interlace})`);
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  if (raw.length < height * (stride + 1)) throw new Error('PNG image data too short');
  const rows = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const prev = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : null;
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? out[i - channels] : 0;
      const b = prev ? prev[i] : 0;
      const c = prev && i >= channels ? prev[i - channels] : 0;
      let v;
      switch (filter) {
        case 0: v = src[i]; break;
        case 1: v = src[i] + a; break;
        case 2: v = src[i] + b; break;
        case 3: v = src[i] + ((a + b) >> 1); break;
        case 4: {
          const p = a + b - c;
          const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
          v = src[i] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
          break;
        }
        default: throw new Error(`PNG row ${y} has an unknown filter ${filter}`);
      }
      out[i] = v & 0xff;
    }
  }
  const data = Buffer.alloc(width * height * 4);
  for (let p = 0; p < width * height; ++p) {
    const s = p * channels;
    const grey = channels <= 2;
    data[p * 4] = rows[s];
    data[p * 4 + 1] = grey ? rows[s] : rows[s + 1];
    data[p * 4 + 2] = grey ? rows[s] : rows[s + 2];
    data[p * 4 + 3] = channels === 4 ? rows[s + 3] : channels === 2 ? rows[s + 1] : 255;
  }
  return { width, height, data };
}

/// A region in fractions of the picture ({x0, y0, x1, y1}, top left origin), clamped, in pixels.
function pixelRegion(img, region = { x0: 0, y0: 0, x1: 1, y1: 1 }) {
  const clamp = (v, n) => Math.max(0, Math.min(n, Math.round(v * n)));
  return {
    x0: clamp(region.x0, img.width),
    y0: clamp(region.y0, img.height),
    x1: clamp(region.x1, img.width),
    y1: clamp(region.y1, img.height),
  };
}

/// Colour statistics of a region: the number of distinct colours (quantised to 5 bits a channel
/// so that dithering does not count) and the share of its pixels that have the most common one.
export function colourStats(img, region) {
  const r = pixelRegion(img, region);
  const counts = new Map();
  let total = 0;
  for (let y = r.y0; y < r.y1; ++y) {
    for (let x = r.x0; x < r.x1; ++x) {
      const i = (y * img.width + x) * 4;
      const key = ((img.data[i] >> 3) << 10) | ((img.data[i + 1] >> 3) << 5) | (img.data[i + 2] >> 3);
      counts.set(key, (counts.get(key) || 0) + 1);
      ++total;
    }
  }
  let top = 0;
  for (const n of counts.values()) top = Math.max(top, n);
  return { distinct: counts.size, topShare: total ? top / total : 1, pixels: total };
}

/// The share of pixels of a region that differ between two pictures of the same size by more
/// than `threshold` in any channel.
export function differingShare(a, b, region, threshold = 24) {
  if (a.width !== b.width || a.height !== b.height) {
    throw new Error(`pictures of different sizes: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  }
  const r = pixelRegion(a, region);
  let diff = 0;
  let total = 0;
  for (let y = r.y0; y < r.y1; ++y) {
    for (let x = r.x0; x < r.x1; ++x) {
      const i = (y * a.width + x) * 4;
      if (
        Math.abs(a.data[i] - b.data[i]) > threshold ||
        Math.abs(a.data[i + 1] - b.data[i + 1]) > threshold ||
        Math.abs(a.data[i + 2] - b.data[i + 2]) > threshold
      ) {
        ++diff;
      }
      ++total;
    }
  }
  return total ? diff / total : 0;
}
