// The page under test: a static server for the built page on loopback and
// headless Chromium (Debian's) driven through playwright-core. Everything
// started here is ended by close(), which the tests call on every way out.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { PNG } from 'pngjs';

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.replay': 'text/plain',
};

// Serves the files of folder, nothing above it.
export function serveFolder(folder) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.resolve(root, '.' + (name === '/' ? '/index.html' : name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The flags a root user's headless Chromium needs on a machine without
// network or GPU: no sandbox, no background traffic.
const CHROMIUM_FLAGS = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--use-gl=angle', '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required',
];

export async function openBrowser() {
  return chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
                           args: CHROMIUM_FLAGS });
}

// ---- The game's page in a tab of its own ----

export const PICKED_KEY = 'tremorant-picked-replay';
const EXIT_LINE = /^tremorant: exit status (\d+): (.*)$/;

// What runs in the page before its own script: the canvas keeps its
// picture after each browser frame, so that the test reads the frame the
// game drew; Module.holdAtFrame is set as soon as the page defines Module;
// a picked replay waits in the session's storage; a fake pad answers the
// Gamepad API, its south button pressed while window.testPadSouth is true.
function pageSetUp({ holdAtFrame, picked, pickedKey, gamepad }) {
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, attributes) {
    if (type === 'webgl' || type === 'experimental-webgl')
      attributes = Object.assign({}, attributes, { preserveDrawingBuffer: true });
    return getContext.call(this, type, attributes);
  };
  if (holdAtFrame !== undefined) {
    Object.defineProperty(window, 'Module', {
      configurable: true,
      set(value) {
        value.holdAtFrame = holdAtFrame;
        Object.defineProperty(window, 'Module', { value, writable: true, configurable: true });
      },
    });
  }
  if (picked)
    sessionStorage.setItem(pickedKey, JSON.stringify(picked));
  if (gamepad) {
    window.testPadSouth = false;
    const button = (pressed) => ({ pressed, touched: pressed, value: pressed ? 1 : 0 });
    navigator.getGamepads = () => [{
      id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
      timestamp: performance.now(), axes: [0, 0, 0, 0],
      buttons: Array.from({ length: 17 }, (_, b) => button(b === 0 && window.testPadSouth)),
    }];
  }
}

// A page of the game at baseUrl + query in a browser context of its own
// (its own session storage). Everything the page logs is kept in lines.
//   holdAtFrame: the last frame the game runs (Module.holdAtFrame)
//   picked: {name, text}, a replay file as the page's picker stores it
//   gamepad: a fake standard-mapped pad (see pageSetUp)
export async function openGame(browser, baseUrl, query = '', options = {}) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const page = await context.newPage();
  const lines = [];
  page.on('console', (message) => lines.push(message.text()));
  page.on('pageerror', (error) => lines.push('page error: ' + error.message));
  await page.addInitScript(pageSetUp, { ...options, pickedKey: PICKED_KEY });
  const game = {
    page, lines,
    // Waits until a line logged from index from on matches pattern;
    // returns the match.
    async line(pattern, timeout = 60000, from = 0) {
      const deadline = Date.now() + timeout;
      for (;;) {
        for (const text of lines.slice(from)) {
          const match = pattern.exec(text);
          if (match) return match;
        }
        if (Date.now() > deadline)
          throw new Error(`no console line matched ${pattern} within ${timeout} ms; the last lines:\n` +
                          lines.slice(-15).join('\n'));
        await page.waitForTimeout(50);
      }
    },
    // The exit line: {status, text}.
    async exit(timeout = 60000) {
      const match = await game.line(EXIT_LINE, timeout);
      return { status: Number(match[1]), text: match[2] };
    },
    // Waits until at least count frames have run.
    async frames(count, timeout = 60000) {
      await page.waitForFunction((n) => window.Module && Module.framesRun >= n, count, { timeout, polling: 50 });
      return page.evaluate(() => Module.framesRun);
    },
    // Lets the game run until frame count and waits for it.
    async runTo(count, timeout = 60000) {
      await page.evaluate((n) => { Module.holdAtFrame = n; }, count);
      return game.frames(count, timeout);
    },
    close: () => context.close(),
  };
  try {
    await page.goto(baseUrl + query);
  } catch (error) {
    await context.close();
    throw error;
  }
  return game;
}

// The canvas's pixels, as the game drew them: {width, height, data} with
// four bytes a pixel (red, green, blue, alpha), top row first.
export async function canvasPicture(page) {
  const url = await page.evaluate(() => document.getElementById('canvas').toDataURL('image/png'));
  return PNG.sync.read(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
}
