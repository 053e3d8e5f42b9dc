// The browser build's font table against GLUT's Times Roman 24: the same
// pixels and the same advance for every code, the committed table as the
// generator writes it from the installed font, and the generator's refusal
// of damaged font files.
#include <GL/gl.h>
#include <GL/glut.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "child.h"
#include "files.h"
#include "font.h"
#include "gl_support.h"
#include "island.h"
#include "state.h"

namespace {

const char *const FONT_TABLE = PROJECT_SOURCE_DIR_PATH "/web/font_times_roman_24.cpp";

// Far enough from every edge that no glyph is clipped, and the region read
// back is wide and tall enough for any cell a table could hold (up to 255
// pixels wide), so that a wrong cell size shows as well.
const int RASTER_X = 40, RASTER_Y = 40;
const int REGION = 320;

struct Drawn {
    std::vector<unsigned char> pixels;
    GLfloat rasterX = 0, rasterY = 0;
    bool valid = false;
};

// Each test draws in white on black under a pixel projection, with nothing
// between a bitmap and the framebuffer that could change its fragments;
// the game's own state is put back afterwards.
class BitmapFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        pushPixelProjection();
        for (GLenum cap : {GL_LIGHTING, GL_TEXTURE_2D, GL_DEPTH_TEST, GL_FOG, GL_BLEND, GL_ALPHA_TEST, GL_SCISSOR_TEST,
                           GL_STENCIL_TEST, GL_COLOR_LOGIC_OP, GL_DITHER})
            glDisable(cap);
        glColor3f(1, 1, 1);
    }

    void TearDown() override
    {
        popPixelProjection();
        glPopClientAttrib();
        glPopAttrib();
    }

    static Drawn drawn(void (*draw)(int), int code)
    {
        clearWindow();
        glViewport(0, 0, windowWidth, windowHeight);
        glRasterPos2i(RASTER_X, RASTER_Y);
        draw(code);
        Drawn d;
        GLfloat position[4];
        glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
        d.rasterX = position[0];
        d.rasterY = position[1];
        GLboolean valid = GL_FALSE;
        glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
        d.valid = valid == GL_TRUE;
        d.pixels.assign((size_t)REGION * REGION, 0);
        std::vector<unsigned char> rgb((size_t)REGION * REGION * 3);
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, REGION, REGION, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        for (size_t p = 0; p < d.pixels.size(); p++)
            d.pixels[p] = rgb[3 * p] | rgb[3 * p + 1] | rgb[3 * p + 2];
        return d;
    }
};

void drawWithToolkit(int code)
{
    glutBitmapCharacter(GLUT_BITMAP_TIMES_ROMAN_24, code);
}

// The table's glyph as the browser build's glBitmap gets it; a code outside
// the table draws nothing and does not move.
void drawWithTable(int code)
{
    const BitmapFont &font = timesRoman24;
    if (code < font.first || code >= font.first + font.count)
        return;
    const BitmapGlyph &glyph = font.glyphs[code - font.first];
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glBitmap(glyph.width, font.height, (GLfloat)font.xorig, (GLfloat)font.yorig, glyph.width, 0,
             font.bits + glyph.offset);
}

// The set bits of a code's cell, counted from the table alone.
int tableInk(int code)
{
    const BitmapFont &font = timesRoman24;
    if (code < font.first || code >= font.first + font.count)
        return 0;
    const BitmapGlyph &glyph = font.glyphs[code - font.first];
    const int rowBytes = (glyph.width + 7) / 8;
    int ink = 0;
    for (int row = 0; row < font.height; row++) {
        for (int x = 0; x < glyph.width; x++)
            ink += (font.bits[glyph.offset + row * rowBytes + x / 8] >> (7 - x % 8)) & 1;
    }
    return ink;
}

int litPixels(const Drawn &d)
{
    int lit = 0;
    for (unsigned char p : d.pixels)
        lit += p != 0;
    return lit;
}

// The neighbourhood of the raster position, '#' for a lit pixel, top row first.
std::string picture(const Drawn &d)
{
    std::string text;
    for (int y = RASTER_Y + 30; y >= RASTER_Y - 10; y--) {
        for (int x = RASTER_X - 4; x < RASTER_X + 32; x++)
            text += d.pixels[(size_t)y * REGION + x] ? '#' : '.';
        text += '\n';
    }
    return text;
}

TEST_F(BitmapFontTest, EveryCodeDrawsTheToolkitsPixelsAndAdvance)
{
    // The table covers what the toolkit draws and nothing more: one code
    // past each end is checked to draw nothing with either.
    const BitmapFont &font = timesRoman24;
    ASSERT_GE(font.first, 0);
    ASSERT_LE(font.first + font.count, 257);
    int inkyCodes = 0;
    for (int code = font.first - 1; code <= font.first + font.count; code++) {
        SCOPED_TRACE("code " + std::to_string(code));
        Drawn toolkit = drawn(drawWithToolkit, code);
        Drawn table = drawn(drawWithTable, code);
        ASSERT_TRUE(toolkit.valid && table.valid);
        EXPECT_EQ(table.rasterX, toolkit.rasterX);
        EXPECT_EQ(table.rasterY, toolkit.rasterY);
        EXPECT_TRUE(table.pixels == toolkit.pixels) << "the toolkit's:\n" << picture(toolkit) << "the table's:\n"
                                                    << picture(table);
        // Every set bit of the cell reached the window: nothing was clipped,
        // and a drawing that failed altogether cannot pass as equal.
        EXPECT_EQ(litPixels(table), tableInk(code));
        inkyCodes += tableInk(code) > 0;
    }
    // Latin-1's printable codes but the two spaces have ink.
    EXPECT_EQ(inkyCodes, (126 - 32) + (255 - 160));
}

TEST_F(BitmapFontTest, TextAdvancesAsTheToolkitsDoes)
{
    // Whole strings, so the advances add up exactly as the toolkit's and the
    // glyphs sit side by side where its do.
    const char *const texts[] = {"TREMORANT II: Plums and Quinces", "fj/W\xce\xc5\xe7 gy|Q_", "\x01\x1f\x7f\x9f x"};
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        auto drawText = [](const char *t, void (*draw)(int)) {
            clearWindow();
            glRasterPos2i(RASTER_X, RASTER_Y);
            for (const char *c = t; *c; c++)
                draw((unsigned char)*c);
            GLfloat position[4];
            glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
            return std::make_pair(position[0], readPixels(windowWidth, 100));
        };
        auto toolkit = drawText(text, drawWithToolkit);
        auto table = drawText(text, drawWithTable);
        EXPECT_EQ(table.first, toolkit.first);
        EXPECT_GT(toolkit.first, RASTER_X);
        EXPECT_TRUE(table.second == toolkit.second);
        // Cells side by side, each glyph's ink inside its own: every set bit
        // shows once.
        int ink = 0, lit = 0;
        for (const char *c = text; *c; c++)
            ink += tableInk((unsigned char)*c);
        for (size_t p = 0; p < toolkit.second.size(); p += 3)
            lit += (toolkit.second[p] | toolkit.second[p + 1] | toolkit.second[p + 2]) != 0;
        EXPECT_EQ(lit, ink);
        EXPECT_GT(ink, 0);
    }
}

// ---- The generator ----

// Runs makefont with the arguments of the build's web_font target, but for
// the font file and the output. Returns its exit status; its error stream
// goes to errors.
int runMakefont(const std::string &fontFile, const std::string &output, const std::string &errors)
{
    Child child([&] {
        int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, 2) < 0)
            _exit(126);
        execl(MAKEFONT_BINARY, "makefont", fontFile.c_str(), "xfonts-75dpi", "font-adobe-75dpi", output.c_str(),
              (char *)nullptr);
    });
    return child.waitForExit(120);
}

TEST(BitmapFontGenerator, CommittedTableIsWhatTheFontGives)
{
    TempDir dir;
    const std::string output = dir.path() + "/font.cpp";
    ASSERT_EQ(runMakefont(MAKEFONT_FONT, output, dir.path() + "/errors.txt"), 0) << readText(dir.path() + "/errors.txt");
    const std::string generated = readText(output);
    const std::string committed = readText(FONT_TABLE);
    ASSERT_FALSE(committed.empty()) << FONT_TABLE;
    EXPECT_TRUE(generated == committed) << "web/font_times_roman_24.cpp differs from makefont's output; rewrite it "
                                           "with cmake --build build --target web_font";
    // The licence goes with the glyphs.
    for (const char *notice : {"Copyright (c) 1984, 1987 Adobe Systems Incorporated.",
                               "Permission to use, copy, modify, distribute and sell this software",
                               "is\" without express or implied warranty.", "xfonts-75dpi"})
        EXPECT_NE(committed.find(notice), std::string::npos) << notice;
}

uint32_t le32(const Bytes &b, size_t at)
{
    return (uint32_t)b.at(at) | (uint32_t)b.at(at + 1) << 8 | (uint32_t)b.at(at + 2) << 16 | (uint32_t)b.at(at + 3) << 24;
}

uint32_t be32(const Bytes &b, size_t at)
{
    return (uint32_t)b.at(at) << 24 | (uint32_t)b.at(at + 1) << 16 | (uint32_t)b.at(at + 2) << 8 | (uint32_t)b.at(at + 3);
}

void putLe32(Bytes &b, size_t at, uint32_t v)
{
    for (int n = 0; n < 4; n++)
        b.at(at + n) = (unsigned char)(v >> (8 * n));
}

void putBe32(Bytes &b, size_t at, uint32_t v)
{
    for (int n = 0; n < 4; n++)
        b.at(at + n) = (unsigned char)(v >> (8 * (3 - n)));
}

struct TocEntry {
    uint32_t type, format, size, offset;
};

// Where each table of the unpacked font lies, so that the damage below hits
// the field it means to.
TocEntry tableOf(const Bytes &pcf, uint32_t type)
{
    for (uint32_t n = 0; n < le32(pcf, 4); n++) {
        size_t at = 8 + 16 * (size_t)n;
        if (le32(pcf, at) == type)
            return {type, le32(pcf, at + 4), le32(pcf, at + 8), le32(pcf, at + 12)};
    }
    throw std::runtime_error("no table of type " + std::to_string(type));
}

TEST(BitmapFontGenerator, RefusesDamagedFonts)
{
    TempDir dir;
    const std::string unpacked = dir.path() + "/font.pcf";
    {
        Child gunzip([&] {
            int fd = open(unpacked.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, 1) < 0)
                _exit(126);
            execlp("gzip", "gzip", "-dc", MAKEFONT_FONT, (char *)nullptr);
        });
        ASSERT_EQ(gunzip.waitForExit(60), 0);
    }
    const Bytes pcf = readFile(unpacked);
    ASSERT_EQ(pcf.size() > 8 ? std::string(pcf.begin(), pcf.begin() + 4) : "", std::string("\1fcp"));
    // This font's tables are stored most significant byte first.
    const TocEntry properties = tableOf(pcf, 1 << 0), metrics = tableOf(pcf, 1 << 2), bitmaps = tableOf(pcf, 1 << 3),
                   encodings = tableOf(pcf, 1 << 5), lastTable = tableOf(pcf, 1 << 8);
    ASSERT_TRUE(metrics.format & 4);
    ASSERT_EQ(metrics.format & 0xffffff00u, 0x100u);  // compressed metrics

    const Bytes gz = readFile(MAKEFONT_FONT);
    struct Damage {
        const char *what;
        Bytes file;
        const char *message;
    };
    auto damaged = [&](const char *what, const char *message, const std::function<void(Bytes &)> &change) {
        Bytes b = pcf;
        change(b);
        return Damage{what, b, message};
    };
    auto cut = [&](size_t length) { return [length](Bytes &b) { b.resize(length); }; };
    const Damage cases[] = {
        {"empty", {}, "header: truncated"},
        {"not a font", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}, "not a PCF font"},
        {"gzip cut in half", Bytes(gz.begin(), gz.begin() + gz.size() / 2), "truncated gzip data"},
        damaged("cut in the table of contents", "header: truncated", cut(20)),
        // Tables after a cut start past the end; the last one is cut itself.
        damaged("cut in the bitmaps", "starts past the end", cut(bitmaps.offset + bitmaps.size / 2)),
        damaged("cut in the last table", "accelerators: truncated", cut(lastTable.offset + 10)),
        damaged("no tables", "implausible table count", [](Bytes &b) { putLe32(b, 4, 0); }),
        damaged("a million tables", "implausible table count", [](Bytes &b) { putLe32(b, 4, 1000000); }),
        damaged("a table past the end", "starts past the end",
                [&](Bytes &b) { putLe32(b, 8 + 12, (uint32_t)b.size() + 1); }),
        damaged("table format word differs", "format word differs",
                [&](Bytes &b) { putLe32(b, metrics.offset, metrics.format ^ 4); }),
        damaged("more properties than bytes", "more properties than the table holds",
                [&](Bytes &b) { putBe32(b, properties.offset + 4, 0x10000000); }),
        damaged("property name past the strings", "string offset past the string table",
                [&](Bytes &b) { putBe32(b, properties.offset + 8, 0x7fffffff); }),
        damaged("more glyphs than metrics", "metrics: truncated",
                [&](Bytes &b) { b.at(metrics.offset + 4) = 0x7f; }),
        damaged("an inside-out glyph", "impossible ink box",
                // The first glyph's right bearing left of its left one.
                [&](Bytes &b) { b.at(metrics.offset + 6 + 1) = 0x00; }),
        damaged("bitmap glyph count differs", "differs from the metrics'",
                [&](Bytes &b) { putBe32(b, bitmaps.offset + 4, 3); }),
        damaged("a glyph past the bitmap data", "outside the bitmap data",
                [&](Bytes &b) { putBe32(b, bitmaps.offset + 8, 0x7ffffff0); }),
        damaged("bitmap data size past the table", "bitmaps: truncated",
                [&](Bytes &b) {
                    // The four sizes follow the glyph offsets.
                    size_t sizes = bitmaps.offset + 8 + 4 * (size_t)be32(b, bitmaps.offset + 4);
                    for (int n = 0; n < 4; n++)
                        putBe32(b, sizes + 4 * n, 0x7fffffff);
                }),
        damaged("inverted code range", "impossible code ranges",
                [&](Bytes &b) { putBe32(b, encodings.offset + 4, 0x00ff0000); }),
        damaged("a code's glyph past the last", "past the last glyph",
                [&](Bytes &b) { putBe32(b, encodings.offset + 14, 0x7ffe7ffe); }),
        // Sound, but its codes are not the ones the table is looked up in.
        damaged("not in Unicode", "not in Unicode (ISO10646) encoding",
                [&](Bytes &b) {
                    const std::string unicode = "ISO10646";
                    for (auto at = b.begin(); (at = std::search(at, b.end(), unicode.begin(), unicode.end())) != b.end();)
                        at = std::copy_n("ISO88591", unicode.size(), at);
                }),
    };
    for (const Damage &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string input = dir.path() + "/damaged.pcf", output = dir.path() + "/out.cpp",
                          errors = dir.path() + "/errors.txt";
        writeFile(input, c.file);
        std::remove(output.c_str());
        EXPECT_EQ(runMakefont(input, output, errors), 1);
        // One line of its own, no sanitizer's report, and no table left behind.
        const std::string said = readText(errors);
        EXPECT_EQ(said.rfind("makefont: ", 0), 0u) << said;
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
        EXPECT_TRUE(readText(output).empty());
        EXPECT_TRUE(readText(output + ".tmp").empty());
    }
}

} // namespace
