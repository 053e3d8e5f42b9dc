/*
 * Steps the camera mode, arm length and heading held in the shared state, a little on each call.
 */
#include "camera.h"

#include <cmath>

#include "events.h"
#include "keyboard.h"
#include "state.h"

void checkCamMode()
{
    if (keyOneShot(vPressed, &vFlag)) {
        camMode = camMode + 1;
        if (camMode == 3)
            camMode = 0;
        eventPostAtPlayer(EVENT_CAMERA);
    }
}

void checkCamDistance()
{
    float arm = cam1arm;
    if (zPressed && cam1arm > 4.0f)
        cam1arm = cam1arm - 0.1f;
    if (xPressed && cam1arm < 14.0f)
        cam1arm = cam1arm + 0.1f;
    // A click at each whole unit of the arm, like a ratchet.
    if (std::floor(cam1arm) != std::floor(arm))
        eventPostAtPlayer(EVENT_ZOOM);
}

void advanceQueuedTurn()
{
    // The queue must hold multiples of ten: 5 would become -5 and then 5 again within one call,
    // never draining.
    if (queueRoty > 0) {
        queueRoty -= 10;
        roty += 10;
    }
    if (queueRoty < 0) {
        queueRoty += 10;
        roty -= 10;
    }
}
