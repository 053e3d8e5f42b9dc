#include "camera.h"

#include "keyboard.h"
#include "state.h"

void checkCamMode()
{
    if (keyOneShot(vPressed, &vFlag)) {
        camMode = camMode + 1;
        if (camMode == 3)
            camMode = 0;
    }
}

void checkCamDistance()
{
    if (zPressed && cam1arm > 4.0f)
        cam1arm = cam1arm - 0.1f;
    if (xPressed && cam1arm < 14.0f)
        cam1arm = cam1arm + 0.1f;
}

void advanceQueuedTurn()
{
    if (queueRoty > 0) {
        queueRoty -= 10;
        roty += 10;
    }
    if (queueRoty < 0) {
        queueRoty += 10;
        roty -= 10;
    }
}
