// Pictures of a play frame: the island from above, the heads-up text and the minimap.
#include <GL/glut.h>
#include <gtest/gtest.h>

#include "camera.h"
#include "frame.h"
#include "gl_support.h"
#include "island.h"
#include "scene.h"
#include "state.h"

namespace {

// Draws parts of a play frame and judges them mainly by the pixels read back. The ground test
// projects cell centres into the window and sorts the pixel found there by hue, the heads-up test
// compares the overlay with the same text drawn directly, and the minimap test counts where a
// marker colour survives. The last test compares matrices and stack depths instead. The tests work
// through shared window, camera and game globals, and SceneTest resets size, camera and island
// after each one.
enum Surface { SEA, GRASS, CRACK, HOLE, UNKNOWN };

// Gives failures a readable word; the array is indexed by the enum's value, so both lists must
// keep the same order.
const char *surfaceName(Surface s)
{
    const char *names[] = {"sea", "grass", "crack", "hole", "unknown"};
    return names[s];
}

// Lighting scales the textures' colours but keeps their hue: blue sea, green
// grass, red crack, yellow hole.
Surface surfaceOf(Rgb p)
{
    int r = p.r, g = p.g, b = p.b;
    // The leading channel must be more than twice the larger of the other two, and above 20,
    // because ratios mean little near black. (10, 25, 60) is sea since 60 > 50; (10, 30, 60)
    // matches no rule and ends as UNKNOWN.
    if (b > 20 && b > 2 * std::max(r, g))
        return SEA;
    if (g > 20 && g > 2 * std::max(r, b))
        return GRASS;
    if (r > 20 && r > 2 * std::max(g, b))
        return CRACK;
    // Yellow needs red and green within a quarter of the larger, and blue under half the smaller:
    // for (100, 80, 30), 20 * 4 < 100 and 60 < 80.
    if (r > 20 && g > 20 && std::abs(r - g) * 4 < std::max(r, g) && 2 * b < std::min(r, g))
        return HOLE;
    return UNKNOWN;
}

class SceneTest : public ::testing::Test {
protected:
    // Runs after a failed test too. The globals are assigned before setWindow and clearWindow, so
    // both see the restored values.
    void TearDown() override
    {
        windowWidth = 880;
        windowHeight = 660;
        camMode = 0;
        startIsland({});
        setWindow();
        clearWindow();
    }
};

// Seen from the overhead camera, every cell without a model on it shows its
// ground texture, and the water cells and the land around show the sea.
TEST_F(SceneTest, TopDownFrameShowsEachCellsTexture)
{
    const Island island = {"~~~~~~~",
                           "~.X.O.~",
                           "~.#P..~",
                           "~O..EX~",
                           "~~~~~~~"};
    startIsland(island);
    camMode = 2;
    clearWindow();
    renderScene();
    glFinish();
    for (size_t line = 0; line < island.size(); line++) {
        for (size_t column = 0; column < island[line].size(); column++) {
            char symbol = island[line][column];
            if (symbol == 'P' || symbol == 'E' || symbol == '#')
                continue;
            Surface expected = symbol == '~' ? SEA : symbol == 'X' ? CRACK : symbol == 'O' ? HOLE : GRASS;
            int row = (int)(island.size() - 1 - line);
            auto at = projectToWindow({4.0 * row, 0.0, 4.0 * column});
            Rgb seen = pixelAt((int)at[0], (int)at[1]);
            EXPECT_STREQ(surfaceName(expected), surfaceName(surfaceOf(seen)))
                << "cell " << row << ", " << column << " seen " << (int)seen.r << " " << (int)seen.g << " "
                << (int)seen.b;
        }
    }
    // Off the island on every side, still in view.
    for (Vec3 sea : {Vec3{-3, 0, 12}, Vec3{19.5, 0, 12}, Vec3{8, 0, -3.5}, Vec3{8, 0, 27}})
        EXPECT_EQ(SEA, surfaceOf(pixelAt((int)projectToWindow(sea)[0], (int)projectToWindow(sea)[1])));
}

struct TextLine {
    int x, y;
    std::string text;
};

// The lines drawn straight with the toolkit, white on black.
void drawReferenceText(const std::vector<TextLine> &lines)
{
    pushPixelProjection();
    // Must come before glRasterPos2i, which stores the current colour for the bitmaps that follow.
    glColor3f(1, 1, 1);
    for (const TextLine &line : lines) {
        // Set once per line, since each glutBitmapCharacter moves the raster position on by the
        // character's width.
        glRasterPos2i(line.x, line.y);
        for (char c : line.text)
            glutBitmapCharacter(GLUT_BITMAP_TIMES_ROMAN_24, c);
    }
    popPixelProjection();
}

// Counts only pixels at full 255 in all three channels. Testing p + 2 < size(), rather than
// subtracting from the unsigned size, also keeps an empty buffer from wrapping round.
size_t whitePixels(const std::vector<unsigned char> &pixels)
{
    size_t white = 0;
    for (size_t p = 0; p + 2 < pixels.size(); p += 3)
        white += pixels[p] == 255 && pixels[p + 1] == 255 && pixels[p + 2] == 255;
    return white;
}

// The heads-up lines are exactly the texts of the table at its positions, in white.
TEST_F(SceneTest, HeadsUpLinesAppearWhiteAtTheirPositions)
{
    // The expected positions follow the window size in whole-number division: x is W/10 and 2W/3
    // at y = H - H/10, the message is at H/2, and the count starts at W/2 - 5, 60 lower. For 701 x
    // 501 that gives 70, 467, 451, 250, 345 and 190, so the odd size also pins down the rounding.
    const struct {
        const char *what;
        int width, height;
        int tens, units, enemies;
        // A loss shows GAME OVER even with no enemy left, as the fourth case has it; the digit
        // below the message appears only while counting.
        bool lost, counting;
        int count;
        std::vector<TextLine> lines;
    } cases[] = {
        {"first frame", 880, 660, 3, 0, 4, false, false, 3,
         {{88, 594, "TIMER   30"}, {586, 594, "ENEMIES LEFT   4"}}},
        {"time out, counting down", 880, 660, 0, 0, 2, true, true, 3,
         {{88, 594, "TIMER   00"}, {586, 594, "ENEMIES LEFT   2"}, {360, 330, "GAME  OVER"}, {435, 270, "3"}}},
        {"won, counting down", 880, 660, 4, 5, 0, false, true, 1,
         {{88, 594, "TIMER   45"}, {586, 594, "ENEMIES LEFT   0"}, {380, 330, "STAGE  CLEAR"}, {435, 270, "1"}}},
        {"lost with no enemy left", 880, 660, 1, 7, 0, true, false, 3,
         {{88, 594, "TIMER   17"}, {586, 594, "ENEMIES LEFT   0"}, {360, 330, "GAME  OVER"}}},
        {"smaller window", 701, 501, 2, 9, 0, false, true, 0,
         {{70, 451, "TIMER   29"}, {467, 451, "ENEMIES LEFT   0"}, {290, 250, "STAGE  CLEAR"}, {345, 190, "0"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        windowWidth = c.width;
        windowHeight = c.height;
        timer1 = c.tens;
        timer2 = c.units;
        enemiesAlive = c.enemies;
        fellWater = c.lost;
        countingDown = c.counting;
        countDown = c.count;

        // With lighting on, glRasterPos2i would store a lit colour instead of the plain white.
        glDisable(GL_LIGHTING);
        clearWindow();
        renderMainTextOverlay();
        std::vector<unsigned char> drawn = readPixels(880, 660);
        clearWindow();
        drawReferenceText(c.lines);
        std::vector<unsigned char> expected = readPixels(880, 660);
        glEnable(GL_LIGHTING);

        // Guards against two blank pictures agreeing: four lines need more than 400 white pixels.
        EXPECT_GT(whitePixels(expected), 100u * c.lines.size());
        EXPECT_EQ(whitePixels(expected), whitePixels(drawn));
        // Equal counts could still hide shifted text, so the buffers must also match byte for
        // byte.
        EXPECT_TRUE(expected == drawn);
    }
}

// The minimap draws into (0, 0, W/5, H/5) and nowhere else: a full-strength
// magenta, which the lit world never gives, survives exactly outside it.
TEST_F(SceneTest, MinimapOccupiesExactlyTheLowerLeftFifth)
{
    startIsland({"..P..", ".#.E.", "....."});
    // The second size does not divide by five: 704 / 5 gives 140 and 529 / 5 gives 105, remainders
    // dropped.
    const struct {
        int width, height, minimapWidth, minimapHeight;
    } windows[] = {{880, 660, 176, 132}, {704, 529, 140, 105}};
    for (const auto &window : windows) {
        SCOPED_TRACE(testing::Message() << window.width << " x " << window.height);
        onWindowReshape(window.width, window.height);
        // glClear obeys the scissor box, so it is opened to the whole 880 x 660 first, even for
        // the smaller window.
        glScissor(0, 0, 880, 660);
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Back to black, so that a later clear cannot paint the marker colour again.
        glClearColor(0, 0, 0, 1);
        glScissor(0, 0, window.width / 5, window.height / 5);
        setViewport(0, window.width / 5, 0, window.height / 5);
        renderMinimap();
        std::vector<unsigned char> pixels = readPixels(880, 660);
        int inside = 0, outside = 0, wrong = 0;
        for (int y = 0; y < 660; y++) {
            for (int x = 0; x < 880; x++) {
                // Three bytes per pixel, with the bottom row first as glReadPixels delivers it:
                // pixel (10, 2) starts at 3 * (2 * 880 + 10) = 5310.
                const unsigned char *p = &pixels[3 * (y * 880 + x)];
                bool sentinel = p[0] == 255 && p[1] == 0 && p[2] == 255;
                bool inMinimap = x < window.minimapWidth && y < window.minimapHeight;
                inside += inMinimap && !sentinel;
                outside += !inMinimap && sentinel;
                // The two flags are equal in both bad cases: magenta left inside the minimap, or
                // magenta overwritten outside it.
                wrong += inMinimap == sentinel;
            }
        }
        EXPECT_EQ(window.minimapWidth * window.minimapHeight, inside);
        EXPECT_EQ(0, wrong);
        EXPECT_GT(outside, 0);
    }
    onWindowReshape(880, 660);
}

// A play frame leaves both matrix stacks as deep as it found them, lighting on.
TEST_F(SceneTest, PlayFrameKeepsTheStacksAndLighting)
{
    startIsland({"P.#E"});
    // Taken once before the loop, so a push without its pop in any camera mode shows against the
    // same starting depth.
    GLint modelview = stackDepth(GL_MODELVIEW_STACK_DEPTH);
    GLint projection = stackDepth(GL_PROJECTION_STACK_DEPTH);
    Mat4 perspective = currentMatrix(GL_PROJECTION_MATRIX);
    for (int mode = 0; mode < 3; mode++) {
        camMode = mode;
        renderScene();
        renderMinimap();
        EXPECT_EQ(modelview, stackDepth(GL_MODELVIEW_STACK_DEPTH));
        EXPECT_EQ(projection, stackDepth(GL_PROJECTION_STACK_DEPTH));
        // An equal depth does not prove an equal top matrix, so the contents are compared as well.
        EXPECT_EQ(perspective, currentMatrix(GL_PROJECTION_MATRIX));
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    }
}

} // namespace
