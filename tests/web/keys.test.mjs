// The page played with real key events (playwright's keyboard sends them
// through the DevTools protocol, as the browser's own input): Enter on the
// menu starts stage 1, w held walks, Esc ends the game, and the end's Play
// again button brings the menu back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession, canvasPicture } from './page.mjs';
import { compare } from './pictures.mjs';
import { STAGE_STARTED } from './cases.mjs';

const PAGE = process.env.TREMORANT_PAGE;

const session = pageSession(PAGE, () => {
  assert.ok(PAGE, 'run by run.sh, which sets TREMORANT_PAGE');
});

// Lets count more frames run (Module.holdAtFrame) and returns the picture
// the last of them left.
async function pictureAfter(game, count) {
  const now = await game.page.evaluate(() => Module.framesRun);
  await game.runTo(now + count);
  return canvasPicture(game.page);
}

test('Enter starts stage 1, w held walks, Esc ends the game, Play again shows the menu', async (t) => {
  // Every page of this tab holds at the menu's second frame until the test
  // lets it go on.
  const game = await session.open('', { holdAtFrame: 2 });
  try {
    await game.line(/CONTROLES/);
    await game.frames(2);
    const menu = await canvasPicture(game.page);
    assert.equal(game.lines.filter((line) => STAGE_STARTED.test(line)).length, 0, 'a stage started by itself');

    // A person holds a key for a moment: the game reads the keys once a frame.
    await game.page.keyboard.down('Enter');
    await game.runTo(await game.page.evaluate(() => Module.framesRun) + 5);
    await game.page.keyboard.up('Enter');
    await game.line(STAGE_STARTED, 20000);
    const standing = await pictureAfter(game, 40);
    const stageShare = compare(standing, menu).share;
    t.diagnostic(`stage against menu: ${(100 * stageShare).toFixed(1)}% of the pixels differ by more than 16 levels`);
    assert.ok(stageShare > 0.5, 'the picture is still the menu');

    // Standing still the picture hardly changes; walking, the first-person
    // camera moves with the plum.
    const stillShare = compare(await pictureAfter(game, 40), standing).share;
    const beforeWalk = await canvasPicture(game.page);
    await game.page.keyboard.down('w');
    const walking = await pictureAfter(game, 40);
    await game.page.keyboard.up('w');
    const walkShare = compare(walking, beforeWalk).share;
    t.diagnostic(`40 frames standing: ${(100 * stillShare).toFixed(1)}% of the pixels change; ` +
                 `40 frames walking: ${(100 * walkShare).toFixed(1)}%`);
    assert.ok(stillShare < 0.05, 'the picture changes without a key held');
    assert.ok(walkShare > 0.15, 'w held did not move the view');

    // Esc acts when it is let go; the runtime ends with status 0.
    await game.page.evaluate(() => { Module.holdAtFrame = undefined; });
    await game.page.keyboard.press('Escape');
    const end = await game.exit(20000);
    assert.deepEqual(end, { status: 0, text: 'The game has ended.' });
    assert.equal(await game.page.title(), 'TREMORANT II: The game has ended.');
    assert.equal(await game.page.locator('#status').textContent(), 'The game has ended.');
    assert.ok(await game.page.locator('#cover').isVisible(), 'the end is not shown over the picture');
    assert.ok(await game.page.locator('#again').isVisible(), 'there is no Play again button');

    const seen = game.lines.length;
    await game.page.locator('#again').click();
    await game.line(/CONTROLES/, 60000, seen);
    await game.frames(2);
    assert.ok(await game.page.locator('#cover').isHidden(), 'the cover stays over the new game');
    assert.equal(await game.page.evaluate(() => location.search), '');
    assert.equal(compare(await canvasPicture(game.page), menu, 0).differing, 0, 'the menu is not back');
  } finally {
    await game.close();
  }
});
