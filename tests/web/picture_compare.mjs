// Two frames of the game held against each other, computed inside a browser page (which
// decodes PNGs): each frame is cut into the same grid of blocks, proportionally, so two
// pictures of one scene at slightly different sizes or with other edge smoothing still
// agree block by block, while a black, blank, shifted or wrongly scaled world does not.

/// Blocks across and down a portrait frame (a landscape one swaps them).
export const GRID = [18, 32];
/// Mean colours closer than this (RGB distance, 0-255 per channel) count as the same.
export const BLOCK_TOLERANCE = 28;

/// Compares PNG `actual` with PNG `expected` in `page`; resolves to
/// { width, height, expectedWidth, expectedHeight, matching, dark, colours }: the share
/// of blocks whose mean colours agree, the share of near-black pixels of `actual` and
/// how many distinct coarse colours cover at least 0.2 % of it each.
export async function comparePictures(page, actual, expected) {
  return page.evaluate(async (a64, e64, grid, tolerance) => {
    const decode = async (b64) => {
      const blob = await (await fetch('data:image/png;base64,' + b64)).blob();
      const bitmap = await createImageBitmap(blob);
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const g = canvas.getContext('2d');
      g.drawImage(bitmap, 0, 0);
      return g.getImageData(0, 0, bitmap.width, bitmap.height);
    };
    const [a, e] = [await decode(a64), await decode(e64)];
    const [cols, rows] = a.width > a.height ? [grid[1], grid[0]] : grid;
    const means = (image) => {
      const out = new Float64Array(cols * rows * 3);
      for (let by = 0; by < rows; by++) {
        const y0 = Math.floor(by * image.height / rows), y1 = Math.floor((by + 1) * image.height / rows);
        for (let bx = 0; bx < cols; bx++) {
          const x0 = Math.floor(bx * image.width / cols), x1 = Math.floor((bx + 1) * image.width / cols);
          let r = 0, g = 0, b = 0, n = 0;
          for (let y = y0; y < y1; y++) {
            for (let x = x0; x < x1; x++) {
              const i = (y * image.width + x) * 4;
              r += image.data[i]; g += image.data[i + 1]; b += image.data[i + 2]; n += 1;
            }
          }
          const k = (by * cols + bx) * 3;
          out[k] = r / Math.max(n, 1); out[k + 1] = g / Math.max(n, 1); out[k + 2] = b / Math.max(n, 1);
        }
      }
      return out;
    };
    const [ma, me] = [means(a), means(e)];
    let matching = 0;
    for (let k = 0; k < ma.length; k += 3) {
      const d = Math.hypot(ma[k] - me[k], ma[k + 1] - me[k + 1], ma[k + 2] - me[k + 2]);
      if (d <= tolerance) matching += 1;
    }
    let dark = 0;
    const bins = new Map();
    const pixels = a.width * a.height;
    for (let i = 0; i < a.data.length; i += 4) {
      const r = a.data[i], g = a.data[i + 1], b = a.data[i + 2];
      if (r < 16 && g < 16 && b < 16) dark += 1;
      const bin = (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4);
      bins.set(bin, (bins.get(bin) || 0) + 1);
    }
    const colours = [...bins.values()].filter((n) => n >= pixels * 0.002).length;
    return {
      width: a.width, height: a.height, expectedWidth: e.width, expectedHeight: e.height,
      matching: matching / (cols * rows), dark: dark / pixels, colours,
    };
  }, Buffer.from(actual).toString('base64'), Buffer.from(expected).toString('base64'), GRID, BLOCK_TOLERANCE);
}
