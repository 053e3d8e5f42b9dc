// The page's sound as it comes out of its AudioContext: solution 1 played
// at its normal pace three times (as it is, at half the volume and muted,
// the music off) while a recorder keeps what the context renders, and the
// desktop build's soundcheck finds the stage start, the crack, the
// drowning and the stage clear in the recordings where the replay's frames
// put them, the drowning louder on the left, the half volume at half the
// level and the muted run silent: the checks the desktop's own recordings
// pass (tests/e2e/test_sound.cpp).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pageSession, recordedSound, waveFile } from './page.mjs';
import { TOP } from './cases.mjs';

const PAGE = process.env.TREMORANT_PAGE;
const SOUNDCHECK = process.env.TREMORANT_SOUNDCHECK;

const session = pageSession(PAGE, () => {
  assert.ok(PAGE && SOUNDCHECK, 'run by run.sh, which sets TREMORANT_PAGE and TREMORANT_SOUNDCHECK');
  fs.accessSync(SOUNDCHECK, fs.constants.X_OK);
});

// Plays the page at query to its end and writes what its one AudioContext
// played into wave; returns the samples the recording misses. The
// recording ends where the program ended, as the desktop's does when the
// game closes its device at exit; the page's runtime stays, and what was
// started before the end plays on in it.
async function record(t, query, wave) {
  const game = await session.open(query, { recordSound: true });
  try {
    assert.deepEqual(await game.exit(120000),
                     { status: 0, text: 'The replay solution1.replay reached its recorded outcome.' });
    const recordings = await recordedSound(game.page);
    assert.equal(recordings.length, 1, 'the page made one AudioContext');
    const [sound] = recordings;
    assert.equal(sound.error, null, 'the recorder started');
    assert.ok(sound.exited, 'the recording knows where the program ended');
    assert.equal(sound.usedBeforeReady, false, 'the page played sound before the recorder was ready');
    t.diagnostic(`${query}: ${(sound.left.length / sound.sampleRate).toFixed(2)} s at ${sound.sampleRate} Hz, ` +
                 `${sound.gaps} samples missing between the recorder's blocks`);
    fs.writeFileSync(wave, waveFile(sound));
    return sound.gaps;
  } finally {
    await game.close();
  }
}

// The quince of stage 1 drowns left of the plum, as on the desktop. The
// page's OpenAL pans with WebAudio's equal-power law, which splits a source
// some 27 degrees to the left about 0.85 to 0.52 (measured here: 1.6 times
// louder on the left); OpenAL Soft pans between speakers at 30 degrees
// either side and puts such a source almost wholly on the left (about 3.8
// times on the desktop). A centred splash, or one on the wrong side, still
// fails at 1.4.
const SIDE_RATIO = '1.4';
const RECORDING_TRIES = 3;

test('the page plays solution 1 with each clip in its frame, on its side, at its level', async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tremorant-sound-'));
  try {
    const waves = ['full', 'half', 'mute'].map((name) => path.join(folder, `${name}.wav`));
    // Where the browser's audio thread was starved, the recorder's blocks
    // leave holes of silence, and a clip that fell into one cannot be found
    // where it played (another sound is taken for it). Checks that fail on
    // such recordings are made again on new ones, twice at most; checks
    // that fail on whole recordings fail the test.
    let check;
    for (let attempt = 1; attempt <= RECORDING_TRIES; attempt++) {
      // One after the other: the recordings keep the game's real-time pace
      // only with the machine to themselves.
      const missing = await record(t, '?replay=solution1&music=0', waves[0]) +
                      await record(t, '?replay=solution1&volume=50&music=0', waves[1]) +
                      await record(t, '?replay=solution1&mute', waves[2]);
      check = spawnSync(SOUNDCHECK, [...waves, path.join(TOP, 'data'), path.join(TOP, 'data/solution1.replay'), 'left',
                                     SIDE_RATIO],
                        { encoding: 'utf8', timeout: 120000, killSignal: 'SIGKILL' });
      assert.equal(check.error, undefined);
      // Its report, without what the stage maps print as they load (the
      // last of them without its line's end).
      const report = check.stdout.replace(/MAPA [A-Z]+\.+OK/g, '').split('\n').filter((line) => line);
      for (const line of report) t.diagnostic(line);
      if (check.status === 0 || missing === 0) break;
      t.diagnostic(`the checks failed on recordings missing ${missing} samples: ${check.stderr.trim()}`);
    }
    assert.equal(check.status, 0, `soundcheck: status ${check.status}\n${check.stderr}`);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
