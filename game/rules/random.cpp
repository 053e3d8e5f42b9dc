#include "random.h"

// PCG32 as published by M. O'Neill: a 64-bit linear congruential state,
// each output a xorshift of the high bits rotated by the top five.
static const uint64_t MULTIPLIER = 6364136223846793005ull;
static const uint64_t STREAM = 54;

static uint64_t state = 0;
static uint64_t increment = STREAM << 1 | 1u;

uint32_t randomNext()
{
    uint64_t old = state;
    state = old * MULTIPLIER + increment;
    uint32_t shifted = (uint32_t)(((old >> 18) ^ old) >> 27);
    uint32_t rotation = (uint32_t)(old >> 59);
    return shifted >> rotation | shifted << ((32 - rotation) & 31);
}

void randomSeed(uint32_t seed)
{
    state = 0;
    increment = STREAM << 1 | 1u;
    randomNext();
    state += seed;
    randomNext();
}

uint64_t randomState()
{
    return state;
}

void randomSetState(uint64_t saved)
{
    state = saved;
    increment = STREAM << 1 | 1u;
}

// Outputs below 2^32 mod bound are drawn again: the rest split into equal
// runs of every remainder, so modulo leaves no bias.
uint32_t randomBelow(uint32_t bound)
{
    uint32_t threshold = (0u - bound) % bound;
    while (true) {
        uint32_t r = randomNext();
        if (r >= threshold)
            return r % bound;
    }
}
