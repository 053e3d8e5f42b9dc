// The ghost in the picture: a stage's kept best is drawn where its plum
// stood in the frame under way, and nowhere once g has hidden it; hidden,
// with nothing kept, or with nothing keeping at all, the frame is the same
// to the byte.
#include <GL/glut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "camera.h"
#include "ghost.h"
#include "ghost_view.h"
#include "gl_support.h"
#include "island.h"
#include "proof.h"
#include "random.h"
#include "records.h"
#include "replay.h"
#include "reset.h"
#include "scene.h"
#include "stage.h"
#include "state.h"

namespace {

std::vector<unsigned char> drawnFrame()
{
    clearWindow();
    renderScene();
    glFinish();
    return readPixels(windowWidth, windowHeight);
}

class GhostView : public ::testing::Test {
protected:
    void TearDown() override
    {
        ghostClear();
        recordsClose();
        resetToProgramStart();
        setWindow();
        clearWindow();
    }
};

// The live stage of the run, from its seed, on the game's own path: the
// stage start races a kept best.
void startStage(const Replay &run)
{
    resetToProgramStart();
    randomSeed(replaySeed(run.seed));
    startStageAsRecorded(run.stages[0]);
    camMode = 1;
    setWindow();
}

// One frame of the rules inside the recording, no key held: the live plum
// stands still on its start.
void standStill()
{
    replayFrameBegin();
    runPlayRules();
    replayFrameEnd();
}

// The same stage, the same number of frames in.
void replayStage(const Replay &run, int frames)
{
    startStage(run);
    for (int frame = 0; frame < frames; frame++)
        standStill();
}

} // namespace

TEST_F(GhostView, AKeptBestIsDrawnWhereItsPlumStoodAndHiddenByGAndNothingKeptDrawsTodaysFrame)
{
    TempDir dir;
    const std::string folder = dir.path() + "/user";
    resetToProgramStart();
    recordsOpen(folder);
    const std::string proof = proveOwnStage(dumbbellStage());
    ASSERT_NE(proof, "");
    ASSERT_TRUE(std::filesystem::is_regular_file(folder + "/" + bestRunName(OWN_STAGE, ownStage)))
        << "the proof's win is kept";
    Replay run;
    std::string why;
    ASSERT_TRUE(parseReplay(proof.data(), proof.size(), &run, &why)) << why;

    // The live plum stands still while the kept best walks off.
    startStage(run);
    const float startX = posX, startZ = posZ;
    GhostPlace place{};
    auto away = [&] {
        return (place.x - startX) * (place.x - startX) + (place.z - startZ) * (place.z - startZ) > 9;
    };
    int frames = 0;
    do {
        standStill();
        frames++;
        ASSERT_TRUE(ghostPlaceNow(&place)) << "the kept best is raced as the stage starts";
    } while (!away() && frames < run.stages[0].frames);
    ASSERT_TRUE(away()) << "the ghost walks three units from the start";
    const std::vector<unsigned char> shown = drawnFrame();
    // The window box of the cube around the ghost's middle that holds the
    // model, its front copy and its arms.
    int x0 = windowWidth, x1 = -1, y0 = windowHeight, y1 = -1;
    for (int corner = 0; corner < 8; corner++) {
        const double reach = 1.6;
        auto at = projectToWindow({place.x + (corner & 1 ? reach : -reach), place.y - 0.02 + (corner & 2 ? reach : -reach),
                                   place.z + (corner & 4 ? reach : -reach)});
        x0 = std::min(x0, (int)at[0]);
        x1 = std::max(x1, (int)at[0] + 1);
        y0 = std::min(y0, (int)at[1]);
        y1 = std::max(y1, (int)at[1] + 1);
    }
    ASSERT_TRUE(x0 >= 0 && x1 < windowWidth && y0 >= 0 && y1 < windowHeight)
        << "the ghost's place is in view: " << x0 << "-" << x1 << ", " << y0 << "-" << y1;
    toggleGhostShown();
    const std::vector<unsigned char> hidden = drawnFrame();
    toggleGhostShown();
    // The heads-up shows the kept time whether the ghost is shown or not.
    ghostClear();
    const std::vector<unsigned char> withoutGhost = drawnFrame();

    // The same frame of the same stage where nothing is kept yet.
    TempDir empty;
    recordsOpen(empty.path() + "/user");
    replayStage(run, frames);
    ASSERT_FALSE(ghostPlaceNow(&place)) << "nothing kept, no ghost";
    const std::vector<unsigned char> nothingKept = drawnFrame();
    recordsClose();
    ghostClear();
    replayStage(run, frames);
    const std::vector<unsigned char> none = drawnFrame();

    EXPECT_TRUE(nothingKept == none) << "with nothing kept, the frame is the frame of a game that keeps nothing";
    EXPECT_TRUE(hidden == withoutGhost) << "hidden, the frame is the frame without a ghost";
    int near = 0, far = 0;
    for (int y = 0; y < windowHeight; y++) {
        for (int x = 0; x < windowWidth; x++) {
            size_t p = 3 * ((size_t)y * windowWidth + x);
            if (shown[p] == withoutGhost[p] && shown[p + 1] == withoutGhost[p + 1] &&
                shown[p + 2] == withoutGhost[p + 2])
                continue;
            bool inBox = x >= x0 && x <= x1 && y >= y0 && y <= y1;
            (inBox ? near : far)++;
        }
    }
    EXPECT_GT(near, 20) << "pixels changed at the ghost's place";
    EXPECT_EQ(far, 0) << "and nowhere else";
}
