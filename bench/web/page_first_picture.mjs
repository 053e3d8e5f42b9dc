// The time from the start of the page's loading to the menu's first
// picture (its first frame run), for one or more builds of the page, each
// served gzipped as a static host serves it, in a fresh browser context
// each time (nothing cached), interleaved round by round, over a network
// emulated by Chromium (the DevTools protocol's network conditions) or
// none. Prints one line a load, then a line of medians:
//   NAME ROUND MILLISECONDS BYTES
//   median NAME MILLISECONDS (lowest-highest)
// BYTES is what the server sent before the first picture.
// Usage: node page_first_picture.mjs ROUNDS DOWN_KBIT LATENCY_MS NAME=DIR...
//   DOWN_KBIT 0 leaves the network as it is.
import { serveFolder, openBrowser } from '../../tests/web/page.mjs';

const [rounds, downKbit, latency, ...pages] = process.argv.slice(2);
const builds = pages.map((entry) => {
  const at = entry.indexOf('=');
  return { name: entry.slice(0, at), folder: entry.slice(at + 1), times: [] };
});

async function firstPicture(browser, server) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  try {
    const page = await context.newPage();
    if (Number(downKbit) > 0) {
      const cdp = await context.newCDPSession(page);
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', {
        offline: false, latency: Number(latency), downloadThroughput: Number(downKbit) * 1000 / 8,
        uploadThroughput: 750 * 1000 / 8,
      });
    }
    // The first frame's time, as the page's clock has it.
    await page.addInitScript(() => {
      Object.defineProperty(window, 'Module', {
        configurable: true,
        set(module) {
          let frames;
          Object.defineProperty(module, 'framesRun', {
            configurable: true,
            get: () => frames,
            set(value) {
              if (value >= 1 && window.firstFrameAt === undefined) window.firstFrameAt = performance.now();
              frames = value;
            },
          });
          Object.defineProperty(window, 'Module', { value: module, writable: true, configurable: true });
        },
      });
    });
    server.sent.length = 0;
    const start = Date.now();
    await page.goto(`http://127.0.0.1:${server.address().port}/?mute`);
    await page.waitForFunction(() => window.firstFrameAt !== undefined, null, { timeout: 300000, polling: 50 });
    const milliseconds = await page.evaluate(() => window.firstFrameAt);
    const bytes = server.sent.filter((answer) => answer.at <= start + milliseconds)
      .reduce((total, answer) => total + answer.bytes, 0);
    return { milliseconds, bytes };
  } finally {
    await context.close();
  }
}

const browser = await openBrowser();
const servers = [];
try {
  for (const build of builds) servers.push(await serveFolder(build.folder, { gzip: true }));
  for (let round = 1; round <= Number(rounds); round++) {
    for (const [b, build] of builds.entries()) {
      const { milliseconds, bytes } = await firstPicture(browser, servers[b]);
      build.times.push(milliseconds);
      console.log(`${build.name} ${round} ${milliseconds.toFixed(0)} ${bytes}`);
    }
  }
  for (const build of builds) {
    const sorted = [...build.times].sort((a, b) => a - b);
    const median = sorted[Math.floor(sorted.length / 2)];
    console.log(`median ${build.name} ${median.toFixed(0)} (${sorted[0].toFixed(0)}-${sorted[sorted.length - 1].toFixed(0)})`);
  }
} finally {
  await browser.close();
  for (const server of servers) server.close();
}
