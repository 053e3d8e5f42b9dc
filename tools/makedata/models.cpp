#include "models.h"

#include <cmath>
#include <vector>

#include "mesh.h"
#include "noise.h"
#include "picture.h"
#include "shapes.h"

namespace {

const float PI = 3.14159265f;
// Ambient of the world's surfaces; the scene's ambient light is 0.2.
const float WORLD_AMBIENT = 3.5f;

// ---------------------------------------------------------------------------
// Maps. The fruit skins are wrapped around the fruit: u goes once around
// (0.5 is the front, where the face is painted) and v from the bottom (0)
// to the top (1).

template <typename F> Picture paint(int width, int height, F f)
{
    Picture p(width, height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            p.at(x, y) = f((x + 0.5f) / width, (y + 0.5f) / height);
    return p;
}

// Position on the fruit's face in radians: x across (at the equator's
// scale), y up, both 0 at the middle of the front.
struct FacePoint {
    float x, y;
};

FacePoint facePoint(float u, float v)
{
    float latitude = (v - 0.5f) * PI;
    return FacePoint{(u - 0.5f) * 2.0f * PI * std::cos(latitude), latitude};
}

float distanceTo(FacePoint p, float x, float y)
{
    return std::hypot(p.x - x, p.y - y);
}

// Distance from p to the segment a-b.
float segmentDistance(FacePoint p, FacePoint a, FacePoint b)
{
    float dx = b.x - a.x, dy = b.y - a.y;
    float t = clampf(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// 1 inside a shape whose edge lies at distance `edge`, with a soft border.
float inside(float distance, float edge)
{
    return smoothstepf(edge + 0.012f, edge - 0.012f, distance);
}

// Two cartoon eyes; `look` shifts the pupils toward the middle.
Colour paintEyes(Colour skin, FacePoint p, float eyeY, float spread, float radius, float look)
{
    for (int s = -1; s <= 1; s += 2) {
        float cx = s * spread;
        skin = mixc(skin, rgb(0.05f, 0.03f, 0.05f), inside(distanceTo(p, cx, eyeY), radius + 0.025f));
        skin = mixc(skin, rgb(0.97f, 0.97f, 0.94f), inside(distanceTo(p, cx, eyeY), radius));
        float px = cx - s * look, py = eyeY + 0.02f;
        skin = mixc(skin, rgb(0.06f, 0.04f, 0.08f), inside(distanceTo(p, px, py), radius * 0.52f));
        skin = mixc(skin, rgb(1.0f, 1.0f, 1.0f), inside(distanceTo(p, px + 0.03f, py + 0.04f), radius * 0.16f));
    }
    return skin;
}

} // namespace

Colour plumSkin(float u, float v)
{
    float broad = tiledFbm(u * 8.0f, v * 4.0f, 8, 4, 101);
    Colour c = mixc(rgb(0.30f, 0.07f, 0.33f), rgb(0.60f, 0.16f, 0.54f), broad);
    float bloom = smoothstepf(0.5f, 0.8f, tiledFbm(u * 16.0f, v * 8.0f, 16, 3, 102));
    c = mixc(c, rgb(0.56f, 0.46f, 0.70f), bloom * 0.45f);
    float speck = tiledNoise(u * 128.0f, v * 64.0f, 128, 103);
    c = mixc(c, rgb(0.72f, 0.60f, 0.80f), smoothstepf(0.88f, 0.97f, speck) * 0.6f);
    // The suture runs down the back, where u wraps from 1 to 0.
    float back = std::fmin(u, 1.0f - u) * 2.0f * PI * std::cos((v - 0.5f) * PI);
    c = mixc(c, rgb(0.12f, 0.02f, 0.12f), smoothstepf(0.09f, 0.0f, back) * 0.8f);
    c = mixc(c, rgb(0.25f, 0.12f, 0.08f), smoothstepf(0.90f, 0.99f, v) * 0.7f);
    FacePoint p = facePoint(u, v);
    c = paintEyes(c, p, 0.26f, 0.44f, 0.23f, 0.06f);
    // A small smile under the eyes.
    float smile = std::fabs(distanceTo(p, 0.0f, 0.08f) - 0.30f);
    if (p.y < -0.06f && std::fabs(p.x) < 0.24f)
        c = mixc(c, rgb(0.06f, 0.01f, 0.05f), inside(smile, 0.05f));
    return c;
}

namespace {

Colour quinceSkin(float u, float v)
{
    float broad = tiledFbm(u * 8.0f, v * 4.0f, 8, 4, 201);
    Colour c = mixc(rgb(0.80f, 0.62f, 0.10f), rgb(0.96f, 0.84f, 0.26f), broad);
    c = mixc(c, rgb(0.58f, 0.64f, 0.16f), smoothstepf(0.55f, 0.95f, v) * 0.7f * broad);
    float spots = tiledNoise(u * 48.0f, v * 24.0f, 48, 202);
    c = mixc(c, rgb(0.48f, 0.32f, 0.08f), smoothstepf(0.80f, 0.90f, spots) * 0.7f);
    float fuzz = tiledNoise(u * 160.0f, v * 80.0f, 160, 203);
    c = mixc(c, rgb(0.98f, 0.95f, 0.80f), smoothstepf(0.75f, 0.98f, fuzz) * 0.35f);
    // The dried blossom underneath.
    c = mixc(c, rgb(0.22f, 0.14f, 0.05f), smoothstepf(0.07f, 0.01f, v));
    FacePoint p = facePoint(u, v);
    c = paintEyes(c, p, 0.22f, 0.44f, 0.22f, 0.08f);
    // Frowning brows, lower toward the middle.
    for (int s = -1; s <= 1; s += 2) {
        float d = segmentDistance(p, FacePoint{s * 0.70f, 0.58f}, FacePoint{s * 0.20f, 0.42f});
        c = mixc(c, rgb(0.20f, 0.10f, 0.02f), inside(d, 0.045f));
    }
    // A grim mouth with two fangs.
    float mouth = segmentDistance(p, FacePoint{-0.24f, -0.16f}, FacePoint{0.24f, -0.16f});
    c = mixc(c, rgb(0.18f, 0.06f, 0.02f), inside(mouth, 0.035f));
    for (int s = -1; s <= 1; s += 2) {
        float fang = segmentDistance(p, FacePoint{s * 0.12f, -0.18f}, FacePoint{s * 0.12f, -0.27f});
        c = mixc(c, rgb(0.98f, 0.97f, 0.90f), inside(fang, 0.028f));
    }
    return c;
}

} // namespace

Colour stemBark(float u, float v)
{
    float grain = tiledNoise(u * 8.0f, v * 2.0f, 8, 301);
    return grain > 0.5f ? rgb(0.36f, 0.22f, 0.10f) : rgb(0.27f, 0.16f, 0.07f);
}

// Flat greens with veins, so that the run-length coding has runs to find.
Colour leafGreen(float u, float v)
{
    float across = std::fabs(u - 0.5f);
    bool midrib = across < 0.035f;
    bool vein = std::fabs(std::fmod(v * 6.0f + across * 5.0f, 1.0f) - 0.5f) < 0.06f && across > 0.04f;
    if (midrib || vein)
        return rgb(0.62f, 0.78f, 0.30f);
    return across < 0.25f ? rgb(0.20f, 0.52f, 0.14f) : rgb(0.16f, 0.44f, 0.11f);
}

namespace {

// The obstacle box face: a golden block with a rim, rivets and a question mark.
float questionMarkDistance(float x, float y)
{
    float cx = 0.5f, cy = 0.62f, radius = 0.17f;
    float angle = std::atan2(y - cy, x - cx);
    float hook;
    // The hook runs from the left (200 degrees) over the top to straight down (-90).
    if (angle > -PI / 2.0f || angle < -PI + 0.35f)
        hook = std::fabs(std::hypot(x - cx, y - cy) - radius);
    else
        hook = std::fmin(std::hypot(x - (cx + radius * std::cos(-PI + 0.35f)), y - (cy + radius * std::sin(-PI + 0.35f))),
                         std::hypot(x - cx, y - (cy - radius)));
    float stem = (y < cy - radius && y > 0.34f) ? std::fabs(x - cx) : 1.0f;
    float d = std::fmin(hook, stem) - 0.065f;
    return std::fmin(d, std::hypot(x - cx, y - 0.2f) - 0.075f);
}

Colour questionBlock(float u, float v)
{
    float edge = std::fmin(std::fmin(u, 1.0f - u), std::fmin(v, 1.0f - v));
    if (edge < 0.05f)
        return rgb(0.55f, 0.30f, 0.04f);
    if (edge < 0.08f)
        return rgb(1.0f, 0.86f, 0.45f);
    for (float rx : {0.15f, 0.85f})
        for (float ry : {0.15f, 0.85f})
            if (std::hypot(u - rx, v - ry) < 0.035f)
                return rgb(0.50f, 0.28f, 0.05f);
    if (questionMarkDistance(u, v) < 0.0f)
        return rgb(1.0f, 0.98f, 0.92f);
    if (questionMarkDistance(u - 0.025f, v + 0.025f) < 0.0f)
        return rgb(0.50f, 0.26f, 0.03f);
    return rgb(0.96f, 0.66f, 0.10f);
}

Colour brassTrim(float u, float v)
{
    return std::fmod((u + v) * 8.0f, 1.0f) < 0.5f ? rgb(0.62f, 0.40f, 0.08f) : rgb(0.70f, 0.47f, 0.10f);
}

// Cloth of a glove: two flat tones in a fine weave.
Colour weave(Colour base, float u, float v)
{
    bool thread = ((int)(u * 32.0f) + (int)(v * 32.0f)) % 2 == 0;
    return thread ? base : scalec(base, 0.92f);
}

Colour cuffStripes(Colour band, Colour stripe, float v)
{
    float f = std::fmod(v * 4.0f, 1.0f);
    return f > 0.35f && f < 0.65f ? stripe : band;
}

// ---------------------------------------------------------------------------
// Materials: colours stay near white so that the maps show true under the
// game's lighting; shininess on the file's 0..1000 scale.

Material material(const std::string &name, const std::string &map, float specular, float shininess)
{
    return Material{name, {0.35f, 0.35f, 0.35f}, {0.95f, 0.95f, 0.95f}, {specular, specular, specular}, shininess, map};
}

// ---------------------------------------------------------------------------
// Fruit shapes. The player's front is +Z and an enemy's front is -Z (the
// game turns their bodies differently), so the quince is built turned.

Vec3 plumAt(float u, float v)
{
    float around = (u - 0.5f) * 2.0f * PI, latitude = (v - 0.5f) * PI;
    float fromBack = PI - std::fabs(around);
    float r = 1.0f - 0.07f * std::exp(-fromBack * fromBack / 0.03f) * std::cos(latitude);
    float y = 1.04f * r * std::sin(latitude);
    y -= 0.12f * std::exp(-(PI / 2 - latitude) * (PI / 2 - latitude) / 0.12f);
    y += 0.05f * std::exp(-(PI / 2 + latitude) * (PI / 2 + latitude) / 0.08f);
    float h = r * std::cos(latitude);
    return Vec3{h * std::sin(around), y, h * std::cos(around)};
}

Vec3 quinceAt(float u, float v)
{
    float around = (u - 0.5f) * 2.0f * PI, latitude = (v - 0.5f) * PI;
    float pear = 1.05f - 0.32f * smoothstepf(-0.3f, 1.3f, latitude);
    float lobes = 1.0f + 0.07f * std::cos(5.0f * around) * std::cos(latitude);
    float h = std::cos(latitude) * pear * lobes;
    float y = 1.1f * std::sin(latitude);
    y -= 0.10f * std::exp(-(PI / 2 - latitude) * (PI / 2 - latitude) / 0.10f);
    y += 0.10f * std::exp(-(PI / 2 + latitude) * (PI / 2 + latitude) / 0.10f);
    return Vec3{-h * std::sin(around), y, -h * std::cos(around)};
}

void addStemAndLeaf(Mesh &mesh, float top, Vec3 leafDirection)
{
    addTube(mesh, mesh.group("stem", "stem"), Vec3{0.0f, top - 0.1f, 0.0f}, Vec3{0.12f, 1.0f, 0.05f},
            {{0.0f, 0.05f}, {0.22f, 0.045f}, {0.40f, 0.035f}}, 6, false);
    addLeaf(mesh, mesh.group("leaf", "leaf"), Vec3{0.03f, top + 0.14f, 0.0f}, leafDirection, Vec3{0.0f, 1.0f, 0.0f},
            0.8f, 0.26f, 6);
}

Mesh plum()
{
    Mesh m;
    m.title = "Plum, the player";
    addBall(m, m.group("skin", "plum_skin"), 20, 12, plumAt);
    addStemAndLeaf(m, 0.92f, Vec3{0.75f, 0.45f, -0.35f});
    m.materials = {material("plum_skin", "plum.tga", 0.55f, 700.0f), material("stem", "stem.tga", 0.05f, 100.0f),
                   material("leaf", "leaf.tga", 0.25f, 300.0f)};
    return m;
}

Mesh quince()
{
    Mesh m;
    m.title = "Quince, an enemy";
    addBall(m, m.group("skin", "quince_skin"), 22, 14, quinceAt);
    addStemAndLeaf(m, 1.0f, Vec3{-0.7f, 0.4f, 0.45f});
    m.materials = {material("quince_skin", "quince.tga", 0.2f, 250.0f), material("stem", "stem.tga", 0.05f, 100.0f),
                   material("leaf", "leaf.tga", 0.25f, 300.0f)};
    return m;
}

Mesh questionBox()
{
    Mesh m;
    m.title = "Question-mark box, the obstacle";
    Group &sides = m.group("sides", "qmark_face");
    Group &caps = m.group("caps", "qmark_face");
    Group &bevel = m.group("bevel", "qmark_trim");
    addBevelledBox(m, sides, caps, bevel, 0.1f);
    m.materials = {material("qmark_face", "qmark.tga", 0.3f, 400.0f), material("qmark_trim", "qtrim.tga", 0.8f, 900.0f)};
    return m;
}

// A cartoon glove with three fingers raised, its palm toward -Z (the front
// of the frame the game draws the hands in).
Mesh glove(const std::string &title, const std::string &gloveMap, const std::string &cuffMap)
{
    Mesh m;
    m.title = title;
    addBall(m, m.group("palm", "glove"), 12, 8, [](float u, float v) {
        float around = (u - 0.5f) * 2.0f * PI, latitude = (v - 0.5f) * PI;
        float h = std::cos(latitude);
        return Vec3{0.42f * h * std::sin(around), 0.40f * std::sin(latitude), 0.24f * h * std::cos(around)};
    });
    for (int f = -1; f <= 1; f++) {
        Vec3 base{0.22f * f, 0.18f, 0.0f};
        Vec3 axis{0.12f * f, 1.0f, 0.0f};
        addTube(m, m.group("fingers", "glove"), base, axis,
                {{0.0f, 0.11f}, {0.42f - 0.06f * std::abs(f), 0.11f}, {0.50f - 0.06f * std::abs(f), 0.085f},
                 {0.54f - 0.06f * std::abs(f), 0.05f}},
                8, false);
    }
    addTube(m, m.group("cuff", "cuff"), Vec3{0.0f, -0.52f, 0.0f}, Vec3{0.0f, 1.0f, 0.0f},
            {{0.0f, 0.30f}, {0.18f, 0.33f}, {0.26f, 0.30f}}, 12, true);
    m.materials = {material("glove", gloveMap, 0.3f, 200.0f), material("cuff", cuffMap, 0.4f, 400.0f)};
    // A hand is the last model drawn before the world's surfaces, which are
    // lit with this material: a strong ambient keeps the far sky walls,
    // which the camera's light hardly reaches, as bright as daylight.
    m.hasDefaultMaterial = true;
    m.defaultMaterial = Material{"", {WORLD_AMBIENT, WORLD_AMBIENT, WORLD_AMBIENT}, {0.7f, 0.7f, 0.7f}, {0.0f, 0.0f, 0.0f}, 0.0f, ""};
    return m;
}

struct MapFile {
    const char *name;
    Picture picture;
    bool runLength;
};

std::vector<MapFile> maps()
{
    return {
        {"plum.tga", paint(256, 128, plumSkin), false},
        {"quince.tga", paint(256, 128, quinceSkin), false},
        {"stem.tga", paint(32, 32, stemBark), true},
        {"leaf.tga", paint(64, 64, leafGreen), true},
        {"qmark.tga", paint(128, 128, questionBlock), true},
        {"qtrim.tga", paint(32, 32, brassTrim), true},
        {"glove_white.tga", paint(64, 64, [](float u, float v) { return weave(rgb(0.96f, 0.95f, 0.92f), u, v); }), true},
        {"glove_brown.tga", paint(64, 64, [](float u, float v) { return weave(rgb(0.45f, 0.28f, 0.14f), u, v); }), false},
        {"cuff_plum.tga", paint(32, 32, [](float, float v) { return cuffStripes(rgb(0.40f, 0.12f, 0.42f), rgb(0.95f, 0.80f, 0.30f), v); }), true},
        {"cuff_quince.tga", paint(32, 32, [](float, float v) { return cuffStripes(rgb(0.70f, 0.12f, 0.08f), rgb(0.15f, 0.10f, 0.06f), v); }), true},
    };
}

} // namespace

bool writeModels(const std::string &dir, std::string &error)
{
    for (const MapFile &map : maps())
        if (!writeTga(dir + "/" + map.name, map.picture, map.runLength, error))
            return false;
    return writeMesh(dir, "ball", plum(), error) && writeMesh(dir, "ball2", quince(), error) &&
           writeMesh(dir, "qmark", questionBox(), error) &&
           writeMesh(dir, "arm", glove("Glove of the plum", "glove_white.tga", "cuff_plum.tga"), error) &&
           writeMesh(dir, "arm2", glove("Glove of a quince", "glove_brown.tga", "cuff_quince.tga"), error);
}
