// Cameras: the projection, the three play cameras cycled with v, the camera
// distance keys, the minimap camera and the carrying out of queued turns.
#ifndef TREMORANT_CAMERA_H
#define TREMORANT_CAMERA_H

// Cycles camMode on each press of v; called once per play frame by updateState.
void checkCamMode();
// Moves the camera of modes 1 and 2 nearer (z) or farther (x) while held.
void checkCamDistance();
// Turns the heading ten degrees toward the queued turn. The play camera
// runs it first in every play frame; a frame without drawing runs it alone.
void advanceQueuedTurn();

// Drawing side (camera_view.cpp).
// Builds the perspective projection and loads the first-person view.
void setWindow();
// Advances the queued turn and loads the view of the current camera mode.
void updateCam();
// Loads the minimap's view, straight down from above the player.
void updateMinimapCam();

#endif
