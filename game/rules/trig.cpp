#include "trig.h"

#include <cmath>

// pi/2 in three parts, the first two with their low bits zero, so that
// k times each of them is exact for k below 2^20 (Cody and Waite).
static const double PIO2_1 = 1.57079632673412561417e+00;
static const double PIO2_2 = 6.07710050630396597660e-11;
static const double PIO2_3 = 2.02226624879595063154e-21;
static const double TWO_OVER_PI = 6.36619772367581382433e-01;
static const double TWO_PI = 6.28318530717958647693;
// Past this the quotient no longer fits the exact products above.
static const double REDUCE_LIMIT = 1e5;

// Taylor series on [-pi/4, pi/4], where the first term left out is below
// 1e-19 of the result.
static double sinKernel(double r)
{
    double r2 = r * r;
    double p = 1.0 / 355687428096000.0;       // 1/17!
    p = p * r2 - 1.0 / 1307674368000.0;       // 1/15!
    p = p * r2 + 1.0 / 6227020800.0;          // 1/13!
    p = p * r2 - 1.0 / 39916800.0;            // 1/11!
    p = p * r2 + 1.0 / 362880.0;              // 1/9!
    p = p * r2 - 1.0 / 5040.0;                // 1/7!
    p = p * r2 + 1.0 / 120.0;                 // 1/5!
    p = p * r2 - 1.0 / 6.0;                   // 1/3!
    return r + r * r2 * p;
}

static double cosKernel(double r)
{
    double r2 = r * r;
    double p = -1.0 / 6402373705728000.0;     // 1/18!
    p = p * r2 + 1.0 / 20922789888000.0;      // 1/16!
    p = p * r2 - 1.0 / 87178291200.0;         // 1/14!
    p = p * r2 + 1.0 / 479001600.0;           // 1/12!
    p = p * r2 - 1.0 / 3628800.0;             // 1/10!
    p = p * r2 + 1.0 / 40320.0;               // 1/8!
    p = p * r2 - 1.0 / 720.0;                 // 1/6!
    p = p * r2 + 1.0 / 24.0;                  // 1/4!
    return 1.0 - 0.5 * r2 + r2 * r2 * p;
}

// x = k * pi/2 + r with |r| <= pi/4; returns k modulo 4. fmod and the
// conversions are exact, so the reduction rounds alike everywhere.
static int reduce(double x, double *r)
{
    if (!(std::fabs(x) < REDUCE_LIMIT))
        x = std::isfinite(x) ? std::fmod(x, TWO_PI) : 0.0;
    int quadrant = (int)(x * TWO_OVER_PI + (x < 0 ? -0.5 : 0.5));
    double k = quadrant;
    *r = ((x - k * PIO2_1) - k * PIO2_2) - k * PIO2_3;
    return quadrant & 3;
}

// sin(quadrant * pi/2 + r); the cosine is the sine a quarter turn on.
static double sineFrom(int quadrant, double r)
{
    switch (quadrant & 3) {
    case 0:
        return sinKernel(r);
    case 1:
        return cosKernel(r);
    case 2:
        return -sinKernel(r);
    default:
        return -cosKernel(r);
    }
}

double portableSin(double radians)
{
    double r;
    int quadrant = reduce(radians, &r);
    return sineFrom(quadrant, r);
}

double portableCos(double radians)
{
    double r;
    int quadrant = reduce(radians, &r);
    return sineFrom(quadrant + 1, r);
}
