// The game's random generator: PCG32 (XSH RR), the same sequence on every
// system and C library, so that a run recorded on one plays back on another.
// Each seed picks the start of one fixed stream (stream 54, the stream of
// the PCG paper's demonstration): seed 42 gives 0xa15c02b7, 0x7b47f409,
// 0xba1d3330 as its first outputs.
#ifndef TREMORANT_RANDOM_H
#define TREMORANT_RANDOM_H

#include <cstdint>

// Starts the sequence of seed; called once at program start with the
// clock's seconds (or a replay's recorded seed).
void randomSeed(uint32_t seed);
// The generator's whole state: a stage taken out of a run plays again from
// where the run's generator stood as the stage began, and a ghost's run
// puts the live run's generator back where it was.
uint64_t randomState();
void randomSetState(uint64_t state);
// The next 32 random bits.
uint32_t randomNext();
// A number from 0 to bound - 1, every one equally likely (bound >= 1).
uint32_t randomBelow(uint32_t bound);

#endif
