// The screen as drawn: a screenshot's pixels read back cell by cell, to tell
// whether each cell shows ink (a glyph) or only its background, whatever the
// font's shapes at that size.
import zlib from 'node:zlib';

// An 8-bit, non-interlaced PNG (RGB or RGBA, as the browser writes them) as
// { width, height, channels, data } with the filters undone.
export function decodePng(buffer) {
  let offset = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const idat = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('latin1', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colour, , , interlace] = body.subarray(8, 13);
      channels = { 2: 3, 6: 4 }[colour];
      if (depth !== 8 || !channels || interlace !== 0) throw new Error(`unsupported PNG: depth ${depth}, colour ${colour}`);
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const data = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = data.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? data.subarray((y - 1) * stride, y * stride) : null;
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? out[i - channels] : 0;
      const b = up ? up[i] : 0;
      const c = up && i >= channels ? up[i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[i] = v & 255;
    }
  }
  return { width, height, channels, data };
}

const rgb = (hex) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));

// Cells whose pixels disagree with their glyph: a glyph cell must hold a pixel
// at least a quarter of the way from its background to its foreground; a
// blank cell none beyond half of that way, its `cell.edge` pixels at either
// side aside, where a neighbour's antialiasing and the snapping of the
// browser's rectangles to whole pixels reach. In `image` the top-left cell
// starts at (cell.left, cell.top) and its size in pixels is `cell`; only the
// rows wholly inside the image are looked at, and `rows` (a set of row
// numbers) gathers them. `screen` is the buffer as read back (palette
// indices); `skip` lists [row, column] cells to leave out, such as the
// cursor's.
export function inkFaults(image, screen, palette, cell, skip = [], rows = new Set()) {
  const faults = [];
  const cw = cell.width;
  const ch = cell.height;
  const skipped = new Set(skip.map(([r, c]) => `${r},${c}`));
  for (let row = 0; row < 25; ++row) {
    const y0 = Math.round(cell.top + row * ch);
    const y1 = Math.round(cell.top + (row + 1) * ch);
    if (y0 < 0 || y1 > image.height) continue;
    rows.add(row + 1);
    for (let column = 0; column < 80; ++column) {
      if (skipped.has(`${row + 1},${column + 1}`)) continue;
      const c = screen.cells[row][column];
      const bg = rgb(palette[c.bg < 0 ? 0 : c.bg]);
      const fg = rgb(palette[c.fg < 0 ? 7 : c.fg]);
      const contrast = Math.max(...fg.map((v, i) => Math.abs(v - bg[i])));
      const blank = c.glyph === ' ';
      const edge = blank ? cell.edge : 0;
      const x0 = Math.ceil(cell.left + column * cw) + edge;
      const x1 = Math.min(image.width, Math.floor(cell.left + (column + 1) * cw)) - edge;
      let ink = 0;
      for (let y = y0; y < y1; ++y) {
        for (let x = x0; x < x1; ++x) {
          const p = (y * image.width + x) * image.channels;
          const d = Math.max(
            Math.abs(image.data[p] - bg[0]),
            Math.abs(image.data[p + 1] - bg[1]),
            Math.abs(image.data[p + 2] - bg[2]),
          );
          if (d > ink) ink = d;
        }
      }
      if (blank ? ink > contrast / 2 : ink < contrast / 4) {
        faults.push(`row ${row + 1} column ${column + 1} '${c.glyph}': ${blank ? 'ink on a blank' : 'no ink'} (${ink} of ${contrast})`);
      }
    }
  }
  return faults;
}

// Relative luminance and contrast, as the accessibility guidelines define
// them, of rgb() colours.
export function luminance(rgb) {
  const [r, g, b] = rgb.match(/\d+(\.\d+)?/g).slice(0, 3).map((v) => {
    const c = Number(v) / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}
export const contrast = (a, b) => (Math.max(luminance(a), luminance(b)) + 0.05) / (Math.min(luminance(a), luminance(b)) + 0.05);
