// Races by link in the page. A player's own stage, opened by the editor's
// link, is won by real key events; the win is kept in the browser's storage
// and is there, as the stage's ghost, when the page is loaded again; its
// "Share this run" link, opened in a new page, races the run: its time is
// shown once the game has played it through, the stage starts with its
// ghost, and "Watch this run" plays it to its win. Forged links (a run of
// another stage, a run that does not win, damaged links) get one message
// each, and the game plays on without a ghost. A browser that keeps nothing
// gets one line, and the game plays on.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import zlib from 'node:zlib';
import { pageSession, canvasPicture } from './page.mjs';
import { compare } from './pictures.mjs';

const PAGE = process.env.TREMORANT_PAGE;
const session = pageSession(PAGE, () => {
  assert.ok(PAGE, 'run by run.sh, which sets TREMORANT_PAGE');
});

// The plum starts beside the hole mark, facing it, with a box beyond it
// that stops a walk held too long on the mark; fired from it, the crack
// cuts the two upper rows off, with the quince boxed in by boxes on them,
// so that it stays where it is whatever the generator draws: the same keys
// win it in every page. The lines are the bottom of the grid.
const CUT_ISLAND = [
  '~~~~~~~~~~~',
  '~~.#E#...~~',
  '~~..#....~~',
  '~PO#.....~~',
  '~........~~',
  '~........~~',
  '~........~~',
  '~~~~~~~~~~~',
];

function stageFile(island) {
  const rows = Array.from({ length: 20 - island.length }, () => '~'.repeat(20))
    .concat(island.map((line) => line.padEnd(20, '~')));
  return 'tremorant-stage 1\n' + rows.join('\n') + '\n';
}
const STAGE = stageFile(CUT_ISLAND);
// The same island with the quince a cell further right: another stage.
const OTHER_STAGE = stageFile(CUT_ISLAND.map((line) => line.replace('.#E#..', '.#.#E.')));

// As the page's links pack a text (editor.js): raw DEFLATE, URL-safe base64.
const pack = (text) => zlib.deflateRawSync(Buffer.from(text)).toString('base64url');
const unpack = (packed) => zlib.inflateRawSync(Buffer.from(packed, 'base64url')).toString();

const message = (page) => page.locator('#race-message').textContent();

async function messageMatching(page, pattern, timeout = 60000) {
  await page.waitForFunction((source) => new RegExp(source).test(document.getElementById('race-message').textContent),
                             pattern.source, { timeout, polling: 50 });
  return message(page);
}

async function framesRun(game) {
  return game.page.evaluate(() => Module.framesRun);
}

// Holds a key for frames frames of the game.
async function holdKey(game, key, frames) {
  await game.page.keyboard.down(key);
  await game.runTo(await framesRun(game) + frames);
  await game.page.keyboard.up(key);
}

// From the menu, Enter starts the chosen stage: the picture is the
// menu's no more. (The game holds at a frame, where the test runs it on:
// run on without a hold, a page in the background may run its frames
// faster than a player could play them.)
async function startStage(game, from) {
  await game.line(/CONTROLES/, 60000, from);
  await game.frames(2);
  const menu = await canvasPicture(game.page);
  await holdKey(game, 'Enter', 3);
  await game.runTo(await framesRun(game) + 5);
  assert.ok(compare(await canvasPicture(game.page), menu).share > 0.5, 'the stage did not start');
}

const ghostTime = (page) => page.evaluate(() => UTF8ToString(Module._pageGhostTimeToBeat()));
const keptRuns = (page) => page.evaluate(() => FS.readdir('/user/best')
  .filter((name) => name.endsWith('.replay')).map((name) => [name, FS.readFile('/user/best/' + name, { encoding: 'utf8' })]));

// The run won in the first test, shared by the others: {link, run, time}.
let won = null;

test('a stage won by keys is kept in the browser, raced as its ghost after a reload, and shared as a link',
  async () => {
    const game = await session.open('?mute#s=' + pack(STAGE), { holdAtFrame: 2 });
    try {
      const { page } = game;
      await startStage(game, 0);
      assert.equal(await ghostTime(page), '', 'a ghost before any run was kept');
      // Forty frames of walking reach the hole mark; the crack there cuts
      // the quince's rows off.
      await holdKey(game, 'w', 60);
      await holdKey(game, ' ', 3);
      await page.evaluate(() => { Module.holdAtFrame = Infinity; });
      await page.locator('#race-share').waitFor({ state: 'visible', timeout: 60000 });
      assert.match(await message(page), /^You won this island: share this run/);

      await page.locator('#race-share').click();
      await page.locator('#race-link').waitFor({ state: 'visible', timeout: 10000 });
      const link = new URL(await page.locator('#race-link').inputValue());
      const parts = new URLSearchParams(link.hash.slice(1));
      assert.deepEqual([...parts.keys()], ['s', 'r'], 'a run of an own stage carries its stage');
      assert.equal(unpack(parts.get('s')), STAGE);
      const run = unpack(parts.get('r'));
      assert.match(run, /^tremorant-replay 4\n/);
      assert.match(run, /^end \d+ won /m);

      // The win is kept, the one run shared, and synced out to the browser.
      await page.waitForFunction(() => !Module.userFolderSyncing, null, { timeout: 10000, polling: 50 });
      const kept = await keptRuns(page);
      assert.equal(kept.length, 1, `kept: ${kept.map(([name]) => name)}`);
      assert.match(kept[0][0], /^own-[0-9a-f]{16}\.replay$/);
      assert.equal(kept[0][1], run, 'the shared run is not the one kept');

      // Loaded again, the page has it, and the stage starts with it as its
      // ghost, its time to beat.
      const from = game.lines.length;
      await page.goto(link.origin + link.pathname + '?mute#s=' + pack(STAGE));
      await startStage(game, from);
      assert.deepEqual(await keptRuns(page), kept, 'the kept run is gone after a reload');
      const time = await ghostTime(page);
      assert.match(time, /^\d+\.\d\d$/, 'the kept run is not the ghost');
      won = { link, run, time };
    } finally {
      await game.close();
    }
  });

test('the shared link races the run: its time once played through, the stage with its ghost, and its watch',
  async () => {
    assert.ok(won, 'no run was won');
    const game = await session.open('?mute' + won.link.hash, { holdAtFrame: 2 });
    try {
      const { page } = game;
      const said = await messageMatching(page, /^(A race|This)/);
      assert.equal(said, `A race: this run won this island in ${won.time} s. ` +
                         'PLAY on the menu races its ghost (g shows and hides it).');
      await startStage(game, 0);
      assert.equal(await ghostTime(page), won.time, 'the stage started without the ghost');

      const from = game.lines.length;
      await page.locator('#race-watch').click();
      await page.waitForURL(/[?&]watch\b/);
      await page.waitForFunction(() => window.Module !== undefined, null, { polling: 50 });
      await page.evaluate(() => { Module.holdAtFrame = Infinity; });
      const exit = await game.line(/^tremorant: exit status (\d+): (.*)$/, 120000, from);
      assert.deepEqual([exit[1], exit[2]], ['0', 'The replay race.replay reached its recorded outcome.']);
    } finally {
      await game.close();
    }
  });

test('a forged race link gets one message, and the game plays on without a ghost', async (t) => {
  assert.ok(won, 'no run was won');
  const packedRun = new URLSearchParams(won.link.hash.slice(1)).get('r');
  // The crack taken out of the run: it claims a win that its keys no
  // longer make.
  const uncracked = won.run.replace(/^keys (\d+) (\S*_\S*)$/m,
                                    (line, frame, keys) => `keys ${frame} ${keys.replace('_', '') || '-'}`);
  assert.notEqual(uncracked, won.run, 'the run has no crack to take out');
  const FORGED = [
    { name: 'a run of another stage', hash: '#s=' + pack(OTHER_STAGE) + '&r=' + packedRun,
      says: /^This link's run is refused: a run of another stage[^.]*\. The game plays on without a ghost\.$/ },
    { name: 'a run that does not win', hash: '#s=' + pack(STAGE) + '&r=' + pack(uncracked),
      says: /^This link's run is refused: .+\. The game plays on without a ghost\.$/ },
    { name: 'bad base64', hash: '#r=ab*cd',
      says: /^This race link is damaged: its run cannot be unpacked \(it holds characters/ },
    { name: 'bad deflate', hash: '#r=' + Buffer.from('no deflate stream').toString('base64url'),
      says: /^This race link is damaged: its run cannot be unpacked/ },
    { name: 'too long', hash: '#r=' + 'A'.repeat(70000),
      says: /^This race link is damaged: it is longer than any link of this page/ },
  ];
  for (const forged of FORGED) {
    const game = await session.open('?mute' + forged.hash);
    try {
      const { page } = game;
      const said = await messageMatching(page, /^(A race|This)/);
      t.diagnostic(`${forged.name}: ${said}`);
      assert.match(said, forged.says, forged.name);
      // One message: a link without a stage is no stage editor's link.
      if (!forged.hash.includes('s='))
        assert.doesNotMatch(await page.locator('#editor-message').textContent(), /damaged/, forged.name);
      await game.line(/CONTROLES/);
      await game.frames(5);
      assert.equal(await ghostTime(page), '', `${forged.name}: a ghost`);
      assert.ok(await page.locator('#race-watch').isHidden(), `${forged.name}: a run to watch`);
      assert.ok(!game.lines.some((line) => /racing|page error/.test(line)), `${forged.name}: ${game.lines}`);
    } finally {
      await game.close();
    }
  }
});

test('a browser without IndexedDB gets one line, and the game plays on without keeping', async () => {
  const game = await session.open('?mute', { holdAtFrame: 2, noStorage: true });
  try {
    const { page } = game;
    await startStage(game, 0);
    assert.equal(await page.evaluate(() => Module.userFolderKept), false);
    const said = game.lines.filter((line) => /^tremorant: /.test(line));
    assert.deepEqual(said, ["tremorant: the system names no folder for the player's files; nothing is kept"]);
  } finally {
    await game.close();
  }
});
