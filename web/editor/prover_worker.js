// The editor's worker: the game's stage checks and its autoplayer
// (prover.cpp) off the page's thread, so that a search of many seconds
// leaves the page free. One message in, one or more out, each with the id
// of the request it answers:
//   {kind: 'check', stage}          -> {kind: 'checked', fault}
//   {kind: 'checkProof', stage, proof} -> {kind: 'checkedProof', fault}
//   {kind: 'prove', stage}          -> {kind: 'progress', seed, seeds} before
//                                      each seed, then {kind: 'proved', seed,
//                                      proof} or {kind: 'unproved', seeds}
// A fault is '' or "LINE COLUMN what" (checkProof: one line).
'use strict';
importScripts('prover.js');
const ready = createProver();

onmessage = async (event) => {
  const prover = await ready;
  const { kind, id, stage, proof } = event.data;
  const call = (name, type, types, values) => prover.ccall(name, type, types, values);
  if (kind === 'check') {
    postMessage({ kind: 'checked', id, fault: call('editorCheck', 'string', ['string'], [stage]) });
  } else if (kind === 'checkProof') {
    postMessage({ kind: 'checkedProof', id,
                  fault: call('editorCheckProof', 'string', ['string', 'string'], [stage, proof]) });
  } else if (kind === 'prove') {
    const seeds = call('editorSeeds', 'number', [], []);
    for (let seed = 1; seed <= seeds; seed++) {
      postMessage({ kind: 'progress', id, seed, seeds });
      if (call('editorProveSeed', 'number', ['string', 'number'], [stage, seed])) {
        postMessage({ kind: 'proved', id, seed, proof: call('editorProof', 'string', [], []) });
        return;
      }
    }
    postMessage({ kind: 'unproved', id, seeds });
  }
};
