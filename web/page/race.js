'use strict';
// Races carried by a link. After a stage is won in play, "Share this run"
// puts the run, the won stage's replay on its own as the game keeps its
// best, in the address: #r=RUN, and #s=STAGE&r=RUN for a player's own stage
// (the stage as the editor's links carry it, editor.js, which opens it).
// Opening such a link starts the game with the run as its ghost (--ghost):
// the game plays the run through its rules first, and only once it has won
// as it claims does the page show its time; a run it refuses, or a damaged
// link, gets one message and the game plays on without a ghost. With
// ?watch, the page plays the run itself (--replay).
//
// The run reaches the game only as the content of a file of a fixed name,
// and the page only as text: never as a path, an argument or markup.
const Race = (() => {
  const MAX_RUN = 262144; // bytes of a run: a stage on its own takes a few thousand
  const RUN_FILE = '/race/run.replay';
  const $ = (id) => document.getElementById(id);

  let linked = null; // the linked run's text, once read
  let linkHash = '';
  let watching = false;
  let wins = 0; // the game's count of stages won in play, as last seen
  let poll = 0;

  function say(text) {
    $('race-message').textContent = text;
    $('race').hidden = false;
  }

  // "stage N" or "this island", as a run's own line says ("stage N time ...").
  function stageName(run) {
    const stage = /^stage (\d) /m.exec(run);
    return stage && stage[1] !== '0' ? 'stage ' + stage[1] : 'this island';
  }

  // The run of the address's #r=..., null when it has none; throws with
  // what is wrong when it is damaged.
  async function readLink() {
    const hash = location.hash.slice(1);
    const parts = new URLSearchParams(hash);
    const packed = parts.get('r');
    if (packed === null) return null;
    if (hash.length > Editor.MAX_LINK) throw new Error('it is longer than any link of this page');
    try {
      return await Editor.unpack(packed, MAX_RUN);
    } catch (error) {
      throw new Error('its run cannot be unpacked (' + error.message + ')');
    }
  }

  // Reads the address's race link and says what the game should start
  // with: {args, files, watch} (files written before it starts). Without a
  // race link, or with a damaged one, the game starts as it would.
  async function start() {
    $('race-watch').addEventListener('click', watch);
    $('race-share').addEventListener('click', share);
    const none = { args: [], files: [], watch: false };
    let run;
    try {
      run = await readLink();
    } catch (error) {
      say('This race link is damaged: ' + error.message + '. The game plays on without a ghost.');
      console.log('tremorant race: damaged link: ' + error.message);
      return none;
    }
    if (run === null) return none;
    linked = run;
    linkHash = location.hash;
    const query = new URLSearchParams(location.search);
    if (query.has('watch')) {
      watching = true;
      say('Watching the linked run of ' + stageName(run) + '.');
      return { args: ['--replay', RUN_FILE].concat(query.has('fast') ? ['--fast'] : []),
               files: [[RUN_FILE, run]], watch: true };
    }
    say('The game is checking the linked run…');
    return { args: ['--ghost', RUN_FILE], files: [[RUN_FILE, run]], watch: false };
  }

  // Once the game has read the linked run and drawn its first picture: the
  // run's time, or why it was refused; from then on, each win in play is
  // offered to share.
  function gameStarted() {
    poll = setInterval(lookForWins, 250);
    if (linked === null || watching) return;
    const refusal = UTF8ToString(Module._pageRaceRefusal());
    const time = UTF8ToString(Module._pageGhostTimeToBeat());
    if (refusal || !time) {
      const why = refusal || 'it cannot be raced';
      say("This link's run is refused: " + why + '. The game plays on without a ghost.');
      console.log("tremorant race: the link's run is refused: " + why);
      return;
    }
    say('A race: this run won ' + stageName(linked) + ' in ' + time +
        ' s. PLAY on the menu races its ghost (g shows and hides it).');
    console.log('tremorant race: racing a run of ' + time + ' s');
    $('race-watch').hidden = false;
  }

  function gameEnded() {
    clearInterval(poll);
  }

  function lookForWins() {
    const count = Module._pageWonRuns();
    if (count === wins) return;
    wins = count;
    $('race-share').hidden = false;
    $('race-link').hidden = true;
    say('You won ' + stageName(UTF8ToString(Module._pageWonRunText())) + ': share this run as a race.');
  }

  // Reloads the page playing the linked run; ?fast and ?mute stay.
  function watch() {
    const query = new URLSearchParams(location.search);
    const words = ['watch'].concat(['fast', 'mute'].filter((name) => query.has(name)));
    history.replaceState(null, '', location.pathname + '?' + words.join('&') + linkHash);
    location.reload();
  }

  // The last run won, with its stage where it is the player's own, as a link.
  async function share() {
    const run = UTF8ToString(Module._pageWonRunText());
    let hash = '#';
    if (Module._pageWonRunStage() === 0) {
      let stage = null;
      try {
        stage = FS.readFile(Editor.STAGE_FILE);
      } catch (error) {
        stage = null; // an island that came with a run: the run carries it
      }
      if (stage !== null && stage.length <= Editor.MAX_STAGE)
        hash += 's=' + await Editor.pack(new TextDecoder().decode(stage)) + '&';
    }
    hash += 'r=' + await Editor.pack(run);
    if (hash.length - 1 > Editor.MAX_LINK) {
      say('This run is too long for a link.');
      return;
    }
    history.replaceState(null, '', location.pathname + hash);
    const field = $('race-link');
    field.value = location.href;
    field.hidden = false;
    field.select();
    say('The link races this run: whoever opens it plays against its ghost.');
    console.log('tremorant race: shared a run of ' + run.length + ' bytes');
    navigator.clipboard?.writeText(location.href).catch(() => {});
  }

  return { start, gameStarted, gameEnded, RUN_FILE };
})();
