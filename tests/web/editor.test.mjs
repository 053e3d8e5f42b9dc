// The stage editor beside the picture: a stage drawn by clicks, or by a
// finger on a phone, shows the game's check of what is wrong at its cell
// while it is broken, and nothing once mended; it is proven by the game's
// autoplayer in a worker; its shared link, opened in a new page, plays the
// proof to status 0. Titles and authors in any script travel with the
// stage, within the game's bound of characters. A damaged link gets its
// message, and the page goes on: the game starts, the editor draws.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageSession } from './page.mjs';

const PAGE = process.env.TREMORANT_PAGE;
const session = pageSession(PAGE, () => {
  assert.ok(PAGE, 'run by run.sh, which sets TREMORANT_PAGE');
});

const message = (page) => page.locator('#editor-message').textContent();

// Waits until the editor's message matches pattern; returns it.
async function messageMatching(page, pattern, timeout = 60000) {
  await page.waitForFunction((source) => new RegExp(source).test(document.getElementById('editor-message').textContent),
                             pattern.source, { timeout, polling: 50 });
  return message(page);
}

function cell(page, line, column) {
  return page.locator(`#editor-grid .cell[data-line="${line}"][data-column="${column}"]`);
}

async function paint(page, symbol, line, column) {
  await page.locator(`#editor-palette button[data-cell="${symbol}"]`).click();
  await cell(page, line, column).click();
}

async function centre(page, line, column) {
  const box = await cell(page, line, column).boundingBox();
  return [box.x + box.width / 2, box.y + box.height / 2];
}

// Paints a straight run of cells in one drag, from one cell to another.
async function drag(page, symbol, [line1, column1], [line2, column2]) {
  await page.locator(`#editor-palette button[data-cell="${symbol}"]`).click();
  const [x1, y1] = await centre(page, line1, column1);
  const [x2, y2] = await centre(page, line2, column2);
  await page.mouse.move(x1, y1);
  await page.mouse.down();
  await page.mouse.move(x2, y2, { steps: 4 * (Math.abs(line2 - line1) + Math.abs(column2 - column1)) });
  await page.mouse.up();
}

// Clicks "Share a link" and returns the link it shows.
async function share(page) {
  const before = await page.locator('#editor-link').inputValue();
  await page.locator('#editor-share').click();
  await page.waitForFunction((old) => {
    const value = document.getElementById('editor-link').value;
    return value !== '' && value !== old;
  }, before, { timeout: 10000, polling: 50 });
  return page.locator('#editor-link').inputValue();
}

// The text of a stage file packed as the page's links pack it.
async function packed(page, text) {
  return page.evaluate(async (stage) => {
    const stream = new Blob([stage]).stream().pipeThrough(new CompressionStream('deflate-raw'));
    const bytes = new Uint8Array(await new Response(stream).arrayBuffer());
    return btoa(String.fromCharCode(...bytes)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }, text);
}

// Starts the player's own stage from the menu by Enter and ends the game
// with Esc. The stage's progress line ends only with the console's next
// line, which a stage left to play writes when its timer runs out: the end
// writes it at once.
async function startOwnStageThenEnd(game, from = 0) {
  const { page } = game;
  await page.keyboard.down('Enter');
  await game.frames(await page.evaluate(() => Module.framesRun) + 5);
  await page.keyboard.up('Enter');
  await page.keyboard.press('Escape');
  assert.deepEqual(await game.exit(20000), { status: 0, text: 'The game has ended.' });
  assert.ok(game.lines.slice(from).some((line) => /^YOUR STAGE\.+OK$/.test(line)), 'the stage did not start');
}

async function faultCells(page) {
  return page.locator('#editor-grid .fault').count();
}

test('a stage drawn by clicks is checked as it is drawn, proven, and its link plays the proof', async () => {
  const editor = await session.open('?mute');
  let shared;
  try {
    const { page } = editor;
    // Nothing is checked before the island is first drawn on.
    await messageMatching(page, /^Pick a starting point/);
    assert.equal(await page.locator('#editor-play').isDisabled(), true);
    // The empty island: water around, grass inside, nothing on it.
    await page.selectOption('#editor-start', 'empty');
    assert.match(await messageMatching(page, /no player start/), /^Line 2, column 1: no player start 'P'/);
    assert.equal(await faultCells(page), 1, 'the fault is shown at its cell');
    assert.equal(await page.locator('#editor-note').isVisible(), true);
    assert.equal(await page.locator('#editor-prove').isDisabled(), true, 'a broken stage cannot be proven');

    await paint(page, 'P', 9, 12);
    await messageMatching(page, /no enemy start/);
    await paint(page, 'E', 10, 4);
    await messageMatching(page, /no hole mark 'O'/);
    await paint(page, 'O', 9, 8);
    await messageMatching(page, /can be played/);
    // A wall of water down the middle with a gap of two cells, the hole in
    // the gap: one cut from it splits the island. Closing the gap with water
    // splits it at once, which the checks refuse.
    await drag(page, '~', [2, 8], [8, 8]);
    await drag(page, '~', [11, 8], [17, 8]);
    await paint(page, '~', 10, 8);
    assert.match(await messageMatching(page, /cut off/), /^Line \d+, column \d+: this grass is cut off/);
    assert.equal(await faultCells(page), 1);
    await paint(page, '.', 10, 8);
    assert.match(await messageMatching(page, /can be played/), /^The stage can be played/);
    assert.equal(await faultCells(page), 0, 'a mended stage shows no fault');
    assert.equal(await page.locator('#editor-note').isVisible(), false);

    // Play: the page loads again with the stage, and PLAY on the menu starts it.
    const before = editor.lines.length;
    await page.locator('#editor-play').click();
    await editor.line(/CONTROLES/, 60000, before);
    await messageMatching(page, /can be played/);
    await startOwnStageThenEnd(editor, before);
    assert.equal(await cell(page, 9, 8).getAttribute('data-cell'), 'O', 'the editor keeps the stage');

    await page.locator('#editor-prove').click();
    assert.match(await messageMatching(page, /^(Proven|No win)/, 300000), /^Proven: the autoplayer won the stage/);
    shared = await share(page);
    assert.match(shared, /#s=[A-Za-z0-9_-]+&p=[A-Za-z0-9_-]+$/);
  } finally {
    await editor.close();
  }

  const url = new URL(shared);
  const viewer = await session.open('?fast&mute' + url.hash);
  try {
    const { page } = viewer;
    assert.match(await messageMatching(page, /proven/), /it is proven: it can be won/);
    assert.equal(await cell(page, 9, 8).getAttribute('data-cell'), 'O', 'the link holds the stage as drawn');
    await page.locator('#editor-watch').click();
    assert.deepEqual(await viewer.exit(300000),
                     { status: 0, text: 'The replay proof.replay reached its recorded outcome.' });
  } finally {
    await viewer.close();
  }
});

test('on a phone held upright a finger paints the stage, the checks come as with the mouse, nothing scrolls',
     async () => {
  const editor = await session.open('?mute', { screen: { width: 412, height: 915, touch: true } });
  try {
    const { page } = editor;
    await editor.line(/CONTROLES/);
    const cdp = await page.context().newCDPSession(page);
    // A finger down on one cell, slid to another a cell at a time, lifted.
    const fingerPaint = async (symbol, [line1, column1], [line2, column2] = [line1, column1]) => {
      await page.locator(`#editor-palette button[data-cell="${symbol}"]`).tap();
      await cell(page, line1, column1).scrollIntoViewIfNeeded();
      const scrolled = await page.evaluate(() => window.scrollY);
      const [x1, y1] = await centre(page, line1, column1);
      const [x2, y2] = await centre(page, line2, column2);
      const steps = 4 * (Math.abs(line2 - line1) + Math.abs(column2 - column1));
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ id: 1, x: x1, y: y1 }] });
      for (let step = 1; step <= steps; step++) {
        const point = { id: 1, x: x1 + (x2 - x1) * step / steps, y: y1 + (y2 - y1) * step / steps };
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [point] });
      }
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      assert.equal(await page.evaluate(() => window.scrollY), scrolled, 'painting scrolled the page');
    };
    await page.selectOption('#editor-start', 'empty');
    await messageMatching(page, /no player start/);
    await fingerPaint('P', [9, 12]);
    await messageMatching(page, /no enemy start/);
    await fingerPaint('E', [10, 4]);
    await messageMatching(page, /no hole mark 'O'/);
    await fingerPaint('O', [9, 8]);
    await messageMatching(page, /can be played/);
    await fingerPaint('~', [2, 8], [8, 8]);
    await fingerPaint('~', [11, 8], [17, 8]);
    for (const line of [2, 5, 8, 11, 17])
      assert.equal(await cell(page, line, 8).getAttribute('data-cell'), '~', `line ${line} was not painted`);
    await fingerPaint('~', [10, 8]);
    assert.match(await messageMatching(page, /cut off/), /^Line \d+, column \d+: this grass is cut off/);
    assert.equal(await faultCells(page), 1);
    await fingerPaint('.', [10, 8]);
    await messageMatching(page, /can be played/);
    assert.equal(await faultCells(page), 0, 'a mended stage shows no fault');
  } finally {
    await editor.close();
  }
});

test('a damaged or hand-edited link gets its message and the page stays usable', async () => {
  const cases = [
    { hash: '#s=AAAA*!', pattern: /^This link is damaged: its stage cannot be unpacked/ },
    { hash: '#s=AAAAAA', pattern: /^This link is damaged: its stage cannot be unpacked/ },
    { hash: '#s=' + 'A'.repeat(70000), pattern: /^This link is damaged: it is longer than any link of this page/ },
    { hash: '#x=1', pattern: /^This link is damaged: it holds no stage/ },
  ];
  for (const { hash, pattern } of cases) {
    const game = await session.open('?mute' + hash);
    try {
      const { page } = game;
      assert.match(await messageMatching(page, /^This link/), pattern, hash);
      // The game starts all the same, on its menu.
      await game.line(/CONTROLES/);
      await paint(page, 'P', 9, 12);
      await messageMatching(page, /no enemy start/);
    } finally {
      await game.close();
    }
  }
});

test("a link whose stage breaks a check, or whose proof is another stage's, says so", async () => {
  const editor = await session.open('?mute');
  let brokenLink, proofLink;
  try {
    const { page } = editor;
    await editor.line(/CONTROLES/);
    // Stage 1 as a starting point, proven; then a second quince makes it
    // another stage, whose link carries the first one's proof by hand.
    await page.selectOption('#editor-start', '1');
    await messageMatching(page, /can be played/);
    assert.equal(await page.locator('#editor-title').inputValue(), 'First cut');
    await page.locator('#editor-prove').click();
    await messageMatching(page, /^Proven/, 300000);
    const proven = new URL(await share(page)).hash;
    await paint(page, 'E', 8, 4);
    await messageMatching(page, /can be played. Prove/);
    const other = new URL(await share(page)).hash;
    proofLink = other + '&p=' + new URLSearchParams(proven.slice(1)).get('p');
    await paint(page, 'E', 0, 0);
    await messageMatching(page, /border ring/);
    assert.equal(await page.locator('#editor-share').isDisabled(), true, 'a broken stage is not shared');
    brokenLink = '#s=' + await packed(page, 'tremorant-stage 1\n' + await page.evaluate(() =>
      Array.from(document.querySelectorAll('#editor-grid .cell'))
        .map((cell, n) => cell.dataset.cell + (n % 20 === 19 ? '\n' : '')).join('')));
  } finally {
    await editor.close();
  }
  for (const { hash, pattern } of [
    { hash: brokenLink, pattern: /^This link's stage cannot be played: line 2, column 1: the border ring/ },
    { hash: proofLink, pattern: /^This link's proof is refused: the proof was played on another stage/ },
  ]) {
    const game = await session.open('?mute' + hash);
    try {
      assert.match(await messageMatching(game.page, /^This link/), pattern);
      await game.line(/CONTROLES/);
      assert.equal(await game.page.locator('#editor-watch').isDisabled(), true, 'no proof to watch');
    } finally {
      await game.close();
    }
  }
});

test('a title typed with accents is checked, proven, shared and opened with the same title', async () => {
  const TITLE = 'Ilha do João', AUTHOR = 'Zoë 東京';
  const editor = await session.open('?mute');
  let shared, handWritten;
  try {
    const { page } = editor;
    await editor.line(/CONTROLES/);
    await page.selectOption('#editor-start', '1');
    await messageMatching(page, /can be played/);
    await page.locator('#editor-title').fill('');
    await page.locator('#editor-title').pressSequentially(TITLE);
    await page.locator('#editor-author').fill('');
    await page.locator('#editor-author').pressSequentially(AUTHOR);
    assert.match(await messageMatching(page, /can be played/), /^The stage can be played/);
    assert.equal(await page.locator('#editor-title').inputValue(), TITLE);
    await page.locator('#editor-prove').click();
    assert.match(await messageMatching(page, /^(Proven|No win)/, 300000), /^Proven: the autoplayer won the stage/);
    shared = await share(page);

    // The field keeps the game's bound in characters, where a string's
    // length counts two for each of these: 60 of them are a good title.
    await page.locator('#editor-title').fill('🍑'.repeat(61));
    assert.equal(await page.locator('#editor-title').inputValue(), '🍑'.repeat(60));
    assert.match(await messageMatching(page, /can be played/), /^The stage can be played/);
    // A control character cannot be a title; the check says where it is,
    // counting characters.
    await page.locator('#editor-title').fill('Zoë\u0085');
    assert.match(await messageMatching(page, /control character/), /^Line 2, column 10: the title holds a control character \(U\+0085\)/);

    // A file as a text editor saves it, sent by hand in a link.
    const rows = await page.evaluate(() => Array.from(document.querySelectorAll('#editor-grid .cell'))
      .map((cell, n) => cell.dataset.cell + (n % 20 === 19 ? '  \r\n' : '')).join(''));
    handWritten = '#s=' + await packed(page, 'tremorant-stage 1 \r\n\r\ntitle ' + TITLE + '\t\r\n\r\n' + rows + '\r\n');
  } finally {
    await editor.close();
  }

  const viewer = await session.open('?mute' + new URL(shared).hash);
  try {
    const { page } = viewer;
    assert.match(await messageMatching(page, /proven/), /it is proven: it can be won/);
    assert.equal(await page.locator('#editor-title').inputValue(), TITLE);
    assert.equal(await page.locator('#editor-author').inputValue(), AUTHOR);
    // The game started on the stage from the link.
    await viewer.line(/CONTROLES/);
    await startOwnStageThenEnd(viewer);
  } finally {
    await viewer.close();
  }

  const opened = await session.open('?mute' + handWritten);
  try {
    const { page } = opened;
    assert.match(await messageMatching(page, /can be played/), /^The stage can be played/);
    assert.equal(await page.locator('#editor-title').inputValue(), TITLE);
    assert.equal(await cell(page, 8, 11).getAttribute('data-cell'), 'O', 'the island is drawn from the link');
  } finally {
    await opened.close();
  }
});
