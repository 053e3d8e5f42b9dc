// Sine and cosine of the game's own, in plain double arithmetic: the same
// bits on every system, where each C library's own functions may differ in
// the last bit, and a step that differs by a bit makes a recorded run
// diverge on another system.
#ifndef TREMORANT_TRIG_H
#define TREMORANT_TRIG_H

double portableSin(double radians);
double portableCos(double radians);

#endif
