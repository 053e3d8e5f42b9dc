// The committed world textures and models meet what the game's readers
// accept: BMP size and layout, sky walls that meet without a seam, OBJ
// faces in range with a textured material each, TGA headers byte for byte
// as the decoder's templates and run-length data that fills the image exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <sstream>

#include "Texture.h"
#include "bitmap.h"
#include "files.h"
#include "platform.h"

namespace {

const std::string DATA = std::string(PROJECT_SOURCE_DIR_PATH) + "/data/";

// ok stays false when the file did not load or is compressed. The pixels are the raw bytes of the
// bitmap, three to a pixel at 24 bits.
struct Bmp {
    int width = 0, height = 0, bits = 0;
    std::vector<unsigned char> pixels;
    bool ok = false;
};

// Copies the pixels out of the loader's two blocks, so that both can be freed here and the result
// owns its memory. On failure it returns the default Bmp, whose ok is false.
Bmp loadBmp(const std::string &name)
{
    Bmp bmp;
    BITMAPINFO *info = nullptr;
    unsigned char *bits = LoadDIBitmap((DATA + name).c_str(), &info);
    if (!bits)
        return bmp;
    bmp.width = info->bmiHeader.biWidth;
    bmp.height = info->bmiHeader.biHeight;
    bmp.bits = info->bmiHeader.biBitCount;
    bmp.pixels.assign(bits, bits + bitmapPixelBytes(&info->bmiHeader));
    bmp.ok = info->bmiHeader.biCompression == 0;
    free(bits);
    free(info);
    return bmp;
}

TEST(WorldTextures, AreUnpaddedSquare24BitBmpsOf128Or256)
{
    for (const char *name : {"watertile.bmp", "grass.bmp", "crack.bmp", "hole.bmp", "lado1.bmp", "lado2.bmp",
                             "lado3.bmp", "lado4.bmp"}) {
        Bmp bmp = loadBmp(name);
        ASSERT_TRUE(bmp.ok) << name;
        EXPECT_EQ(bmp.bits, 24) << name;
        EXPECT_EQ(bmp.width, bmp.height) << name;
        EXPECT_TRUE(bmp.width == 128 || bmp.width == 256) << name;
        // Rows of a BMP are padded to a multiple of 4 bytes; widths of 128 and 256 give 384 and
        // 768 bytes, which need no padding, so the pixels are exactly width x height x 3.
        EXPECT_EQ(bmp.pixels.size(), (size_t)bmp.width * bmp.height * 3) << name;
        // 54 is the 14-byte file header and the 40-byte info header; with nothing else in the
        // file, the sizes add up exactly.
        EXPECT_EQ(readFile(DATA + name).size(), 54 + bmp.pixels.size()) << name << ": bytes beyond the pixels";
    }
}

// Colour of a wall texture column at texture coordinate s (linear between
// pixel centres, as the game's linear filter samples it), row y.
float sampleColumn(const Bmp &bmp, float s, int y, int channel)
{
    // Pixel centres lie at half steps: for a width of 256, s = 0.0125 gives x = 2.7, so column 2
    // counts 0.3 and column 3 counts 0.7. Nothing wraps or clamps, so s must stay at least half a
    // pixel inside both edges, or at() reads outside the row.
    float x = s * bmp.width - 0.5f;
    int x0 = (int)std::floor(x);
    float f = x - x0;
    auto at = [&](int xi) { return (float)bmp.pixels[((size_t)y * bmp.width + xi) * 3 + channel]; };
    return at(x0) * (1.0f - f) + at(x0 + 1) * f;
}

// The walls stand at +-390 and are 800 wide, so each crosses its
// neighbours 10 units before its ends, at s = 0.0125 or 0.9875.
TEST(WorldTextures, SkyWallsShowTheSameColoursWhereTheyCross)
{
    // Element 0 stays empty, so that the index is the number in the file's name.
    Bmp wall[5];
    for (int w = 1; w <= 4; w++)
        wall[w] = loadBmp("lado" + std::to_string(w) + ".bmp");
    const float lo = 10.0f / 800.0f, hi = 790.0f / 800.0f;
    struct Crossing {
        int a;
        float sa;
        int b;
        float sb;
    };
    // Wall 1 (z = 390) and 3 (z = -390) run s with x; walls 2 (x = 390) and 4 (x = -390) with z.
    const Crossing crossings[] = {{1, hi, 2, hi}, {2, lo, 3, hi}, {3, lo, 4, lo}, {4, hi, 1, lo}};
    for (const Crossing &c : crossings) {
        double total = 0, worst = 0;
        // Rows are compared one to one, which needs both walls to have the same height; the first
        // test does not check that they do.
        for (int y = 0; y < wall[c.a].height; y++)
            for (int ch = 0; ch < 3; ch++) {
                double d = std::fabs(sampleColumn(wall[c.a], c.sa, y, ch) - sampleColumn(wall[c.b], c.sb, y, ch));
                total += d;
                worst = std::max(worst, d);
            }
        // The mean covers three channels of every row, 768 differences for 256 rows. One bad
        // difference of 100 would raise it by only 0.13, which is why the worst one has a limit of
        // its own.
        double mean = total / (wall[c.a].height * 3);
        EXPECT_LT(mean, 2.0) << "walls " << c.a << " and " << c.b;
        EXPECT_LT(worst, 16.0) << "walls " << c.a << " and " << c.b;
    }
    // The same comparison between columns that do not meet finds a seam:
    // the test can tell one from the other.
    double apart = 0;
    // Wall 1's end at hi meets wall 2 at hi, so lo takes wall 2's far end. Only channel 0 is
    // summed, hence the division by the height alone.
    for (int y = 0; y < wall[1].height; y++)
        apart += std::fabs(sampleColumn(wall[1], hi, y, 0) - sampleColumn(wall[2], lo, y, 0));
    EXPECT_GT(apart / wall[1].height, 4.0);
}

// ---------------------------------------------------------------------------

struct Tga {
    bool ok = false;
    bool runLength = false;
    // Means something only while ok is false: the last check of each format sets it whether or not
    // it passed.
    std::string problem;
    size_t width = 0, height = 0;
    std::vector<unsigned char> rgb; // decoded here, red, green, blue
};

// TGA stores blue, green, red; the bytes are turned round here to match what the game's decoder
// leaves in imageData.
void appendRgb(std::vector<unsigned char> &rgb, const Bytes &b, size_t at)
{
    rgb.push_back(b[at + 2]);
    rgb.push_back(b[at + 1]);
    rgb.push_back(b[at]);
}

// Checks a TGA file as the game's decoder reads it: one of its two 12-byte
// templates, a non-zero size, 24 bits, then exactly width x height pixels.
Tga checkTga(const std::string &path)
{
    Tga tga;
    Bytes b = readFile(path);
    const unsigned char plain[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const unsigned char packed[12] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // 12 template bytes and 6 more for width, height, bits and descriptor. The comparisons and the
    // header reads below rely on this length.
    if (b.size() < 18) {
        tga.problem = "shorter than its header";
        return tga;
    }
    // The templates differ only in their third byte, the image type: 2 for plain pixels, 10 for
    // run-length packets.
    tga.runLength = std::equal(packed, packed + 12, b.begin());
    if (!tga.runLength && !std::equal(plain, plain + 12, b.begin())) {
        tga.problem = "header matches neither template";
        return tga;
    }
    // Both sizes are little-endian: bytes 0 and 1 make 256.
    size_t width = b[12] | b[13] << 8, height = b[14] | b[15] << 8;
    tga.width = width;
    tga.height = height;
    if (width == 0 || height == 0 || b[16] != 24) {
        tga.problem = "size 0 or not 24 bits";
        return tga;
    }
    size_t pixels = width * height, at = 18;
    if (!tga.runLength) {
        // The size must match exactly before a pixel is read: a plain 128 x 128 image takes 18 +
        // 49152 = 49170 bytes.
        tga.ok = b.size() == at + pixels * 3;
        for (size_t p = 0; tga.ok && p < pixels; p++)
            appendRgb(tga.rgb, b, at + 3 * p);
        tga.problem = "pixel data not exactly width x height";
        return tga;
    }
    size_t done = 0;
    while (done < pixels) {
        if (at >= b.size()) {
            tga.problem = "packets end before the image is full";
            return tga;
        }
        unsigned header = b[at++];
        // The low seven bits hold the count less one, so a packet has 1 to 128 pixels and the loop
        // always advances. A header of 0x83 is a run of 4 pixels from 3 bytes; 0x03 is 4 separate
        // pixels in 12 bytes.
        size_t count = (header & 0x7F) + 1;
        size_t bytes = header & 0x80 ? 3 : 3 * count;
        // Checked before the packet is read, so neither the file nor the image is overrun. A
        // packet may cross from one row to the next, but not past the last pixel.
        if (done + count > pixels || at + bytes > b.size()) {
            tga.problem = "a packet runs past the image or the file";
            return tga;
        }
        // A run appends the same three bytes each time; a raw packet steps on by one pixel.
        for (size_t p = 0; p < count; p++)
            appendRgb(tga.rgb, b, header & 0x80 ? at : at + 3 * p);
        done += count;
        at += bytes;
    }
    tga.ok = at == b.size();
    tga.problem = "bytes after the last packet";
    return tga;
}

struct ObjStats {
    int triangles = 0;
    int widestFace = 0;
    // Keyed by group: a second usemtl in the same group replaces the first.
    std::map<std::string, std::string> groupMaterial;
    std::vector<std::string> problems;
    // The extremes start the wrong way round, so that the first vertex replaces both.
    float low[3] = {1e9f, 1e9f, 1e9f}, high[3] = {-1e9f, -1e9f, -1e9f};
};

// Maps each material to its diffuse texture. One without map_Kd keeps an empty name, which readObj
// reports when a group uses it. Reading by words also drops a carriage return at a line's end.
std::map<std::string, std::string> readMtl(const std::string &path, std::vector<std::string> &problems)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        problems.push_back(path + ": missing");
    std::map<std::string, std::string> maps;
    std::string line, current;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, value;
        words >> key >> value;
        if (key == "newmtl")
            maps[current = value] = "";
        else if (key == "map_Kd")
            maps[current] = value;
    }
    return maps;
}

// Half the length of the cross product of two edges; corners in one line or in one point give 0.
float area(const float *a, const float *b, const float *c)
{
    float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    return 0.5f * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

// Reads the file once from top to bottom, so order counts: the library must come before the usemtl
// lines, and vertices and texture coordinates before the faces that name them. Textures are
// checked on first use and kept in tgas, which the caller shares between models.
ObjStats readObj(const std::string &name, std::map<std::string, Tga> &tgas)
{
    ObjStats s;
    std::ifstream in(DATA + name, std::ios::binary);
    // OBJ indices start at 1; the dummy at 0 lets them be used as they are.
    std::vector<std::array<float, 3>> v(1);
    int texcoords = 0;
    std::string line, group, library;
    std::map<std::string, std::string> maps;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "mtllib") {
            words >> library;
            maps = readMtl(DATA + library, s.problems);
        } else if (key == "v") {
            std::array<float, 3> p;
            words >> p[0] >> p[1] >> p[2];
            v.push_back(p);
            for (int a = 0; a < 3; a++) {
                s.low[a] = std::min(s.low[a], p[a]);
                s.high[a] = std::max(s.high[a], p[a]);
            }
        } else if (key == "vt") {
            texcoords++;
        } else if (key == "g") {
            words >> group;
        } else if (key == "usemtl") {
            std::string m;
            words >> m;
            s.groupMaterial[group] = m;
            // count comes first because maps[m] would otherwise add an unknown material.
            if (maps.count(m) == 0 || maps[m].empty())
                s.problems.push_back(name + ": material " + m + " has no diffuse map");
            else if (tgas.count(maps[m]) == 0)
                tgas[maps[m]] = checkTga(DATA + maps[m]);
        } else if (key == "f") {
            if (group.empty())
                s.problems.push_back(name + ": a face outside every group");
            std::vector<int> corners;
            std::string word;
            while (words >> word) {
                int vi = 0, ti = 0;
                // "5/7" and "5/7/2" both pass, the normal being ignored; "5" and "5//2" lack a
                // texture coordinate and fail. Negative, relative indices are refused too.
                if (sscanf(word.c_str(), "%d/%d", &vi, &ti) != 2 || vi < 1 || vi >= (int)v.size() || ti < 1 ||
                    ti > texcoords)
                    s.problems.push_back(name + ": corner " + word + " out of range or without a texture coordinate");
                else
                    corners.push_back(vi);
            }
            s.widestFace = std::max(s.widestFace, (int)corners.size());
            // Cuts the face into a fan round its first corner: corners 1 2 3 4 give the triangles
            // 1 2 3 and 1 3 4. Rejected corners are left out, and fewer than three give no
            // triangle.
            for (size_t k = 2; k < corners.size(); k++) {
                s.triangles++;
                if (area(v[corners[0]].data(), v[corners[k - 1]].data(), v[corners[k]].data()) < 1e-6f)
                    s.problems.push_back(name + ": a triangle without area (its normal would be undefined)");
            }
        }
    }
    // A missing OBJ file ends up here too, since no line of it was read.
    if (library.empty())
        s.problems.push_back(name + ": no material library");
    return s;
}

TEST(Models, EveryFaceIsTexturedInRangeAndTheSetMeetsItsBudget)
{
    std::map<std::string, Tga> tgas;
    int triangles = 0, widest = 0;
    bool severalMaterials = false;
    for (const char *name : {"ball.obj", "ball2.obj", "qmark.obj", "arm.obj", "arm2.obj"}) {
        ObjStats s = readObj(name, tgas);
        for (const std::string &p : s.problems)
            ADD_FAILURE() << p;
        EXPECT_GT(s.triangles, 0) << name;
        // The loader sizes a model by the sum of its absolute extremes, which
        // is its true size only when the box holds the origin.
        for (int a = 0; a < 3; a++)
            EXPECT_TRUE(s.low[a] <= 0.0f && s.high[a] >= 0.0f) << name << " axis " << a;
        triangles += s.triangles;
        widest = std::max(widest, s.widestFace);
        std::set<std::string> materials;
        for (const auto &gm : s.groupMaterial)
            materials.insert(gm.second);
        // One model is enough, but it must have several groups that do not all share one material.
        severalMaterials = severalMaterials || (s.groupMaterial.size() > 1 && materials.size() > 1);
    }
    EXPECT_LE(triangles, 3000) << "every model is drawn in immediate mode, several times a frame";
    EXPECT_GT(widest, 3) << "some face has more than three corners";
    EXPECT_TRUE(severalMaterials);
    int packed = 0, plain = 0;
    for (const auto &t : tgas) {
        EXPECT_TRUE(t.second.ok) << t.first << ": " << t.second.problem;
        (t.second.runLength ? packed : plain)++;
    }
    // Both formats must occur among the maps, so that the decoder test below goes through both
    // kinds of file.
    EXPECT_GT(packed, 0);
    EXPECT_GT(plain, 0);
}

// Outside the test because a MessageBoxHandler is a plain function pointer and can carry no state.
std::vector<std::string> boxes;

void recordBox(const char *text, const char *title)
{
    boxes.push_back(std::string(title) + ": " + text);
}

// The game's own decoder reads every map without complaint, to the same
// pixels as the packet walk above.
TEST(Models, TheGamesDecoderReadsEveryMapAsWritten)
{
    std::map<std::string, Tga> tgas;
    for (const char *name : {"ball.obj", "ball2.obj", "qmark.obj", "arm.obj", "arm2.obj"})
        readObj(name, tgas);
    ASSERT_FALSE(tgas.empty());
    // The decoder's complaints are collected instead of shown: a real box would hold the test
    // until someone closed it.
    MessageBoxHandler previous = platformSetMessageBoxHandler(recordBox);
    for (const auto &t : tgas) {
        Texture texture = {};
        EXPECT_TRUE(LoadTGA(&texture, (DATA + t.first).c_str())) << t.first;
        ASSERT_NE(texture.imageData, nullptr) << t.first;
        EXPECT_EQ(texture.bpp, 24u) << t.first;
        EXPECT_EQ(texture.width, t.second.width) << t.first;
        EXPECT_EQ(texture.height, t.second.height) << t.first;
        // Compares as many bytes as the packet walk decoded, red first, so a wrong channel order
        // fails as well as a wrong run.
        EXPECT_TRUE(std::equal(t.second.rgb.begin(), t.second.rgb.end(), texture.imageData)) << t.first;
        free(texture.imageData);
    }
    platformSetMessageBoxHandler(previous);
    // The message is built only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

} // namespace
