// Recorded runs played back: every checkpoint of a replay is a checksum of
// the game's state, so a run that reaches its recorded outcome in the page
// played step for step as on Linux, where the runs were recorded. A copy
// with a checkpoint changed by hand shows that a difference is caught.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pageSession } from './page.mjs';
import { CAMERA_FIXTURE, TOP } from './cases.mjs';

const PAGE = process.env.TREMORANT_PAGE;
const DESKTOP_BUILD = process.env.TREMORANT_DESKTOP_BUILD;

// The replay's text with the checksum of its first checkpoint changed.
function withChangedCheckpoint(text) {
  const changed = text.replace(/^check 79 ([0-9a-f]{8})$/m,
                               (line, sum) => `check 79 ${(parseInt(sum, 16) ^ 1).toString(16).padStart(8, '0')}`);
  assert.notEqual(changed, text, 'the replay has no checkpoint at frame 79');
  return changed;
}

const session = pageSession(PAGE, () => {
  assert.ok(PAGE && DESKTOP_BUILD, 'run by run.sh, which sets TREMORANT_PAGE and TREMORANT_DESKTOP_BUILD');
});

// The desktop build plays the camera fixture as recorded, so the pictures'
// tests compare the page with a run that is still what the game plays.
const fixture = fs.readFileSync(CAMERA_FIXTURE, 'utf8');
for (const { name, text, status } of [
  { name: 'the camera fixture', text: fixture, status: 0 },
  { name: 'the camera fixture with a checkpoint changed', text: withChangedCheckpoint(fixture), status: 3 },
]) {
  test(`the desktop build plays ${name} with status ${status}`, () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tremorant-replay-'));
    try {
      const file = path.join(folder, 'cameras.replay');
      fs.writeFileSync(file, text);
      // spawnSync ends the game if it outlives the timeout.
      const run = spawnSync(path.join(DESKTOP_BUILD, 'tremorant'), ['--replay', file, '--fast', '--mute'],
                            { env: { ...process.env, ALSOFT_DRIVERS: 'null' }, encoding: 'utf8',
                              timeout: 120000, killSignal: 'SIGKILL' });
      assert.equal(run.error, undefined);
      assert.equal(run.status, status, `status ${run.status}; its error stream:\n${run.stderr}`);
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  });
}

for (let stage = 1; stage <= 9; stage++) {
  test(`the page plays data/solution${stage}.replay to its recorded outcome`, async () => {
    const game = await session.open(`?replay=solution${stage}&fast&mute`);
    try {
      assert.deepEqual(await game.exit(120000),
                       { status: 0, text: `The replay solution${stage}.replay reached its recorded outcome.` });
    } finally {
      await game.close();
    }
  });
}

// A file picked on the page (its "Watch a file…" input) is played as
// recorded, and a checkpoint changed by hand ends it with status 3.
const solution = fs.readFileSync(path.join(TOP, 'data/solution1.replay'), 'utf8');
for (const { name, text, status, ending } of [
  { name: 'solution1-copy.replay', text: solution, status: 0, ending: 'reached its recorded outcome.' },
  { name: 'solution1-changed.replay', text: withChangedCheckpoint(solution), status: 3,
    ending: 'did not play as recorded.' },
]) {
  test(`a picked ${name} ends with status ${status}`, async () => {
    const game = await session.open('?mute');
    try {
      await game.line(/CONTROLES/);
      await game.page.setInputFiles('#picker', { name, mimeType: 'text/plain', buffer: Buffer.from(text) });
      assert.deepEqual(await game.exit(120000), { status, text: `The replay ${name} ${ending}` });
      assert.equal(await game.page.evaluate(() => location.search), `?replay=${name}&picked`);
      if (status === 3) {
        assert.ok(game.lines.includes(`tremorant: /picked/${name}: stage 1 diverged at the checkpoint of frame 79`),
                  game.lines.slice(-5).join('\n'));
      }
    } finally {
      await game.close();
    }
  });
}
