'use strict';
// The touch controls over the picture: a pad (walk forward and back, the
// quarter turns) and the buttons (crack, run, the camera and its distance,
// OK). Each control holds one of the game's key flags while a finger rests
// on it, through the game's own touch device (touch_web.cpp): a run played
// by touch is a run played by keys. Every finger is followed on its own, so
// one walks while another runs; a finger that slides off a control lets it
// go, and one that slides onto another holds that one instead. Nothing
// stays held once the page loses the focus.
//
// The controls show on the page's first touch, or at once where the only
// pointer is a coarse one; a computer with a mouse never sees them.
const Touch = (() => {
  // The numbers of the game's key flags (KeyFlag in holds.h).
  const FLAGS = { up: 0, down: 1, left: 2, right: 3, run: 4, crack: 5, camera: 6, nearer: 7, farther: 8, ok: 9 };
  const PAD = [['up', '▲', 'Walk'], ['left', '◀', 'Turn left'], ['right', '▶', 'Turn right'],
               ['down', '▼', 'Walk back']];
  const BUTTONS = [['crack', 'Crack'], ['run', 'Run'], ['ok', 'OK'], ['camera', 'Cam'], ['nearer', 'Near'],
                   ['farther', 'Far']];

  const fingerOn = new Map();    // pointer id: the control under it
  const fingersOf = new Map();   // control: how many fingers rest on it

  function game() {
    return typeof Module !== 'undefined' && typeof Module._touchHold === 'function' ? Module : null;
  }

  function tell(control, down) {
    const module = game();
    if (module) module._touchHold(FLAGS[control.dataset.control], down ? 1 : 0);
  }

  // A control holds its flag from its first finger to its last.
  function press(control) {
    const count = (fingersOf.get(control) || 0) + 1;
    fingersOf.set(control, count);
    if (count === 1) {
      control.classList.add('held');
      tell(control, true);
    }
  }

  function release(control) {
    const count = (fingersOf.get(control) || 0) - 1;
    if (count > 0) {
      fingersOf.set(control, count);
      return;
    }
    fingersOf.delete(control);
    control.classList.remove('held');
    tell(control, false);
  }

  function controlAt(x, y) {
    const element = document.elementFromPoint(x, y);
    return element ? element.closest('#touch [data-control]') : null;
  }

  // The finger is now over control (null: over none of them).
  function fingerOver(id, control) {
    const before = fingerOn.get(id) || null;
    if (before === control) return;
    if (before) release(before);
    if (control) {
      fingerOn.set(id, control);
      press(control);
    } else {
      fingerOn.delete(id);
    }
  }

  function letGoOfAll() {
    fingerOn.clear();
    for (const control of fingersOf.keys()) control.classList.remove('held');
    fingersOf.clear();
    const module = game();
    if (module) module._touchLetGo();
  }

  function show() {
    if (document.body.classList.contains('touch')) return;
    document.body.classList.add('touch');
    if (typeof fitCanvas === 'function') fitCanvas();
  }

  function controlButton(name, text, label) {
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.control = name;
    button.textContent = text;
    button.setAttribute('aria-label', label);
    return button;
  }

  function build(root) {
    const pad = document.createElement('div');
    pad.className = 'touch-pad';
    for (const [name, arrow, label] of PAD) pad.append(controlButton(name, arrow, label));
    const buttons = document.createElement('div');
    buttons.className = 'touch-buttons';
    for (const [name, text] of BUTTONS) buttons.append(controlButton(name, text, text));
    root.append(pad, buttons);
  }

  function start() {
    const root = document.getElementById('touch');
    build(root);
    root.addEventListener('pointerdown', (event) => {
      const control = event.target.closest('[data-control]');
      if (!control) return;
      // No mouse events follow, no focus moves, nothing scrolls.
      event.preventDefault();
      control.setPointerCapture(event.pointerId);
      fingerOver(event.pointerId, control);
    });
    root.addEventListener('pointermove', (event) => {
      if (fingerOn.has(event.pointerId)) fingerOver(event.pointerId, controlAt(event.clientX, event.clientY));
    });
    for (const kind of ['pointerup', 'pointercancel', 'lostpointercapture'])
      root.addEventListener(kind, (event) => fingerOver(event.pointerId, null));
    root.addEventListener('contextmenu', (event) => event.preventDefault());
    window.addEventListener('blur', letGoOfAll);
    window.addEventListener('pagehide', letGoOfAll);
    document.addEventListener('visibilitychange', () => { if (document.hidden) letGoOfAll(); });

    window.addEventListener('pointerdown', (event) => { if (event.pointerType === 'touch') show(); }, true);
    if (matchMedia('(pointer: coarse)').matches && !matchMedia('(any-pointer: fine)').matches) show();
  }

  return { start };
})();
