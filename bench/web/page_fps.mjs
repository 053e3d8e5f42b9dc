// Pictures a second that the page draws in headless Chromium while it plays
// stage 1's solution at its own pace, from frame FIRST to frame LAST of the
// run. Every display call that has a frame due draws one picture; at 79
// frames a second and fewer pictures, that is every call. Prints one line:
//   page PICTURES SECONDS FPS
// Usage: node page_fps.mjs BUILD_WEB_DIR [FIRST LAST]
import { serveFolder, openBrowser } from '../../tests/web/page.mjs';

const [folder, first = '40', last = '280'] = process.argv.slice(2);
const server = await serveFolder(folder);
const browser = await openBrowser();
try {
  const page = await browser.newPage({ viewport: { width: 1000, height: 900 } });
  // Counts the animation frames the page's toolkit asks for.
  await page.addInitScript(() => {
    window.displayCalls = 0;
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (f) => request((t) => { window.displayCalls++; f(t); });
  });
  await page.goto(`http://127.0.0.1:${server.address().port}/?replay=solution1&mute`);
  const mark = async (frame) => {
    await page.waitForFunction((n) => window.Module && Module.framesRun >= n, Number(frame), { timeout: 120000 });
    return page.evaluate(() => [performance.now(), window.displayCalls]);
  };
  const [t0, c0] = await mark(first);
  const [t1, c1] = await mark(last);
  const seconds = (t1 - t0) / 1000;
  console.log(`page ${c1 - c0} ${seconds.toFixed(3)} ${((c1 - c0) / seconds).toFixed(2)}`);
} finally {
  await browser.close();
  server.close();
}
