// Deterministic procedural noise for the generated textures: the same
// arguments give the same values on every run, so the data files are
// reproducible byte for byte.
#ifndef MAKEDATA_NOISE_H
#define MAKEDATA_NOISE_H

#include <cstdint>

// A 32-bit integer hash, spread well enough for lattice noise.
uint32_t hash32(uint32_t x);

// Value noise in [0, 1] on a square lattice that repeats every `period`
// lattice cells along both axes, so an image sampled over one period tiles.
float tiledNoise(float x, float y, int period, uint32_t seed);

// Sum of `octaves` layers of tiledNoise, each of twice the frequency and
// half the weight of the last; normalised to [0, 1]. Tiles like tiledNoise.
float tiledFbm(float x, float y, int period, int octaves, uint32_t seed);

// Value noise in [0, 1] over unbounded 3D space (no repetition).
float noise3(float x, float y, float z, uint32_t seed);
float fbm3(float x, float y, float z, int octaves, uint32_t seed);

// Linear interpolation, clamping and the smooth Hermite step.
float mixf(float a, float b, float t);
float clampf(float v, float lo, float hi);
float smoothstepf(float edge0, float edge1, float v);

// A small pseudo-random sequence for scattering details.
struct Random {
    uint32_t state;
    explicit Random(uint32_t seed) : state(seed ? seed : 1u) {}
    uint32_t next();
    float uniform(); // [0, 1)
};

#endif
