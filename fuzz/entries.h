// Fuzz entries: each runs one input through a file reader the way a damaged
// or hostile file would reach it. The fuzz programs call them with
// generated inputs; a unit test calls them with the saved regressions and
// seeds. They work on files in the current directory.
#ifndef TREMORANT_FUZZ_ENTRIES_H
#define TREMORANT_FUZZ_ENTRIES_H

#include <cstddef>
#include <cstdint>

// Writes one input out as the named file in the current directory.
void writeFuzzFile(const char *name, const uint8_t *data, size_t size);

// LoadDIBitmap, and a SaveDIBitmap round trip of whatever it accepts.
void fuzzBitmap(const uint8_t *data, size_t size);
// The input as both stage maps of a stage, loaded by a stage start.
void fuzzStageMaps(const uint8_t *data, size_t size);

// loadReplay, then a write and read back of whatever it accepts, which must
// give the same text; a refusal must be one printable line.
void fuzzReplay(const uint8_t *data, size_t size);

// What the game keeps in the player's folder: the input as a kept best run
// of stage 1 and of an own stage (readKeptRun) and as a settings file
// (parseSettings). A run taken must write out as the same text; settings
// taken must write out and read back the same; a refusal must be one
// printable line.
void fuzzKept(const uint8_t *data, size_t size);

// loadStageFile; whatever it accepts must write out and read back as the
// same text and start as a stage; a refusal must be one printable line
// naming the file.
void fuzzStageFile(const uint8_t *data, size_t size);

// LoadTGA, both decoders.
void fuzzTGA(const uint8_t *data, size_t size);
// glmReadPPM.
void fuzzPPM(const uint8_t *data, size_t size);
// glmReadOBJ of a model with its material library and texture image, then
// the geometry operations over what was read. Over the system's GL it
// needs an X display; over the null GL none (model_gl.h).
void fuzzOBJ(const uint8_t *data, size_t size);

#endif
