#include "textures.h"

#include <cmath>

#include "noise.h"
#include "picture.h"

namespace {

const float PI = 3.14159265f;
const int GROUND_SIZE = 128;
const int SKY_SIZE = 256;

// Samples f(u, v) at every pixel centre; u runs along the rows, v up the picture.
template <typename F> Picture paint(int size, F f)
{
    Picture p(size, size);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++)
            p.at(x, y) = f((x + 0.5f) / size, (y + 0.5f) / size);
    return p;
}

// Meadow grass that tiles, with the cell's edge a shade darker so that the
// player can count cells on the floor.
Colour grass(float u, float v)
{
    float broad = tiledFbm(u * 4.0f, v * 4.0f, 4, 4, 11);
    float blades = tiledNoise(u * 64.0f, v * 16.0f, 64, 12) * 0.6f + tiledNoise(u * 16.0f, v * 64.0f, 16, 13) * 0.4f;
    Colour c = mixc(rgb(0.16f, 0.38f, 0.10f), rgb(0.40f, 0.64f, 0.20f), broad);
    c = mixc(c, rgb(0.52f, 0.74f, 0.28f), smoothstepf(0.62f, 0.95f, blades) * 0.6f);
    c = mixc(c, rgb(0.10f, 0.26f, 0.07f), smoothstepf(0.40f, 0.05f, blades) * 0.5f);
    float edge = std::fmin(std::fmin(u, 1.0f - u), std::fmin(v, 1.0f - v));
    return scalec(c, 0.86f + 0.14f * smoothstepf(0.0f, 0.06f, edge));
}

// A jagged line across the cell from edge midpoint to edge midpoint,
// pinned at both ends so that cracks in neighbouring cells join.
float fissureDistance(float along, float across, uint32_t seed)
{
    float wander = (tiledFbm(along * 6.0f, 0.5f, 6, 3, seed) - 0.5f) * 0.22f * std::sin(PI * along);
    return std::fabs(across - 0.5f - wander);
}

Colour crack(float u, float v)
{
    float d = std::fmin(fissureDistance(u, v, 21), fissureDistance(v, u, 22));
    float width = 0.022f + 0.012f * tiledNoise(u * 16.0f, v * 16.0f, 16, 23);
    Colour c = mixc(grass(u, v), rgb(0.46f, 0.40f, 0.22f), smoothstepf(0.16f, 0.04f, d) * 0.7f);
    c = mixc(c, rgb(0.30f, 0.20f, 0.11f), smoothstepf(width + 0.03f, width + 0.01f, d));
    return mixc(c, rgb(0.04f, 0.03f, 0.02f), smoothstepf(width, width * 0.4f, d));
}

Colour hole(float u, float v)
{
    float dx = u - 0.5f, dy = v - 0.5f;
    float r = std::sqrt(dx * dx + dy * dy);
    float angle = std::atan2(dy, dx) / (2.0f * PI) + 0.5f;
    float rim = 0.33f + 0.05f * (tiledNoise(angle * 9.0f, 0.5f, 9, 31) - 0.5f);
    Colour c = mixc(grass(u, v), rgb(0.40f, 0.30f, 0.16f), smoothstepf(rim + 0.11f, rim + 0.04f, r));
    Colour pit = mixc(rgb(0.22f, 0.15f, 0.08f), rgb(0.01f, 0.01f, 0.01f), smoothstepf(rim, rim * 0.35f, r));
    return mixc(c, pit, smoothstepf(rim + 0.012f, rim - 0.012f, r));
}

Colour sea(float u, float v)
{
    float depth = tiledFbm(u * 4.0f, v * 4.0f, 4, 4, 41);
    Colour c = mixc(rgb(0.03f, 0.20f, 0.42f), rgb(0.10f, 0.45f, 0.66f), depth);
    float ridge = 1.0f - std::fabs(tiledFbm(u * 8.0f, v * 8.0f, 8, 3, 42) - 0.5f) * 2.0f;
    return mixc(c, rgb(0.70f, 0.88f, 0.95f), smoothstepf(0.86f, 0.98f, ridge) * 0.55f);
}

// The sky seen from the middle of the island. Every wall pixel is coloured
// from the world point it is drawn at, so where two walls cross they show
// the same colour and no seam appears.
struct Vec3 {
    float x, y, z;
};

const Vec3 EYE = {38.0f, 2.0f, 38.0f};
const Colour ZENITH = {0.16f, 0.36f, 0.78f};
const Colour HORIZON = {0.74f, 0.85f, 0.95f};
const Colour FAR_SEA = {0.07f, 0.30f, 0.52f};

float ridgeHeight(Vec3 p)
{
    float azimuth = std::atan2(p.z - EYE.z, p.x - EYE.x);
    float cx = std::cos(azimuth) * 3.0f, cz = std::sin(azimuth) * 3.0f;
    float range = smoothstepf(0.45f, 0.62f, fbm3(cx * 0.5f, 7.0f, cz * 0.5f, 2, 51));
    return range * (0.3f + 0.7f * fbm3(cx * 2.0f, 3.0f, cz * 2.0f, 4, 52)) * 0.045f;
}

Colour skyAt(Vec3 p)
{
    float horizontal = std::hypot(p.x - EYE.x, p.z - EYE.z);
    float elevation = std::atan2(p.y - EYE.y, horizontal);
    if (elevation < 0.0f) {
        float haze = smoothstepf(-0.05f, 0.0f, elevation);
        return mixc(mixc(FAR_SEA, rgb(0.03f, 0.16f, 0.32f), smoothstepf(0.0f, -0.8f, elevation)), HORIZON, haze * 0.6f);
    }
    Colour c = mixc(HORIZON, ZENITH, std::pow(smoothstepf(0.0f, 0.9f, elevation), 0.7f));
    // Clouds on a plane 150 units up, seen in perspective.
    float reach = (150.0f - EYE.y) / std::fmax(p.y - EYE.y, 1.0f);
    float qx = EYE.x + (p.x - EYE.x) * reach, qz = EYE.z + (p.z - EYE.z) * reach;
    float density = fbm3(qx / 260.0f, 0.37f, qz / 260.0f, 5, 53);
    float cover = smoothstepf(0.48f, 0.72f, density) * smoothstepf(0.0f, 0.12f, elevation);
    float shade = smoothstepf(0.5f, 0.85f, fbm3(qx / 90.0f, 1.7f, qz / 90.0f, 3, 54));
    c = mixc(c, mixc(rgb(0.98f, 0.98f, 1.0f), rgb(0.66f, 0.70f, 0.80f), shade * 0.7f), cover);
    // Far hills standing on the horizon, hazy blue-green.
    if (elevation < ridgeHeight(p))
        c = mixc(rgb(0.30f, 0.45f, 0.42f), HORIZON, 0.35f + 0.4f * smoothstepf(0.0f, 0.04f, elevation));
    return c;
}

// The wall quads span -400..400 with s along the wall and t upward.
Picture skyWall(Vec3 (*where)(float s, float t))
{
    return paint(SKY_SIZE, [where](float s, float t) { return skyAt(where(s, t)); });
}

float span(float s)
{
    return -400.0f + 800.0f * s;
}

Vec3 wall1(float s, float t) { return Vec3{span(s), span(t), 390.0f}; }
Vec3 wall2(float s, float t) { return Vec3{390.0f, span(t), span(s)}; }
Vec3 wall3(float s, float t) { return Vec3{span(s), span(t), -390.0f}; }
Vec3 wall4(float s, float t) { return Vec3{-390.0f, span(t), span(s)}; }

} // namespace

bool writeWorldTextures(const std::string &dir, std::string &error)
{
    return writeBmp(dir + "/watertile.bmp", paint(GROUND_SIZE, sea), error) &&
           writeBmp(dir + "/grass.bmp", paint(GROUND_SIZE, grass), error) &&
           writeBmp(dir + "/crack.bmp", paint(GROUND_SIZE, crack), error) &&
           writeBmp(dir + "/hole.bmp", paint(GROUND_SIZE, hole), error) &&
           writeBmp(dir + "/lado1.bmp", skyWall(wall1), error) &&
           writeBmp(dir + "/lado2.bmp", skyWall(wall2), error) &&
           writeBmp(dir + "/lado3.bmp", skyWall(wall3), error) &&
           writeBmp(dir + "/lado4.bmp", skyWall(wall4), error);
}
