// The page under test: a static server for the built page on loopback and
// headless Chromium (Debian's) driven through playwright-core. Everything
// started here is ended by close(), which the tests call on every way out.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';
import { PNG } from 'pngjs';
import { before, after } from 'node:test';

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.replay': 'text/plain', '.png': 'image/png', '.ogg': 'audio/ogg',
  '.webmanifest': 'application/manifest+json',
};
// What a static host leaves as it is: files compressed already.
const STORED = new Set(['.png', '.ogg']);

// Serves the files of folder, nothing above it, at the server's root or
// under prefix ('/some/path/'). With gzip, each file a static host would
// compress goes out gzipped to a browser that takes it; every answer is
// noted in server.sent: {path, at (Date.now() as the request came), bytes
// of its body as sent}. With delay, the answer to a file waits for the
// promise delay(path) returns, where it returns one.
export function serveFolder(folder, { prefix = '/', gzip = false, delay = () => null } = {}) {
  const root = path.resolve(folder);
  const server = http.createServer(async (request, response) => {
    const at = Date.now();
    const pathname = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (!pathname.startsWith(prefix)) {
      response.writeHead(404).end();
      return;
    }
    const name = '/' + pathname.slice(prefix.length);
    const file = path.resolve(root, '.' + (name === '/' ? '/index.html' : name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' };
    let body = fs.readFileSync(file);
    if (gzip && !STORED.has(path.extname(file)) && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      body = zlib.gzipSync(body, { level: 9 });
      headers['Content-Encoding'] = 'gzip';
    }
    await delay(name);
    server.sent.push({ path: name, at, bytes: body.length });
    response.writeHead(200, headers).end(body);
  });
  server.sent = [];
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
// with noteFirstFrame, window.testFirstFrameAt is the time (Date.now())
// the first frame ran; a picked replay waits in the session's storage; a
// fake pad answers the Gamepad API, its south button pressed while
// window.testPadSouth is true; with recordSound, what each AudioContext plays is kept in
// window.testSoundRecordings (see recordedSound); with noStorage, the
// browser has no IndexedDB, as some private windows.
function pageSetUp({ holdAtFrame, picked, pickedKey, gamepad, recordSound, noteFirstFrame, noStorage }) {
  if (noStorage)
    Object.defineProperty(window, 'indexedDB', { configurable: true, value: undefined });
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, attributes) {
    if (type === 'webgl' || type === 'experimental-webgl')
      attributes = Object.assign({}, attributes, { preserveDrawingBuffer: true });
    return getContext.call(this, type, attributes);
  };
  // Each of these sets something on the page's Module as soon as the page
  // defines it.
  const moduleSetUps = [];
  if (holdAtFrame !== undefined)
    moduleSetUps.push((module) => { module.holdAtFrame = holdAtFrame; });
  if (recordSound)
    moduleSetUps.push(recordSoundSetUp());
  if (noteFirstFrame) {
    moduleSetUps.push((module) => {
      let frames;
      Object.defineProperty(module, 'framesRun', {
        configurable: true,
        get: () => frames,
        set(value) {
          if (value >= 1 && window.testFirstFrameAt === undefined) window.testFirstFrameAt = Date.now();
          frames = value;
        },
      });
    });
  }
  if (moduleSetUps.length > 0) {
    Object.defineProperty(window, 'Module', {
      configurable: true,
      set(value) {
        for (const setUp of moduleSetUps) setUp(value);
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

  // What each AudioContext of the page plays, as it reaches the context's
  // destination, is kept in window.testSoundRecordings. Whatever connects
  // to a destination connects to a tap in front of it instead (hooked on
  // the nodes, as neither the page's subclass of AudioContext nor
  // emscripten needs to know), and the tap feeds the destination and a
  // recorder. The recorder is an AudioWorklet, on the thread that renders
  // the sound, so that no block is lost while the game keeps the page's
  // thread busy, and each block it sends carries its first frame on the
  // context's clock (a ScriptProcessorNode's playbackTime is read on the
  // page's thread, off by up to a block). A worklet's module loads in the
  // background, so the first context is made at once, its recorder loaded
  // while the page loads, and the page's first `new AudioContext()` gets
  // it; the program waits for it to be ready (a run dependency). When the
  // program ends, each recording notes the frame its context had rendered.
  // Returns what sets that up on the page's Module.
  function recordSoundSetUp() {
    const recordings = [];
    window.testSoundRecordings = recordings;
    const BrowserAudioContext = window.AudioContext;
    const connect = AudioNode.prototype.connect;
    const disconnect = AudioNode.prototype.disconnect;
    const RECORDER = `registerProcessor('test-recorder', class extends AudioWorkletProcessor {
      constructor() { super(); this.batch = null; }
      send() {
        const b = this.batch;
        this.batch = null;
        this.port.postMessage({ at: b.at, left: b.left.subarray(0, b.used), right: b.right.subarray(0, b.used) },
                              [b.left.buffer, b.right.buffer]);
      }
      process(inputs) {
        const input = inputs[0], frames = 128;
        // A quantum that was rendered without this node: the batch ends
        // before it.
        if (this.batch && this.batch.at + this.batch.used !== currentFrame) this.send();
        if (!this.batch)
          this.batch = { at: currentFrame, left: new Float32Array(4096), right: new Float32Array(4096), used: 0 };
        const b = this.batch;
        // No input at all while nothing plays into the tap: silence.
        if (input.length > 0) {
          b.left.set(input[0], b.used);
          b.right.set(input[input.length > 1 ? 1 : 0], b.used);
        }
        b.used += frames;
        if (b.used === b.left.length) this.send();
        return true;
      }
    });`;
    const recorderUrl = URL.createObjectURL(new Blob([RECORDER], { type: 'text/javascript' }));
    const recordingOf = new Map();
    const startRecording = (context) => {
      const tap = new GainNode(context);
      connect.call(tap, context.destination);
      const recording = { sampleRate: context.sampleRate, context, tap, blocks: [], on: true, ready: false,
                          error: null, usedBeforeReady: false };
      recording.whenReady = context.audioWorklet.addModule(recorderUrl).then(() => {
        const recorder = new AudioWorkletNode(context, 'test-recorder', {
          numberOfInputs: 1, numberOfOutputs: 1, outputChannelCount: [2],
          channelCount: 2, channelCountMode: 'explicit', channelInterpretation: 'speakers',
        });
        recorder.port.onmessage = (event) => {
          if (recording.on) recording.blocks.push(event.data);
        };
        recording.recorder = recorder;
        connect.call(tap, recorder);
        // Its output is silence; connected so that the context renders it.
        connect.call(recorder, context.destination);
        recording.ready = true;
      }, (error) => { recording.error = String(error); });
      recordingOf.set(context, recording);
      recordings.push(recording);
      return recording;
    };
    let early = startRecording(new BrowserAudioContext());
    const firstRecording = early;
    window.AudioContext = class extends BrowserAudioContext {
      constructor(options) {
        if (early && options === undefined) {
          const context = early.context;
          early = null;
          return context;
        }
        super(options);
        startRecording(this);
      }
    };
    AudioNode.prototype.connect = function (...args) {
      const recording = args[0] instanceof AudioDestinationNode && recordingOf.get(args[0].context);
      if (!recording) return connect.apply(this, args);
      if (!recording.ready) recording.usedBeforeReady = true;
      connect.apply(this, [recording.tap, ...args.slice(1)]);
      return args[0];
    };
    AudioNode.prototype.disconnect = function (...args) {
      const recording = args[0] instanceof AudioDestinationNode && recordingOf.get(args[0].context);
      if (recording) args[0] = recording.tap;
      return disconnect.apply(this, args);
    };
    return (module) => {
      // Every way the program ends comes through quit: the frame each
      // context had rendered by then.
      const quit = module.quit;
      module.quit = function (...args) {
        for (const recording of recordings) {
          if (recording.exitFrame === undefined)
            recording.exitFrame = Math.round(recording.context.currentTime * recording.sampleRate);
        }
        if (quit) return quit.apply(this, args);
        throw args[1];
      };
      const preRun = module.preRun === undefined ? [] : [].concat(module.preRun);
      preRun.push(() => {
        if (firstRecording.ready || firstRecording.error) return;
        module.addRunDependency('test-recorder');
        firstRecording.whenReady.then(() => module.removeRunDependency('test-recorder'));
      });
      module.preRun = preRun;
    };
  }
}

// The page built in folder, served and opened in one browser for a test
// file's tests, both ended after them; check, when given, runs first (the
// test file's own preconditions). session.open(query, options) is openGame
// on that page.
export function pageSession(folder, check = () => {}) {
  let server, browser, baseUrl;
  before(async () => {
    check();
    server = await serveFolder(folder);
    baseUrl = `http://127.0.0.1:${server.address().port}/`;
    browser = await openBrowser();
  });
  after(async () => {
    await browser?.close();
    server?.close();
  });
  return { open: (query, options) => openGame(browser, baseUrl, query, options) };
}

// A page of the game at baseUrl + query in a browser context of its own
// (its own session storage). Everything the page logs is kept in lines.
//   holdAtFrame: the last frame the game runs (Module.holdAtFrame)
//   picked: {name, text}, a replay file as the page's picker stores it
//   gamepad: a fake standard-mapped pad (see pageSetUp)
//   recordSound: keep what the page's sound plays (see recordedSound)
//   noteFirstFrame: window.testFirstFrameAt (see pageSetUp)
//   noStorage: a browser without IndexedDB (see pageSetUp)
//   screen: {width, height, touch}, the page's size (a computer's,
//     1000 × 800, by default) and, with touch, a phone's touch screen
export async function openGame(browser, baseUrl, query = '', options = {}) {
  const { width = 1000, height = 800, touch = false } = options.screen || {};
  const context = await browser.newContext({ viewport: { width, height }, hasTouch: touch, isMobile: touch });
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

// ---- The page's sound ----

// What each AudioContext of a page opened with recordSound played, one
// entry a context: {sampleRate, left, right} (Float32Arrays of equal
// length), from the first block the context rendered into the recorder
// until the program ended (until now if it has not), with
//   exited: whether the program had ended
//   gaps: the samples between that no block covered (left silent)
//   error: why the recorder could not start, or null
//   usedBeforeReady: whether the page played into the context before its
//     recorder was ready (what it played then is missing).
// The recorders' blocks reach the page a little after they are rendered:
// this waits (timeout ms at most) until they cover the program's end, then
// stops them.
export async function recordedSound(page, timeout = 30000) {
  await page.waitForFunction(() => (window.testSoundRecordings || []).every((recording) => {
    const last = recording.blocks[recording.blocks.length - 1];
    return recording.exitFrame === undefined || recording.error !== null ||
           (last !== undefined && last.at + last.left.length >= recording.exitFrame);
  }), null, { timeout, polling: 50 });
  const recordings = await page.evaluate(() => (window.testSoundRecordings || []).map((recording) => {
    recording.on = false;
    const blocks = recording.blocks;
    const first = blocks.length ? blocks[0].at : 0;
    let end = blocks.reduce((most, b) => Math.max(most, b.at + b.left.length), first);
    if (recording.exitFrame !== undefined) end = Math.max(first, Math.min(end, recording.exitFrame));
    const left = new Float32Array(end - first), right = new Float32Array(end - first);
    const covered = new Uint8Array(end - first);
    for (const block of blocks) {
      const at = block.at - first, length = Math.min(block.left.length, end - block.at);
      if (length <= 0) continue; // after the program's end
      left.set(block.left.subarray(0, length), at);
      right.set(block.right.subarray(0, length), at);
      covered.fill(1, at, at + length);
    }
    const gaps = covered.reduce((n, c) => n + 1 - c, 0);
    // Passed as base64 text: a few megabytes, where an array of numbers
    // would be tens.
    const base64 = (samples) => {
      const bytes = new Uint8Array(samples.buffer);
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(text);
    };
    return { sampleRate: recording.sampleRate, exited: recording.exitFrame !== undefined, gaps,
             error: recording.error, usedBeforeReady: recording.usedBeforeReady,
             left: base64(left), right: base64(right) };
  }));
  const samples = (text) => {
    const bytes = Buffer.from(text, 'base64');
    return new Float32Array(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length));
  };
  return recordings.map((r) => ({ ...r, left: samples(r.left), right: samples(r.right) }));
}

// A RIFF WAVE file of two channels of 32-bit float samples.
export function waveFile({ sampleRate, left, right }) {
  const frames = left.length;
  const data = Buffer.alloc(frames * 8);
  for (let i = 0; i < frames; i++) {
    data.writeFloatLE(left[i], i * 8);
    data.writeFloatLE(right[i], i * 8 + 4);
  }
  const header = Buffer.alloc(44);
  header.write('RIFF', 0, 'ascii');
  header.writeUInt32LE(36 + data.length, 4);
  header.write('WAVE', 8, 'ascii');
  header.write('fmt ', 12, 'ascii');
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(3, 20); // IEEE float
  header.writeUInt16LE(2, 22);
  header.writeUInt32LE(sampleRate, 24);
  header.writeUInt32LE(sampleRate * 8, 28);
  header.writeUInt16LE(8, 32);
  header.writeUInt16LE(32, 34);
  header.write('data', 36, 'ascii');
  header.writeUInt32LE(data.length, 40);
  return Buffer.concat([header, data]);
}
