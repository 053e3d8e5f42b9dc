#include "icon.h"

#include <cmath>
#include <vector>

#include "models.h"
#include "noise.h"
#include "picture.h"

const int ICON_SIZES[4] = {48, 64, 128, 256};

namespace {

const float PI = 3.14159265f;
// Samples per pixel along each axis: the edges are smoothed by coverage.
const int SAMPLES = 4;

struct Sample {
    Colour colour;
    bool covered;
};

// The fruit is a ball seen from the front, turned a little to the right.
const float PLUM_X = 0.0f, PLUM_Y = -0.12f, PLUM_RADIUS = 0.74f;

Sample plumAt(float x, float y)
{
    float nx = (x - PLUM_X) / PLUM_RADIUS, ny = (y - PLUM_Y) / PLUM_RADIUS;
    float rr = nx * nx + ny * ny;
    if (rr >= 1.0f)
        return Sample{Colour{0, 0, 0}, false};
    float nz = std::sqrt(1.0f - rr);
    float u = 0.5f + (std::atan2(nx, nz) - 0.25f) / (2.0f * PI);
    float v = 0.5f + std::asin(ny) / PI;
    // Light from the upper left and in front, as the game's scene lights it.
    const float lx = -0.45f, ly = 0.60f, lz = 0.66f;
    float diffuse = std::fmax(0.0f, nx * lx + ny * ly + nz * lz);
    float reflected = 2.0f * (nx * lx + ny * ly + nz * lz) * nz - lz;
    float specular = std::pow(std::fmax(0.0f, reflected), 24.0f);
    Colour c = scalec(plumSkin(u, v), 0.40f + 0.75f * diffuse);
    c = mixc(c, rgb(1.0f, 0.95f, 1.0f), specular * 0.55f);
    // A dark rim keeps the outline clear on light and dark panels alike.
    return Sample{mixc(c, rgb(0.10f, 0.02f, 0.10f), smoothstepf(0.80f, 1.0f, rr) * 0.6f), true};
}

// Position along a segment from a (0) to b (1) and the signed distance
// across it, in the segment's length.
void segmentCoordinates(float x, float y, float ax, float ay, float bx, float by, float &along, float &across)
{
    float dx = bx - ax, dy = by - ay, length2 = dx * dx + dy * dy;
    along = ((x - ax) * dx + (y - ay) * dy) / length2;
    across = ((x - ax) * -dy + (y - ay) * dx) / length2;
}

Sample stemAt(float x, float y)
{
    float along, across;
    segmentCoordinates(x, y, 0.0f, 0.50f, 0.10f, 0.86f, along, across);
    if (along < 0.0f || along > 1.0f || std::fabs(across) > 0.09f)
        return Sample{Colour{0, 0, 0}, false};
    return Sample{stemBark(0.5f + across * 4.0f, along), true};
}

Sample leafAt(float x, float y)
{
    float along, across;
    segmentCoordinates(x, y, 0.06f, 0.70f, 0.60f, 0.90f, along, across);
    float halfWidth = 0.22f * std::pow(std::fmax(0.0f, std::sin(PI * along)), 0.8f);
    if (along < 0.0f || along > 1.0f || std::fabs(across) >= halfWidth)
        return Sample{Colour{0, 0, 0}, false};
    Colour c = leafGreen(0.5f + across / (2.0f * 0.22f), along);
    return Sample{scalec(c, 0.85f + 0.3f * (across > 0.0f ? 1.0f : 0.0f)), true};
}

// What the point of the icon shows, (-1, -1) the lower-left corner and
// (1, 1) the upper right; the fruit hides the stem's foot.
Sample iconAt(float x, float y)
{
    Sample s = plumAt(x, y);
    if (!s.covered)
        s = leafAt(x, y);
    if (!s.covered)
        s = stemAt(x, y);
    return s;
}

} // namespace

bool writeIcons(const std::string &dir, std::string &error)
{
    for (int size : ICON_SIZES) {
        Picture picture(size, size);
        std::vector<float> alpha((size_t)size * size, 0.0f);
        for (int py = 0; py < size; py++) {
            for (int px = 0; px < size; px++) {
                Colour sum = {0, 0, 0};
                int covered = 0;
                for (int sy = 0; sy < SAMPLES; sy++) {
                    for (int sx = 0; sx < SAMPLES; sx++) {
                        float x = ((px + (sx + 0.5f) / SAMPLES) / size) * 2.0f - 1.0f;
                        float y = ((py + (sy + 0.5f) / SAMPLES) / size) * 2.0f - 1.0f;
                        Sample s = iconAt(x, y);
                        if (s.covered) {
                            sum = Colour{sum.r + s.colour.r, sum.g + s.colour.g, sum.b + s.colour.b};
                            covered++;
                        }
                    }
                }
                if (covered > 0)
                    picture.at(px, py) = scalec(sum, 1.0f / covered);
                alpha[(size_t)py * size + px] = (float)covered / (SAMPLES * SAMPLES);
            }
        }
        if (!writePng(dir + "/tremorant-" + std::to_string(size) + ".png", picture, alpha, error))
            return false;
    }
    return true;
}
