// The touch controls on a phone's screen (Chromium's touch emulation, held
// upright and sideways), with fingers put down, moved and lifted through the
// DevTools protocol as the browser's own touch input: the controls show,
// the pad and OK work the menu, and in play the walk, the turns, run and the
// crack do what their keys do. A run played by taps holds the same keys,
// frame for frame, as the same run played by keys; a computer's page
// without touch shows no control.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession, canvasPicture } from './page.mjs';
import { compare } from './pictures.mjs';
import { STAGE_STARTED } from './cases.mjs';

const PAGE = process.env.TREMORANT_PAGE;
const session = pageSession(PAGE, () => {
  assert.ok(PAGE, 'run by run.sh, which sets TREMORANT_PAGE');
});

const PHONES = [
  { name: 'upright', width: 412, height: 915, touch: true },
  { name: 'sideways', width: 915, height: 412, touch: true },
];

// The bits of a recording's keys (replay.h's heldKeys).
const UP = 1, RUN = 1 << 4;

// Fingers on the page's touch screen, each put down on a control, moved and
// lifted on its own while the others stay.
async function touchScreen(page) {
  const cdp = await page.context().newCDPSession(page);
  const down = new Map();
  const send = (type) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: [...down.values()] });
  const centre = async (control) => {
    const box = await page.locator(`#touch [data-control=${control}]`).boundingBox();
    assert.ok(box, `the ${control} control is not shown`);
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  };
  return {
    async put(id, control) {
      down.set(id, { id, ...await centre(control) });
      await send('touchStart');
    },
    async slideTo(id, x, y) {
      down.set(id, { id, x, y });
      await send('touchMove');
    },
    // A touchEnd names the fingers lifted; the others stay down.
    async lift(id) {
      const finger = down.get(id);
      down.delete(id);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [finger] });
    },
  };
}

const heldKeys = (page) => page.evaluate(() => Module._touchHeldKeys());

async function framesRun(game) {
  return game.page.evaluate(() => Module.framesRun);
}

// Runs count more frames; returns the picture the last one left.
async function pictureAfter(game, count) {
  await game.runTo(await framesRun(game) + count);
  return canvasPicture(game.page);
}

// A finger on the control for frames frames.
async function tap(game, fingers, control, frames = 3) {
  await fingers.put(9, control);
  await game.runTo(await framesRun(game) + frames);
  await fingers.lift(9);
}

// The minimap: the bottom left fifth of the picture.
function minimap(picture) {
  const width = Math.floor(picture.width / 5), height = Math.floor(picture.height / 5);
  const data = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; y++) {
    const row = (picture.height - height + y) * picture.width * 4;
    picture.data.copy(data, y * width * 4, row, row + width * 4);
  }
  return { width, height, data };
}

for (const phone of PHONES) {
  test(`held ${phone.name}, the controls work the menu and play stage 1`, async (t) => {
    const game = await session.open('?mute', { holdAtFrame: 2, screen: phone });
    try {
      const { page } = game;
      await game.line(/CONTROLES/);
      await game.frames(2);
      await page.touchscreen.tap(phone.width / 2, 10);
      assert.ok(await page.locator('#touch').isVisible(), 'no controls after the first touch');
      const fingers = await touchScreen(page);

      // The pad moves the menu's highlight down and back; OK picks PLAY.
      const menu = await canvasPicture(page);
      await tap(game, fingers, 'down');
      const moved = await pictureAfter(game, 2);
      assert.ok(compare(moved, menu).differing > 0, 'the highlight did not move down');
      await tap(game, fingers, 'up');
      assert.equal(compare(await pictureAfter(game, 2), menu, 0).differing, 0, 'the highlight did not come back');
      assert.ok(!game.lines.some((line) => STAGE_STARTED.test(line)), 'a stage started before OK');
      await tap(game, fingers, 'ok');
      await game.line(STAGE_STARTED, 20000);

      // A tap on a turn turns the view a quarter; the other turns it back.
      const beforeTurn = await pictureAfter(game, 5);
      await tap(game, fingers, 'left');
      const turned = compare(await pictureAfter(game, 30), beforeTurn).share;
      await tap(game, fingers, 'right');
      const back = compare(await pictureAfter(game, 30), beforeTurn).share;
      t.diagnostic(`a turn changes ${(100 * turned).toFixed(1)}% of the view, turning back leaves ` +
                   `${(100 * back).toFixed(1)}% changed`);
      assert.ok(turned > 0.3, 'the turn did not turn the view');
      assert.ok(back < turned / 3, 'the turn back did not turn the view back');

      // Walk and run held by two fingers: the plum runs to the hole two
      // cells ahead, its marker moving on the minimap; the crack there
      // closes a field, which sinks.
      const standing = await pictureAfter(game, 5);
      const stillMap = compare(minimap(await pictureAfter(game, 40)), minimap(standing)).share;
      const beforeRun = await canvasPicture(page);
      await fingers.put(1, 'up');
      await fingers.put(2, 'run');
      await game.runTo(await framesRun(game) + 2);
      assert.equal(await heldKeys(page), UP | RUN, 'walk and run are not held together');
      const running = await pictureAfter(game, 78);
      await fingers.lift(2);
      await fingers.lift(1);
      await game.runTo(await framesRun(game) + 1);
      assert.equal(await heldKeys(page), 0, 'a key stays held after the fingers left');
      const runMap = compare(minimap(running), minimap(beforeRun)).share;
      const runView = compare(running, beforeRun).share;
      t.diagnostic(`minimap: ${(100 * stillMap).toFixed(2)}% changes in 40 frames standing, ` +
                   `${(100 * runMap).toFixed(2)}% in 80 running; the view ${(100 * runView).toFixed(1)}%`);
      assert.ok(runView > 0.15, 'walk held did not move the view');
      assert.ok(runMap > 2 * stillMap, 'the marker did not move on the minimap');

      const beforeCrack = await canvasPicture(page);
      const uncracked = compare(minimap(await pictureAfter(game, 60)), minimap(beforeCrack)).share;
      await tap(game, fingers, 'crack', 2);
      const afterCrack = await pictureAfter(game, 60);
      const cracked = compare(minimap(afterCrack), minimap(beforeCrack)).share;
      t.diagnostic(`minimap: ${(100 * uncracked).toFixed(2)}% changes in 60 frames without the crack, ` +
                   `${(100 * cracked).toFixed(2)}% with it`);
      assert.ok(cracked > 2 * uncracked + 0.01, 'the crack did not change the island');

      // A finger that slides off a control lets it go; one lifted from the
      // screen or lost with the page's focus leaves nothing held.
      await fingers.put(3, 'run');
      await game.runTo(await framesRun(game) + 1);
      assert.equal(await heldKeys(page), RUN);
      await fingers.slideTo(3, 1, 1);
      await game.runTo(await framesRun(game) + 1);
      assert.equal(await heldKeys(page), 0, 'run stays held with the finger slid off it');
      await fingers.lift(3);
      await fingers.put(4, 'up');
      await page.evaluate(() => window.dispatchEvent(new Event('blur')));
      await game.runTo(await framesRun(game) + 1);
      assert.equal(await heldKeys(page), 0, 'walk stays held after the page lost the focus');
      assert.ok(!(await page.locator('#touch [data-control=up]').getAttribute('class') || '').includes('held'));
      await fingers.lift(4);
    } finally {
      await game.close();
    }
  });
}

// The run, by frame: what each way of playing does at that frame.
const SCRIPT = [
  [5, 'down', 'Enter', 'ok'], [8, 'up', 'Enter', 'ok'],
  [40, 'down', 'w', 'up'], [52, 'down', 'r', 'run'], [70, 'up', 'r', 'run'],
  [75, 'down', 'a', 'left'], [78, 'up', 'a', 'left'], [90, 'down', ' ', 'crack'], [92, 'up', ' ', 'crack'],
  [95, 'down', 'v', 'camera'], [97, 'up', 'v', 'camera'], [100, 'up', 'w', 'up'],
];
const LAST_FRAME = 110;

// Plays SCRIPT by keys or by fingers; returns the held keys after each frame.
async function playScript(by) {
  const game = await session.open('?mute', { holdAtFrame: 2, screen: PHONES[0] });
  try {
    const { page } = game;
    await game.line(/CONTROLES/);
    await game.frames(2);
    await page.touchscreen.tap(PHONES[0].width / 2, 10);
    const fingers = await touchScreen(page);
    const fingerOf = new Map();
    const held = [];
    for (let frame = 3; frame <= LAST_FRAME; frame++) {
      for (const [at, how, key, control] of SCRIPT.filter(([at]) => at === frame)) {
        if (by === 'keys') await page.keyboard[how](key);
        else if (how === 'down') await fingers.put(fingerOf.set(control, fingerOf.size + 1).get(control), control);
        else await fingers.lift(fingerOf.get(control));
      }
      await game.runTo(frame);
      held.push(await heldKeys(page));
    }
    assert.equal(game.lines.filter((line) => STAGE_STARTED.test(line)).length, 1, `the stage did not start by ${by}`);
    return held;
  } finally {
    await game.close();
  }
}

test('a run played by taps holds the same keys, frame by frame, as by keys', async () => {
  const byKeys = await playScript('keys');
  const byTaps = await playScript('taps');
  assert.ok(new Set(byKeys).size >= 4, `the run held too few different keys: ${[...new Set(byKeys)]}`);
  assert.deepEqual(byTaps, byKeys);
});

test("a computer's page without touch shows no control, and the first touch shows them", async () => {
  const game = await session.open('?mute', { holdAtFrame: 2 });
  try {
    const { page } = game;
    await game.line(/CONTROLES/);
    await game.frames(2);
    assert.ok(await page.locator('#touch').isHidden(), 'the controls show on a computer');
    const canvas = await page.locator('#canvas').boundingBox();
    await page.mouse.click(canvas.x + 10, canvas.y + 10);
    assert.ok(await page.locator('#touch').isHidden(), 'a click showed the controls');
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: canvas.x + 10, y: canvas.y + 10 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await page.locator('#touch').waitFor({ state: 'visible', timeout: 5000 });
  } finally {
    await game.close();
  }
});
