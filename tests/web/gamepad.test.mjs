// A pad through the browser's Gamepad API: the page's script answers
// navigator.getGamepads with one standard-mapped pad (page.mjs), which the
// game reads every frame as it reads a real one. Its south button on the
// menu starts the stage, as Enter does.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './page.mjs';
import { STAGE_STARTED } from './cases.mjs';

const PAGE = process.env.TREMORANT_PAGE;

const session = pageSession(PAGE, () => {
  assert.ok(PAGE, 'run by run.sh, which sets TREMORANT_PAGE');
});

test("the pad's south button on the menu starts stage 1", async () => {
  const game = await session.open('?mute', { holdAtFrame: 1, gamepad: true });
  try {
    await game.line(/CONTROLES/);
    await game.frames(1);
    // The pad is there but nothing is pressed: the menu stays.
    await game.runTo(40);
    assert.ok(await game.page.evaluate(() => navigator.getGamepads()[0].connected));
    assert.ok(!game.lines.some((line) => STAGE_STARTED.test(line)), 'the stage started with no button pressed');

    await game.page.evaluate(() => { window.testPadSouth = true; });
    await game.runTo(45);
    await game.page.evaluate(() => { window.testPadSouth = false; });
    await game.line(STAGE_STARTED, 20000);
    await game.runTo(50);
    assert.equal(game.lines.filter((line) => STAGE_STARTED.test(line)).length, 1);
  } finally {
    await game.close();
  }
});
