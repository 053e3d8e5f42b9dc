// The stage editor beside the picture: paint an island with the palette,
// see the game's own checks (run in a worker, prover_worker.js) at the cell
// they are about, play the stage, prove it with the game's autoplayer, and
// carry it, with its proof once proven, in one link.
//
// The link: #s=STAGE or #s=STAGE&p=PROOF, each the text of a file (a stage
// file, the proof's replay file) compressed with raw DEFLATE and written in
// URL-safe base64 without padding (a race's link, race.js, packs its run the
// same way). Opening a link starts the game on its
// stage; with ?watch, the game plays its proof. Whatever a link holds only ever reaches
// the game as the content of a file under /own, whose names are fixed, and
// the page as text: never as a path, an argument or markup.
'use strict';

const Editor = (() => {
  const SIZE = 20;
  const LEGEND = [
    ['~', 'water'], ['.', 'grass'], ['#', 'box'], ['P', 'plum'], ['E', 'quince'], ['O', 'hole'], ['X', 'crack'],
  ];
  const MAX_LINK = 65536; // characters of the part after #
  const MAX_STAGE = 4096; // bytes of a stage file, as the game reads it
  const MAX_PROOF = 262144; // bytes of a proof: a minute of play takes a few thousand
  // Characters of a title or an author, counted as the game counts them: by
  // code point, where a string's length counts UTF-16 units.
  const MAX_TEXT = 60;
  const STAGE_FILE = '/own/stage.txt';
  const PROOF_FILE = '/own/proof.replay';

  const cells = []; // [line from the top][column], legend characters
  let tool = '.';
  let proof = null; // the replay text that wins the stage as it is drawn
  // {line, column, what} of the drawn stage, or null; a page opened
  // without a link checks nothing until the island is first drawn on.
  let fault = { line: 0, column: 0, what: 'not checked yet' };
  let painter = null; // the pointer that paints, while one does
  let requests = 0;
  let failed = false; // the checker cannot start
  const waiting = new Map();

  // ---- The worker ----
  // Started at the first need: a page that only plays has no worker.
  let checker = null;
  function checkerWorker() {
    if (checker) return checker;
    checker = new Worker('prover_worker.js');
    listen(checker);
    // A worker that cannot start (its files missing on a static host)
    // leaves the editor without checks, and the game as it would be
    // without it.
    checker.onerror = (event) => {
      event.preventDefault();
      for (const [id, entry] of waiting) {
        waiting.delete(id);
        entry.resolve({ kind: 'failed', fault: '' });
      }
      say('The stage checks cannot start in this browser: the editor is not available.');
      failed = true;
    };
    return checker;
  }
  let prover = null;
  function ask(worker, message, onMessage) {
    if (failed) return Promise.resolve({ kind: 'failed', fault: '' });
    const id = ++requests;
    return new Promise((resolve) => {
      waiting.set(id, { resolve, onMessage });
      worker.postMessage({ ...message, id });
    });
  }
  function listen(worker) {
    worker.onmessage = (event) => {
      const entry = waiting.get(event.data.id);
      if (!entry) return;
      if (event.data.kind === 'progress') {
        entry.onMessage?.(event.data);
        return;
      }
      waiting.delete(event.data.id);
      entry.resolve(event.data);
    };
  }

  // ---- The stage as text ----
  const $ = (id) => document.getElementById(id);

  // A field's text as the file holds it: the game passes over blanks at a
  // line's end, so a field of blanks alone is no title.
  const fieldText = (id) => $(id).value.replace(/[ \t]+$/, '');

  function stageText() {
    let text = 'tremorant-stage 1\n';
    const title = fieldText('editor-title'), author = fieldText('editor-author');
    if (title) text += 'title ' + title + '\n';
    if (author) text += 'author ' + author + '\n';
    for (const line of cells) text += line.join('') + '\n';
    return text;
  }

  // The line of the file on which the rows of cells begin.
  function firstRowLine() {
    return 2 + (fieldText('editor-title') ? 1 : 0) + (fieldText('editor-author') ? 1 : 0);
  }

  const firstCharacters = (text, count) => Array.from(text).slice(0, count).join('');

  // Keeps a field within the game's bound, counted in characters.
  function boundField(field) {
    if (Array.from(field.value).length > MAX_TEXT) field.value = firstCharacters(field.value, MAX_TEXT);
  }

  // Takes a stage file's text into the editor; false when it has no 20 rows
  // of 20 legend cells to take (the checks then say what is wrong).
  // It is read as the game reads it: blanks at line ends and blank lines
  // before the island are passed over (a link's byte-order mark is gone
  // already, taken off by its UTF-8 decoder).
  function takeText(text) {
    const lines = text.split('\n').map((line) => line.replace(/\r$/, '').replace(/[ \t]+$/, ''));
    let title = '', author = '';
    let at = 1;
    for (; at < lines.length && /^((title|author) |$)/.test(lines[at]); at++) {
      if (lines[at].startsWith('title ')) title = lines[at].slice(6);
      else if (lines[at]) author = lines[at].slice(7);
    }
    const rows = lines.slice(at, at + SIZE);
    if (rows.length < SIZE || rows.some((row) => row.length !== SIZE || /[^~.#PEOX]/.test(row))) return false;
    $('editor-title').value = firstCharacters(title, MAX_TEXT);
    $('editor-author').value = firstCharacters(author, MAX_TEXT);
    rows.forEach((row, t) => { cells[t] = row.split(''); });
    return true;
  }

  function emptyIsland() {
    for (let t = 0; t < SIZE; t++) {
      cells[t] = [];
      for (let c = 0; c < SIZE; c++) cells[t][c] = t < 2 || t >= SIZE - 2 || c < 2 || c >= SIZE - 2 ? '~' : '.';
    }
  }

  // ---- Drawing ----
  function drawCell(t, c) {
    const cell = $('editor-grid').children[t * SIZE + c];
    cell.dataset.cell = cells[t][c];
    cell.textContent = cells[t][c] === '.' || cells[t][c] === '~' ? '' : cells[t][c];
  }

  function drawAll() {
    for (let t = 0; t < SIZE; t++)
      for (let c = 0; c < SIZE; c++) drawCell(t, c);
  }

  function say(text) {
    $('editor-message').textContent = text;
  }

  // The fault's message beside its cell, or the all-clear.
  function showFault() {
    for (const old of document.querySelectorAll('#editor-grid .fault')) old.classList.remove('fault');
    const note = $('editor-note');
    note.hidden = true;
    if (!fault) {
      say(proof ? 'The stage can be played, and it is proven: it can be won.' :
        'The stage can be played. Prove it to share it with its proof.');
      return;
    }
    say('Line ' + fault.line + ', column ' + fault.column + ': ' + fault.what);
    const t = fault.line - firstRowLine();
    if (t < 0 || t >= SIZE) return;
    const c = Math.min(Math.max(fault.column - 1, 0), SIZE - 1);
    const cell = $('editor-grid').children[t * SIZE + c];
    cell.classList.add('fault');
    note.textContent = fault.what;
    note.style.top = (cell.offsetTop + cell.offsetHeight + 2) + 'px';
    note.style.left = Math.min(cell.offsetLeft, $('editor-grid').offsetWidth - 200) + 'px';
    note.hidden = false;
  }

  function parseFault(answer) {
    const match = /^(\d+) (\d+) (.*)$/.exec(answer);
    return match ? { line: Number(match[1]), column: Number(match[2]), what: match[3] } : null;
  }

  let checking = 0;
  async function check() {
    const asked = ++checking;
    const answer = await ask(checkerWorker(), { kind: 'check', stage: stageText() });
    if (asked !== checking || answer.kind === 'failed') return; // an edit came since, or no checks
    fault = parseFault(answer.fault);
    showFault();
    updateButtons();
  }

  function edited() {
    proof = null;
    check();
  }

  function updateButtons() {
    $('editor-play').disabled = !!fault;
    $('editor-prove').disabled = !!fault || prover !== null;
    $('editor-share').disabled = !!fault;
    $('editor-download-stage').disabled = false;
    $('editor-download-proof').disabled = !proof;
    $('editor-watch').disabled = !proof;
  }

  // ---- The link ----
  function toBase64Url(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64Url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error('it holds characters that no link of this page has');
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    return Uint8Array.from(binary, (ch) => ch.charCodeAt(0));
  }

  async function deflate(text) {
    const stream = new Blob([text]).stream().pipeThrough(new CompressionStream('deflate-raw'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  // The text inflated from bytes, refused past limit bytes unread.
  async function inflate(bytes, limit) {
    const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    const parts = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > limit) {
        reader.cancel();
        throw new Error('it unpacks to more than ' + limit + ' bytes');
      }
      parts.push(value);
    }
    return new TextDecoder('utf-8', { fatal: true }).decode(await new Blob(parts).arrayBuffer());
  }

  // A text as a link carries it, and back: the text unpacked is refused
  // past limit bytes, or when it is no UTF-8.
  const pack = async (text) => toBase64Url(await deflate(text));
  const unpack = async (packed, limit) => inflate(fromBase64Url(packed), limit);

  async function linkHash() {
    let hash = '#s=' + await pack(stageText());
    if (proof) hash += '&p=' + await pack(proof);
    return hash;
  }

  // The stage and proof texts of the address's #s=...&p=..., null when it
  // has none (a race's #r=... alone is the races' link: race.js); throws
  // with what is wrong when it is damaged.
  async function readLink() {
    const hash = location.hash.slice(1);
    if (!hash) return null;
    const parts = new URLSearchParams(hash);
    const packed = parts.get('s');
    if (packed === null && parts.has('r')) return null;
    if (hash.length > MAX_LINK) throw new Error('it is longer than any link of this page');
    if (packed === null) throw new Error('it holds no stage');
    let stage, linkProof = null;
    try {
      stage = await unpack(packed, MAX_STAGE);
    } catch (error) {
      throw new Error('its stage cannot be unpacked (' + error.message + ')');
    }
    if (parts.get('p') !== null) {
      try {
        linkProof = await unpack(parts.get('p'), MAX_PROOF);
      } catch (error) {
        throw new Error('its proof cannot be unpacked (' + error.message + ')');
      }
    }
    return { stage, proof: linkProof };
  }

  // ---- The buttons ----
  function download(name, text) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  // Reloads the page on the stage as drawn, the game started on it, or
  // playing its proof with 'watch'; ?fast and ?mute stay.
  async function go(what) {
    const hash = await linkHash();
    const query = new URLSearchParams(location.search);
    const words = [what].concat(['fast', 'mute'].filter((name) => query.has(name))).filter(Boolean);
    // A change of the hash alone would not load the page again.
    history.replaceState(null, '', location.pathname + (words.length ? '?' + words.join('&') : '') + hash);
    location.reload();
  }

  function prove() {
    if (fault || prover) return;
    prover = new Worker('prover_worker.js');
    listen(prover);
    const text = stageText();
    const bar = $('editor-progress');
    bar.hidden = false;
    bar.value = 0;
    say('Proving: the autoplayer looks for a win…');
    updateButtons();
    ask(prover, { kind: 'prove', stage: text }, (progress) => {
      bar.max = progress.seeds;
      bar.value = progress.seed - 1;
      say('Proving: seed ' + progress.seed + ' of ' + progress.seeds + '…');
    }).then((result) => {
      prover.terminate();
      prover = null;
      bar.hidden = true;
      if (text !== stageText()) {
        check();
        return;
      }
      if (result.kind === 'proved') {
        proof = result.proof;
        say('Proven: the autoplayer won the stage with seed ' + result.seed + '. Share it, or watch the proof.');
        console.log('tremorant editor: proven with seed ' + result.seed);
      } else {
        say('No win found with seeds 1 to ' + result.seeds + ': the stage may be impossible to win.');
        console.log('tremorant editor: no win found');
      }
      updateButtons();
    });
  }

  async function share() {
    const hash = await linkHash();
    history.replaceState(null, '', location.pathname + hash);
    const field = $('editor-link');
    field.value = location.href;
    field.hidden = false;
    field.select();
    say(proof ? 'The link holds the stage and its proof.' : 'The link holds the stage; prove it first to add its proof.');
    navigator.clipboard?.writeText(location.href).catch(() => {});
  }

  // ---- Painting ----
  function paintCell(t, c) {
    if (cells[t][c] === tool) return;
    cells[t][c] = tool;
    drawCell(t, c);
    edited();
  }

  // One pointer paints at a time, a mouse's, a pen's or a finger's, from
  // where it goes down to where it comes up. A finger's events all go to
  // what it first touched, so the cell is the one under the pointer; the
  // grid takes no touch gesture, so painting never scrolls the page.
  function paintByPointer(grid) {
    const paintAt = (x, y) => {
      const element = document.elementFromPoint(x, y);
      const cell = element && element.closest('#editor-grid .cell');
      if (cell) paintCell(Number(cell.dataset.line), Number(cell.dataset.column));
    };
    grid.addEventListener('pointerdown', (event) => {
      if (painter !== null || event.button !== 0 || !event.target.closest('.cell')) return;
      event.preventDefault();
      painter = event.pointerId;
      grid.setPointerCapture(event.pointerId);
      paintAt(event.clientX, event.clientY);
    });
    grid.addEventListener('pointermove', (event) => {
      if (event.pointerId === painter) paintAt(event.clientX, event.clientY);
    });
    for (const kind of ['pointerup', 'pointercancel', 'lostpointercapture']) {
      grid.addEventListener(kind, (event) => {
        if (event.pointerId === painter) painter = null;
      });
    }
  }

  // ---- The panel ----
  function build() {
    const palette = $('editor-palette');
    for (const [symbol, name] of LEGEND) {
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.cell = symbol;
      button.title = name;
      button.textContent = symbol + ' ' + name;
      button.setAttribute('aria-pressed', String(symbol === tool));
      button.addEventListener('click', () => {
        tool = symbol;
        for (const other of palette.children) other.setAttribute('aria-pressed', String(other === button));
      });
      palette.appendChild(button);
    }
    const grid = $('editor-grid');
    for (let t = 0; t < SIZE; t++) {
      for (let c = 0; c < SIZE; c++) {
        const cell = document.createElement('div');
        cell.className = 'cell';
        cell.dataset.line = String(t);
        cell.dataset.column = String(c);
        grid.appendChild(cell);
      }
    }
    paintByPointer(grid);
    for (const id of ['editor-title', 'editor-author']) {
      $(id).addEventListener('input', () => {
        boundField($(id));
        edited();
      });
    }
    const start = $('editor-start');
    for (let n = 1; n <= 9; n++) {
      const option = document.createElement('option');
      option.value = String(n);
      option.textContent = 'Stage ' + n;
      start.appendChild(option);
    }
    start.addEventListener('change', () => {
      if (start.value === 'empty') {
        emptyIsland();
        $('editor-title').value = '';
        $('editor-author').value = '';
      } else {
        // The page's data folder, loaded with the game, holds the nine sources.
        let text = '';
        try {
          text = Module.FS.readFile('/data/stage' + Number(start.value) + '.txt', { encoding: 'utf8' });
        } catch (error) {
          start.value = '';
          say('The stages come with the game, which is still loading: try again in a moment.');
          return;
        }
        takeText(text);
      }
      start.value = '';
      drawAll();
      edited();
    });
    $('editor-play').addEventListener('click', () => go(''));
    $('editor-watch').addEventListener('click', () => go('watch'));
    $('editor-prove').addEventListener('click', prove);
    $('editor-share').addEventListener('click', share);
    $('editor-download-stage').addEventListener('click', () => download('stage.txt', stageText()));
    $('editor-download-proof').addEventListener('click', () => proof && download('proof.replay', proof));
  }

  // Reads the address's link into the editor and says what the game should
  // start with: {args, files} (files written under /own before it starts).
  async function start() {
    build();
    emptyIsland();
    const query = new URLSearchParams(location.search);
    let link = null;
    try {
      link = await readLink();
    } catch (error) {
      drawAll();
      await check();
      say('This link is damaged: ' + error.message + '. Here is an empty island to draw on.');
      console.log('tremorant editor: damaged link: ' + error.message);
      return { args: [], files: [] };
    }
    if (!link) {
      drawAll();
      updateButtons();
      say('Pick a starting point, or a cell below and click on the island: the game\'s checks come as you draw.');
      return { args: [], files: [] };
    }
    const taken = takeText(link.stage);
    drawAll();
    const checked = await ask(checkerWorker(), { kind: 'check', stage: link.stage });
    if (checked.kind === 'failed') return { args: [], files: [] };
    if (!taken || checked.fault) {
      const broken = parseFault(checked.fault);
      if (!taken) emptyIsland();
      drawAll();
      await check();
      const why = broken ? 'line ' + broken.line + ', column ' + broken.column + ': ' + broken.what
                         : 'it cannot be drawn here';
      say("This link's stage cannot be played: " + why + '.');
      console.log("tremorant editor: the link's stage is refused: " + why);
      return { args: [], files: [] };
    }
    await check();
    if (link.proof !== null) {
      const answer = await ask(checkerWorker(), { kind: 'checkProof', stage: link.stage, proof: link.proof });
      if (answer.fault) {
        say("This link's proof is refused: " + answer.fault + '. The stage itself can be played.');
        console.log("tremorant editor: the link's proof is refused: " + answer.fault);
      } else {
        proof = link.proof;
        showFault();
      }
      updateButtons();
    }
    if (query.has('watch') && proof) {
      const args = ['--replay', PROOF_FILE].concat(query.has('fast') ? ['--fast'] : []);
      return { args, files: [[PROOF_FILE, proof]], replay: 'proof.replay' };
    }
    return { args: ['--stage', STAGE_FILE], files: [[STAGE_FILE, link.stage]] };
  }

  return { start, pack, unpack, MAX_LINK, MAX_STAGE, STAGE_FILE };
})();
