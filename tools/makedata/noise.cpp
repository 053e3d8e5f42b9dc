/*
 * Produces repeatable value noise: a hash gives every lattice point a fixed value, and positions
 * in between are blended smoothly from the corners of their cell. The layered versions add finer,
 * weaker copies and divide by the total weight. Only Random carries state from call to call.
 */
#include "noise.h"

#include <cmath>

uint32_t hash32(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

static float latticeValue(int x, int y, int z, uint32_t seed)
{
    // Hashing z, then y, then x in nested steps keeps the axes from being interchangeable; the
    // unsigned casts let negative coordinates wrap.
    uint32_t h = hash32((uint32_t)x * 73856093U ^ hash32((uint32_t)y * 19349663U ^ hash32((uint32_t)z * 83492791U ^ seed)));
    return (float)(h & 0xFFFFFF) / (float)0xFFFFFF;
}

static float fade(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

float mixf(float a, float b, float t)
{
    return a + (b - a) * t;
}

float clampf(float v, float lo, float hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

float smoothstepf(float edge0, float edge1, float v)
{
    // The edges must differ but may fall: with edges 0.09 and 0, a value of 0 gives 1 and 0.09
    // gives 0.
    float t = clampf((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

static int wrap(int v, int period)
{
    // The remainder keeps the sign of v: with period 8, -1 leaves -1 and becomes 7.
    int r = v % period;
    return r < 0 ? r + period : r;
}

float tiledNoise(float x, float y, int period, uint32_t seed)
{
    float fx = std::floor(x), fy = std::floor(y);
    int x0 = (int)fx, y0 = (int)fy;
    float tx = fade(x - fx), ty = fade(y - fy);
    int xa = wrap(x0, period), xb = wrap(x0 + 1, period);
    int ya = wrap(y0, period), yb = wrap(y0 + 1, period);
    float a = mixf(latticeValue(xa, ya, 0, seed), latticeValue(xb, ya, 0, seed), tx);
    float b = mixf(latticeValue(xa, yb, 0, seed), latticeValue(xb, yb, 0, seed), tx);
    return mixf(a, b, ty);
}

float tiledFbm(float x, float y, int period, int octaves, uint32_t seed)
{
    float sum = 0.0f, weight = 1.0f, total = 0.0f;
    for (int o = 0; o < octaves; o++) {
        sum += weight * tiledNoise(x, y, period, seed + (uint32_t)o * 1013U);
        total += weight;
        x *= 2.0f;
        y *= 2.0f;
        // The period doubles with the coordinates, so each layer repeats over the same span: 8,
        // 16, 32 and 64 cells for four octaves from 8.
        period *= 2;
        weight *= 0.5f;
    }
    return sum / total;
}

float noise3(float x, float y, float z, uint32_t seed)
{
    float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    int x0 = (int)fx, y0 = (int)fy, z0 = (int)fz;
    float tx = fade(x - fx), ty = fade(y - fy), tz = fade(z - fz);
    float c[2];
    for (int dz = 0; dz < 2; dz++) {
        float a = mixf(latticeValue(x0, y0, z0 + dz, seed), latticeValue(x0 + 1, y0, z0 + dz, seed), tx);
        float b = mixf(latticeValue(x0, y0 + 1, z0 + dz, seed), latticeValue(x0 + 1, y0 + 1, z0 + dz, seed), tx);
        c[dz] = mixf(a, b, ty);
    }
    return mixf(c[0], c[1], tz);
}

float fbm3(float x, float y, float z, int octaves, uint32_t seed)
{
    float sum = 0.0f, weight = 1.0f, total = 0.0f;
    for (int o = 0; o < octaves; o++) {
        sum += weight * noise3(x, y, z, seed + (uint32_t)o * 7919U);
        total += weight;
        x *= 2.03f;
        y *= 2.03f;
        z *= 2.03f;
        weight *= 0.5f;
    }
    return sum / total;
}

// No step turns a nonzero state into zero, but zero would stay zero for good, hence the
// constructor's replacement of seed 0.
uint32_t Random::next()
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

float Random::uniform()
{
    // The 24 bits kept fit a float exactly, so the result stays below 1.
    return (float)(next() >> 8) / (float)(1u << 24);
}
