// Seconds the page's editor takes to prove each of the nine stages: the
// game's autoplayer in the editor's web worker (web/editor), in headless
// Chromium, from the request to the proof, the worker's module loaded
// beforehand. Each stage's source is read from the page's data folder, as
// the editor's "Start from" reads it. Prints one line a stage:
//   page STAGE SECONDS SEED
// Usage: node page_prove.mjs BUILD_WEB_DIR
import { serveFolder, openBrowser } from '../../tests/web/page.mjs';

const [folder] = process.argv.slice(2);
const server = await serveFolder(folder);
const browser = await openBrowser();
try {
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/?mute`);
  await page.waitForFunction(() => {
    try {
      return Module.FS.readFile('/data/stage9.txt').length > 0;
    } catch (error) {
      return false;
    }
  }, null, { timeout: 120000, polling: 100 });
  for (let stage = 1; stage <= 9; stage++) {
    const [seconds, seed] = await page.evaluate(async (n) => {
      const text = Module.FS.readFile('/data/stage' + n + '.txt', { encoding: 'utf8' });
      const worker = new Worker('prover_worker.js');
      const answer = (message) => new Promise((resolve) => {
        worker.onmessage = (event) => { if (event.data.kind !== 'progress') resolve(event.data); };
        worker.postMessage({ ...message, id: 1 });
      });
      await answer({ kind: 'check', stage: text });
      const start = performance.now();
      const result = await answer({ kind: 'prove', stage: text });
      const seconds = (performance.now() - start) / 1000;
      worker.terminate();
      return [seconds, result.kind === 'proved' ? result.seed : 0];
    }, stage);
    console.log(`page ${stage} ${seconds.toFixed(3)} ${seed}`);
  }
} finally {
  await browser.close();
  server.close();
}
