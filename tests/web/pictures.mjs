// Pictures as pngjs gives them ({width, height, data}, four bytes a pixel,
// top row first): reading, comparing and the pictures kept for diagnosis.
import fs from 'node:fs';
import path from 'node:path';
import { PNG } from 'pngjs';

export function readPicture(file) {
  return PNG.sync.read(fs.readFileSync(file));
}

export function writePicture(file, picture) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, PNG.sync.write(picture, { colorType: 6 }));
}

// A pixel's largest difference over red, green and blue.
function channelDifference(a, b, i) {
  return Math.max(Math.abs(a.data[i] - b.data[i]), Math.abs(a.data[i + 1] - b.data[i + 1]),
                  Math.abs(a.data[i + 2] - b.data[i + 2]));
}

// How two pictures of one size differ: the pixels that differ at all, those
// whose largest channel difference exceeds threshold, the share of the
// latter, and the box {left, top, right, bottom} around every differing pixel.
export function compare(a, b, threshold = 16) {
  if (a.width !== b.width || a.height !== b.height)
    throw new Error(`the pictures' sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  let differing = 0, beyond = 0;
  const box = { left: Infinity, top: Infinity, right: -1, bottom: -1 };
  for (let y = 0; y < a.height; y++) {
    for (let x = 0; x < a.width; x++) {
      const d = channelDifference(a, b, (y * a.width + x) * 4);
      if (d === 0) continue;
      differing++;
      if (d > threshold) beyond++;
      box.left = Math.min(box.left, x); box.right = Math.max(box.right, x);
      box.top = Math.min(box.top, y); box.bottom = Math.max(box.bottom, y);
    }
  }
  return { differing, beyond, share: beyond / (a.width * a.height), box: differing ? box : null };
}

// A picture of where a and b differ: black where they are equal, dark red
// where they differ by up to threshold, white beyond it.
export function differencePicture(a, b, threshold = 16) {
  const out = new PNG({ width: a.width, height: a.height });
  for (let i = 0; i < a.data.length; i += 4) {
    const d = channelDifference(a, b, i);
    const colour = d === 0 ? [0, 0, 0] : d <= threshold ? [128, 0, 0] : [255, 255, 255];
    out.data.set([...colour, 255], i);
  }
  return out;
}

// Keeps both pictures and their difference in folder, as NAME-page.png,
// NAME-desktop.png and NAME-difference.png; returns the folder.
export function keepForDiagnosis(folder, name, page, desktop, threshold = 16) {
  writePicture(path.join(folder, `${name}-page.png`), page);
  writePicture(path.join(folder, `${name}-desktop.png`), desktop);
  writePicture(path.join(folder, `${name}-difference.png`), differencePicture(page, desktop, threshold));
  return folder;
}

// The mean of the absolute differences of every pixel's red, green and
// blue, in levels.
export function meanDifference(a, b) {
  let sum = 0;
  for (let i = 0; i < a.data.length; i += 4)
    sum += Math.abs(a.data[i] - b.data[i]) + Math.abs(a.data[i + 1] - b.data[i + 1]) +
           Math.abs(a.data[i + 2] - b.data[i + 2]);
  return sum / (a.width * a.height * 3);
}
