// The page's pictures against the desktop build's, drawn by the game's own
// view code under Mesa (desktop_pictures, which run.sh ran into the folder
// TREMORANT_DESKTOP_PICTURES: menu/ and cameras/). On a failure both
// pictures and their difference are kept in TREMORANT_PICTURES_OUT
// (TREMORANT_KEEP_PICTURES=1 keeps them always).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { pageSession, canvasPicture } from './page.mjs';
import { readPicture, compare, keepForDiagnosis, meanDifference } from './pictures.mjs';
import { MENU_FRAME, CAMERA_FIXTURE, CAMERA_PICTURES } from './cases.mjs';

const PAGE = process.env.TREMORANT_PAGE;
const DESKTOP = process.env.TREMORANT_DESKTOP_PICTURES;
const OUT = process.env.TREMORANT_PICTURES_OUT;
const KEEP = Boolean(process.env.TREMORANT_KEEP_PICTURES);

const session = pageSession(PAGE, () => {
  assert.ok(PAGE && DESKTOP && OUT, 'run by run.sh, which sets TREMORANT_PAGE, TREMORANT_DESKTOP_PICTURES ' +
            'and TREMORANT_PICTURES_OUT');
});

function desktopPicture(folder, frame) {
  const file = path.join(DESKTOP, folder, `frame-${frame}.png`);
  assert.ok(fs.existsSync(file), `${file}: desktop_pictures drew no picture of frame ${frame}`);
  return readPicture(file);
}

// The page's picture of frame, held there.
async function pagePicture(query, frame, options = {}) {
  const game = await session.open(query, { ...options, holdAtFrame: frame });
  try {
    assert.equal(await game.frames(frame), frame);
    return await canvasPicture(game.page);
  } finally {
    await game.close();
  }
}

test('the menu is drawn as on the desktop, every pixel', async (t) => {
  const desktop = desktopPicture('menu', MENU_FRAME);
  const page = await pagePicture('', MENU_FRAME);
  const result = compare(page, desktop, 0);
  t.diagnostic(`menu: ${result.differing} of ${page.width * page.height} pixels differ` +
               (result.box ? ` (box ${JSON.stringify(result.box)})` : ''));
  if (result.differing || KEEP)
    keepForDiagnosis(OUT, 'menu', page, desktop, 0);
  assert.equal(result.differing, 0, `the menu differs; both pictures and their difference are in ${OUT}`);
});

const fixture = { name: path.basename(CAMERA_FIXTURE), text: fs.readFileSync(CAMERA_FIXTURE, 'utf8') };
for (const { name, frame, bound } of CAMERA_PICTURES) {
  test(`stage 1, ${name} (frame ${frame}), matches the desktop within ${bound}%`, async (t) => {
    const desktop = desktopPicture('cameras', frame);
    const page = await pagePicture(`?replay=${fixture.name}&picked&fast&mute`, frame, { picked: fixture });
    const result = compare(page, desktop);
    const percent = 100 * result.share;
    // Mean differences from the desktop's pictures of every frame: the
    // page's picture must be by far the nearest to its own frame's, the
    // same camera at the same moment, whatever the lighting changes.
    const distances = CAMERA_PICTURES.map((other) => ({
      name: other.name, mean: meanDifference(page, other.frame === frame ? desktop : desktopPicture('cameras', other.frame)),
    }));
    const own = distances.find((d) => d.name === name).mean;
    const nearestOther = Math.min(...distances.filter((d) => d.name !== name).map((d) => d.mean));
    t.diagnostic(`${name}: ${percent.toFixed(3)}% of the pixels differ by more than 16 levels ` +
                 `(${result.beyond} pixels; ${result.differing} differ at all), bound ${bound}%; mean ` +
                 `difference ${own.toFixed(1)} levels, ${nearestOther.toFixed(1)} from the nearest other frame`);
    if (KEEP || percent > bound || own >= 0.75 * nearestOther)
      keepForDiagnosis(OUT, name, page, desktop);
    assert.ok(percent <= bound, `${name}: ${percent.toFixed(3)}% > ${bound}%; both pictures and their ` +
              `difference are in ${OUT}`);
    assert.ok(own < 0.75 * nearestOther, `${name}: the page's picture is about as near to another frame's ` +
              `(${JSON.stringify(distances)}); both pictures and their difference are in ${OUT}`);
  });
}
