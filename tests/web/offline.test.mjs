// The page as a phone meets it: served gzipped as a static host serves it,
// under a path of its own. The menu's first picture needs at most 1 MB
// over the network and the whole page stays under 5 MB; after one visit the
// page keeps exactly its build's files, and with the network cut it loads,
// plays stage 1 and opens a stage's link.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { openBrowser, serveFolder, openGame } from './page.mjs';
import { STAGE_STARTED } from './cases.mjs';

const PAGE = process.env.TREMORANT_PAGE;
const PREFIX = '/games/tremorant/';
const FIRST_PICTURE_BYTES = 1 << 20;
const PAGE_BYTES = 5 << 20;

// A browser and a gzipping server of a copy of the page (the test may
// change the copy), ended, and the copy removed, on every way out.
async function withServedCopy(body) {
  assert.ok(PAGE, 'run by run.sh, which sets TREMORANT_PAGE');
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tremorant-page-'));
  let server, browser;
  try {
    fs.cpSync(PAGE, folder, { recursive: true });
    server = await serveFolder(folder, { prefix: PREFIX, gzip: true });
    browser = await openBrowser();
    await body({ folder, server, browser, base: `http://127.0.0.1:${server.address().port}${PREFIX}` });
  } finally {
    await browser?.close();
    server?.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

test("the menu's first picture needs at most 1 MB as served, the whole page under 5 MB", async (t) => {
  await withServedCopy(async ({ server, browser, base }) => {
    const game = await openGame(browser, base, '', { holdAtFrame: 1, noteFirstFrame: true });
    try {
      await game.line(/CONTROLES/);
      await game.frames(1);
      const firstFrameAt = await game.page.evaluate(() => window.testFirstFrameAt);
      // Everything the page asked for after it is fetched in the end: the
      // themes and the offline worker's copies.
      await game.page.waitForFunction(() => Module.themesArriving === false, null, { timeout: 60000 });
      const before = server.sent.filter((answer) => answer.at <= firstFrameAt);
      const after = server.sent.filter((answer) => answer.at > firstFrameAt);
      const sum = (answers) => answers.reduce((total, answer) => total + answer.bytes, 0);
      t.diagnostic(`before the first picture: ${sum(before)} bytes in ${before.length} answers ` +
                   `(${before.map((a) => a.path).join(' ')}); after it: ${after.map((a) => a.path).join(' ')}`);
      assert.ok(before.some((answer) => answer.path === '/index.data'), 'the data was not fetched before the picture');
      assert.ok(!before.some((answer) => answer.path.endsWith('.ogg')), 'a theme was fetched before the picture');
      assert.ok(sum(before) <= FIRST_PICTURE_BYTES, `${sum(before)} bytes before the first picture`);
      assert.equal(game.lines.filter((line) => /cannot be fetched/.test(line)).length, 0, 'a theme did not come');
    } finally {
      await game.close();
    }
  });
  const weight = fs.readdirSync(PAGE).reduce((total, name) => total + fs.statSync(path.join(PAGE, name)).size, 0);
  t.diagnostic(`the page's files: ${weight} bytes`);
  assert.ok(weight < PAGE_BYTES, `the page weighs ${weight} bytes`);
});

// The names of the page's kept caches and, for each, its files' bodies.
function keptFiles(page) {
  return page.evaluate(async () => {
    const kept = {};
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      kept[name] = {};
      for (const request of await cache.keys()) {
        const bytes = new Uint8Array(await (await cache.match(request)).arrayBuffer());
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        kept[name][new URL(request.url).pathname] = btoa(text);
      }
    }
    return kept;
  });
}

// The build the folder's worker keeps and its files, as tools/web.sh
// wrote them in.
function workerBuild(folder) {
  const worker = fs.readFileSync(path.join(folder, 'service_worker.js'), 'utf8');
  return {
    worker,
    build: /const BUILD = '([0-9a-f]+)'/.exec(worker)[1],
    files: JSON.parse('[' + /const FILES = \[(.*)\];/.exec(worker)[1] + ']'),
  };
}

// The page's workers, for a failure's message.
function workers(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    if (!registration) return 'none';
    return ['installing', 'waiting', 'active']
      .map((slot) => `${slot} ${registration[slot] ? registration[slot].scriptURL + ' ' + registration[slot].state : '-'}`)
      .join(', ');
  });
}

// Waits until the page's kept files are one build's, that of the folder's
// worker, every file as the folder holds it.
async function waitForKept(page, folder) {
  const { build, files } = workerBuild(folder);
  const deadline = Date.now() + 60000;
  for (;;) {
    const kept = await keptFiles(page);
    const names = Object.keys(kept);
    if (names.length === 1 && names[0].endsWith(' ' + build) && Object.keys(kept[names[0]]).length === files.length) {
      for (const file of files) {
        const body = kept[names[0]][PREFIX + file];
        assert.ok(body !== undefined, `${file} is not kept`);
        assert.ok(Buffer.from(body, 'base64').equals(fs.readFileSync(path.join(folder, file))),
                  `the kept ${file} is not the served one`);
      }
      return build;
    }
    if (Date.now() > deadline) {
      const counts = names.map((name) => `${name} (${Object.keys(kept[name]).length} files)`);
      throw new Error(`the kept files are not build ${build}'s: ${counts.join(', ')}; workers: ${await workers(page)}`);
    }
    await page.waitForTimeout(200);
  }
}

// Makes the folder a new build as tools/web.sh makes one: the page and its
// script change (the page carries marker in a meta element of its own), and
// the worker is renamed for the digest of all the build's files. Returns
// the new build's name.
function makeNewBuild(folder, marker) {
  const { worker, files } = workerBuild(folder);
  const page = path.join(folder, 'index.html');
  fs.writeFileSync(page, fs.readFileSync(page, 'utf8').replace('<head>', `<head><meta name="build-marker" content="${marker}">`));
  fs.appendFileSync(path.join(folder, 'index.js'), `\n// ${marker}\n`);
  const digest = crypto.createHash('sha256');
  for (const file of files) digest.update(fs.readFileSync(path.join(folder, file)));
  const build = digest.digest('hex').slice(0, 16);
  fs.writeFileSync(path.join(folder, 'service_worker.js'), worker.replace(/const BUILD = '[0-9a-f]+'/, `const BUILD = '${build}'`));
  return build;
}

// Opens address in the game's page and waits for its menu.
async function load(game, address) {
  const seen = game.lines.length;
  await game.page.goto(address);
  await game.line(/CONTROLES/, 60000, seen);
  return seen;
}

test('after one visit the page keeps its build whole and, offline, plays and opens a stage link', async () => {
  await withServedCopy(async ({ folder, browser, base }) => {
    const game = await openGame(browser, base, '?mute');
    try {
      const { page } = game;
      await game.line(/CONTROLES/);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
      await waitForKept(page, folder);

      // A stage's link, as the editor shares it.
      await page.selectOption('#editor-start', '1');
      await page.waitForFunction(() => !document.getElementById('editor-share').disabled, null, { timeout: 60000 });
      await page.locator('#editor-share').click();
      await page.waitForFunction(() => document.getElementById('editor-link').value !== '', null, { timeout: 10000 });
      const link = await page.locator('#editor-link').inputValue();

      await page.context().setOffline(true);
      const seen = await load(game, base + '?mute');
      assert.match(await page.locator('#editor-message').textContent(), /^Pick a starting point/);
      await page.keyboard.down('Enter');
      await game.line(STAGE_STARTED, 20000, seen);
      await page.keyboard.up('Enter');
      await load(game, link);
      await page.waitForFunction(() => /can be played|holds the stage/.test(document.getElementById('editor-message').textContent),
                                 null, { timeout: 60000 });
      assert.equal(await page.locator('#editor-grid .cell[data-line="8"][data-column="11"]').getAttribute('data-cell'),
                   'O', "the editor does not hold the link's stage");
      await page.waitForFunction(() => Module.themesArriving === false, null, { timeout: 60000 });
      assert.deepEqual(game.lines.filter((line) => /cannot be fetched|cannot be kept/.test(line)), []);
    } finally {
      await game.close();
    }
  });
});

test('a new build served after a visit is what the next visit keeps, whole, and what plays offline', async (t) => {
  await withServedCopy(async ({ folder, server, browser, base }) => {
    const game = await openGame(browser, base, '?mute');
    try {
      const { page } = game;
      await game.line(/CONTROLES/);
      const first = await waitForKept(page, folder);

      const marker = 'the build after ' + first;
      const second = makeNewBuild(folder, marker);
      assert.notEqual(second, first);
      const sentBefore = server.sent.length;
      await load(game, base + '?mute');
      // The kept files go from the one build to the other whole: the old
      // build's cache is dropped only once the new one has every file.
      await waitForKept(page, folder);
      t.diagnostic(`build ${first} kept, then ${second}; asked of the host after the new build came: ` +
                   server.sent.slice(sentBefore).map((answer) => answer.path).join(' '));

      await page.context().setOffline(true);
      const seen = await load(game, base + '?mute');
      assert.equal(await page.evaluate(() => document.querySelector('meta[name="build-marker"]')?.content), marker,
                   "offline, the page is not the new build's");
      await game.frames(await page.evaluate(() => Module.framesRun) + 10);
      assert.deepEqual(game.lines.slice(seen).filter((line) => /cannot be fetched|cannot be kept|page error/.test(line)), []);
    } finally {
      await game.close();
    }
  });
});

// The level (root mean square) of the last second the page's one
// AudioContext played.
function lastSecondLevel(page) {
  return page.evaluate(() => {
    const [recording] = window.testSoundRecordings;
    let sum = 0, count = 0;
    for (let b = recording.blocks.length - 1; b >= 0 && count < recording.sampleRate; b--) {
      for (const sample of recording.blocks[b].left) sum += sample * sample;
      count += recording.blocks[b].left.length;
    }
    return count === 0 ? 0 : Math.sqrt(sum / count);
  });
}

test("the menu's theme, held back by the host, starts when it arrives", async (t) => {
  assert.ok(PAGE, 'run by run.sh, which sets TREMORANT_PAGE');
  let release;
  const themesHeld = new Promise((resolve) => { release = resolve; });
  const server = await serveFolder(PAGE, { delay: (name) => (name.endsWith('.ogg') ? themesHeld : null) });
  let browser;
  try {
    browser = await openBrowser();
    const game = await openGame(browser, `http://127.0.0.1:${server.address().port}/`, '', { recordSound: true });
    try {
      const { page } = game;
      await game.line(/CONTROLES/);
      await game.frames(160);
      const waiting = await lastSecondLevel(page);
      release();
      await page.waitForFunction(() => Module.themesArriving === false, null, { timeout: 60000 });
      // The theme fades in over a second and a half.
      const played = await game.frames(await page.evaluate(() => Module.framesRun) + 79 * 3);
      const arrived = await lastSecondLevel(page);
      t.diagnostic(`the menu's last second before the themes came: level ${waiting.toFixed(5)}; ` +
                   `after (frame ${played}): ${arrived.toFixed(5)}`);
      assert.ok(waiting < 1e-4, 'sound played before the theme came');
      assert.ok(arrived > 0.01, 'the theme did not start when it came');
      assert.deepEqual(game.lines.filter((line) => /sound file|cannot be fetched/.test(line)), []);
    } finally {
      await game.close();
    }
  } finally {
    release();
    await browser?.close();
    server.close();
  }
});
