// The crack weapon, fired from a hole mark with the space key.
#ifndef TREMORANT_CRACKER_H
#define TREMORANT_CRACKER_H

void updateCracker();

#endif
