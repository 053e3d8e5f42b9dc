// makefont: writes the browser build's bitmap font table from an X11 font.
//
//   makefont FONTFILE PACKAGE SECTION OUTPUT.cpp
//
// FONTFILE is a PCF font in Unicode (ISO10646-1) encoding, gzip'd or not,
// PACKAGE the Debian package that installs it, whose copyright file
// (/usr/share/doc/PACKAGE/copyright) holds the font's licence under the
// heading "SECTION:". OUTPUT.cpp gets a definition of
// `const BitmapFont timesRoman24` (web/font.h) with the font's notices and
// licence at its top. The build's target web_font runs it for the
// committed web/font_times_roman_24.cpp:
//
//   makefont /usr/share/fonts/X11/75dpi/timR24.pcf.gz xfonts-75dpi font-adobe-75dpi OUTPUT.cpp
//
// The table reproduces what GLUT_BITMAP_TIMES_ROMAN_24 draws, which was
// made from an older release of this font:
// - every glyph is a cell as wide as its advance and as tall as the whole
//   font's ink (the highest ascent plus the deepest descent of any glyph),
//   its origin at the cell's left edge on the baseline;
// - ink left of the origin or right of the advance is cut off;
// - codes are Latin-1 as X11's older fonts had it: 0x27 and 0x60 are the
//   right and left single quotes, 0x2d the minus sign (0xad is the hyphen);
// - the older release's quotes sat a pixel off today's, and its slash,
//   kept below as a picture, started at the origin and stepped otherwise;
// - a code with no glyph draws as a space: a blank cell as wide as the
//   space's (not the font's default character, a box);
// - codes run from 1 to 255: code 0 draws nothing and does not move,
//   though the font has a glyph there (that box).
//
// Exit status 0 when the table was written, 1 on any error (the output
// file is then left as it was).
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pcf.h"

namespace {

const unsigned FIRST_CODE = 1, LAST_CODE = 255;

// Where GLUT's table, made from an older release of the font, differs
// from today's: the character drawn for a code, and how far that older
// glyph sat from today's (in pixels right and up).
const struct {
    unsigned code, unicode;
    int right, up;
} OLDER_RELEASE[] = {
    {0x27, 0x2019, 0, -1},  // RIGHT SINGLE QUOTATION MARK, a pixel lower
    {0x2d, 0x2212, 0, 0},   // MINUS SIGN
    {0x60, 0x2018, -1, 0},  // LEFT SINGLE QUOTATION MARK, a pixel further left
};

// The older release's slash, top row first, from the origin to the advance.
const unsigned SLASH = '/';
const int OLD_SLASH_ASCENT = 17;
const char *const OLD_SLASH[] = {
    ".....##", ".....##", ".....##", ".....##", ".....#.", "....##.", "....##.",
    "....#..", "...##..", "...##..", "...#...", "..##...", "..##...", "..#....",
    ".##....", ".##....", ".#.....", "##.....", "##.....", "##.....",
};

PcfGlyph oldSlash()
{
    PcfGlyph g;
    g.leftBearing = 0;
    g.rightBearing = g.advance = 7;
    g.ascent = OLD_SLASH_ASCENT;
    g.descent = (int)(sizeof OLD_SLASH / sizeof OLD_SLASH[0]) - OLD_SLASH_ASCENT;
    for (const char *row : OLD_SLASH) {
        for (int x = 0; x < g.advance; x++)
            g.pixels.push_back(row[x] == '#');
    }
    return g;
}

// The glyphs of the codes above, as the older release had them.
std::map<unsigned, PcfGlyph> olderGlyphs(const PcfFont &font)
{
    std::map<unsigned, PcfGlyph> older;
    for (const auto &change : OLDER_RELEASE) {
        const PcfGlyph *today = font.glyphFor(change.unicode);
        if (!today) {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", change.unicode);
            throw PcfError(std::string("the font has no glyph for ") + name);
        }
        PcfGlyph g = *today;
        g.leftBearing += change.right;
        g.rightBearing += change.right;
        g.ascent += change.up;
        g.descent -= change.up;
        older[change.code] = g;
    }
    older[SLASH] = oldSlash();
    return older;
}

// What each code draws: the font's glyph, or the older release's.
class Glyphs {
public:
    explicit Glyphs(const PcfFont &font) : font_(font), older_(olderGlyphs(font)) {}

    // The glyph drawn for a code, or null where the font has none.
    const PcfGlyph *own(unsigned code) const
    {
        auto found = older_.find(code);
        return found != older_.end() ? &found->second : font_.glyphFor(code);
    }
    const PcfGlyph *orSpace(unsigned code) const
    {
        const PcfGlyph *g = own(code);
        return g ? g : own(' ');
    }

private:
    const PcfFont &font_;
    std::map<unsigned, PcfGlyph> older_;
};

struct Cell {
    int width = 0;
    unsigned offset = 0;
};

struct CellFont {
    int height = 0, xorig = 0, yorig = 0;
    std::vector<Cell> cells;  // FIRST_CODE .. LAST_CODE
    std::vector<unsigned char> bits;
    // The code whose own glyph starts at each offset into bits.
    std::map<unsigned, unsigned> codeAtOffset;
};

// One glyph's cell, bottom row first, rows of ceil(width / 8) bytes with
// the leftmost pixel in the high bit.
std::vector<unsigned char> cellBits(const PcfGlyph &g, int height, int yorig)
{
    int width = g.advance;
    size_t rowBytes = (size_t)(width + 7) / 8;
    std::vector<unsigned char> bits(rowBytes * (size_t)height, 0);
    for (int row = 0; row < g.inkHeight(); row++) {
        // Ink row 0 is the topmost, ascent - 1 above the baseline.
        int cellRow = g.ascent - 1 - row + yorig;
        if (cellRow < 0 || cellRow >= height)
            throw std::logic_error("ink outside the font's height");
        for (int column = 0; column < g.inkWidth(); column++) {
            int x = g.leftBearing + column;
            if (x < 0 || x >= width || !g.pixel(column, row))
                continue;
            bits[(size_t)cellRow * rowBytes + (size_t)x / 8] |= (unsigned char)(0x80u >> (x % 8));
        }
    }
    return bits;
}

CellFont layOut(const PcfFont &font)
{
    auto registry = font.properties.find("CHARSET_REGISTRY");
    if (registry == font.properties.end() || registry->second != "ISO10646")
        throw PcfError("the font is not in Unicode (ISO10646) encoding");
    const Glyphs glyphs(font);
    CellFont cells;
    int ascent = 0, descent = 0;
    for (unsigned code = FIRST_CODE; code <= LAST_CODE; code++) {
        if (const PcfGlyph *g = glyphs.orSpace(code)) {
            if (g->advance < 0 || g->advance > 255)
                throw PcfError("the glyph of code " + std::to_string(code) + " advances " + std::to_string(g->advance) +
                               " pixels, outside what a table cell can be");
            ascent = std::max(ascent, g->ascent);
            descent = std::max(descent, g->descent);
        }
    }
    cells.height = ascent + descent;
    cells.yorig = descent;
    cells.xorig = 0;

    // Codes drawn with the same glyph (the space's) share its bits.
    std::map<const PcfGlyph *, unsigned> offsets;
    for (unsigned code = FIRST_CODE; code <= LAST_CODE; code++) {
        Cell cell;
        if (const PcfGlyph *g = glyphs.orSpace(code)) {
            cell.width = g->advance;
            auto known = offsets.find(g);
            if (known != offsets.end()) {
                cell.offset = known->second;
            } else {
                cell.offset = (unsigned)cells.bits.size();
                offsets[g] = cell.offset;
                cells.codeAtOffset[cell.offset] = glyphs.own(code) ? code : ' ';
                std::vector<unsigned char> bits = cellBits(*g, cells.height, cells.yorig);
                cells.bits.insert(cells.bits.end(), bits.begin(), bits.end());
            }
        }
        cells.cells.push_back(cell);
    }
    return cells;
}

std::string readTextFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw PcfError("cannot open " + path);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        throw PcfError("cannot read " + path);
    return text.str();
}

std::string trimRight(const std::string &s)
{
    size_t end = s.find_last_not_of(" \t\r");
    return end == std::string::npos ? "" : s.substr(0, end + 1);
}

// The lines under "SECTION:" in a Debian copyright file of the old free
// form: from the heading, unindented, to the next unindented line.
std::vector<std::string> licenceSection(const std::string &copyright, const std::string &section)
{
    std::vector<std::string> lines;
    std::istringstream in(copyright);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        line = trimRight(line);
        bool heading = !line.empty() && line[0] != ' ' && line[0] != '\t';
        if (inside && heading)
            break;
        if (inside)
            lines.push_back(line);
        if (line == section + ":")
            inside = true;
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    if (lines.empty())
        throw PcfError("no licence under \"" + section + ":\"");
    // The section's own indent is the copyright file's layout, not the text's.
    for (std::string &l : lines) {
        if (l.compare(0, 2, "  ") == 0)
            l.erase(0, 2);
    }
    return lines;
}

// One line of comment text. A line ending in a backslash would swallow
// the next source line, and control characters have no place in a source
// file, so text holding either is refused rather than altered.
std::string commentLine(const std::string &text)
{
    for (unsigned char c : text) {
        if ((c < 0x20 && c != '\t') || c == 0x7f)
            throw PcfError("notice text holds a control character");
    }
    if (!text.empty() && text.back() == '\\')
        throw PcfError("notice text ends a line in a backslash");
    return text.empty() ? "//\n" : "// " + text + "\n";
}

std::string property(const PcfFont &font, const char *name)
{
    auto found = font.properties.find(name);
    if (found == font.properties.end())
        throw PcfError(std::string("the font has no ") + name + " property");
    return found->second;
}

std::string hexByte(unsigned char b)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", b);
    return text;
}

std::string codeName(unsigned code)
{
    std::string name = std::to_string(code);
    if (code > 32 && code < 127)
        name += std::string(" '") + (char)code + "'";
    return name;
}

std::string source(const CellFont &cells, const PcfFont &font, const std::string &fontFile, const std::string &package,
                   const std::string &copyrightFile, const std::string &section, const std::vector<std::string> &licence)
{
    std::string out;
    out += "// 24-pixel Times Roman with the glyphs and metrics of GLUT_BITMAP_TIMES_ROMAN_24.\n";
    out += "// Written by tools/makefont; do not edit. Rewrite it with\n";
    out += "//   cmake --build build --target web_font\n";
    out += "// The quotes at 0x27 and 0x60, the minus at 0x2d and the slash are GLUT's\n";
    out += "// (from an older release of the font); tools/makefont/main.cpp tells how.\n";
    out += "//\n";
    out += commentLine("From " + fontFile + " of the Debian package " + package + ":");
    out += commentLine("  " + property(font, "FONT"));
    out += commentLine("  " + property(font, "COPYRIGHT"));
    out += commentLine("  " + property(font, "NOTICE"));
    out += "//\n";
    out += commentLine("The font's licence, as " + copyrightFile + " gives it (" + section + "):");
    out += "//\n";
    for (const std::string &line : licence)
        out += commentLine(line.empty() ? "" : "  " + line);
    out += "\n#include \"font.h\"\n\nnamespace {\n\n";

    // Each glyph's cell once, headed by the code of the glyph.
    out += "const unsigned char bits[] = {\n";
    for (auto at = cells.codeAtOffset.begin(); at != cells.codeAtOffset.end(); ++at) {
        unsigned begin = at->first;
        auto next = std::next(at);
        unsigned end = next == cells.codeAtOffset.end() ? (unsigned)cells.bits.size() : next->first;
        out += "    // " + codeName(at->second) + "\n";
        for (unsigned b = begin; b < end; b += 12) {
            out += "   ";
            for (unsigned i = b; i < end && i < b + 12; i++)
                out += " " + hexByte(cells.bits[i]) + ",";
            out += "\n";
        }
    }
    if (cells.bits.empty())
        out += "    0,\n";
    out += "};\n\n";

    out += "const BitmapGlyph glyphs[] = {\n";
    for (size_t n = 0; n < cells.cells.size(); n++) {
        out += "    {" + std::to_string(cells.cells[n].width) + ", " + std::to_string(cells.cells[n].offset) + "},  // " +
               codeName(FIRST_CODE + (unsigned)n) + "\n";
    }
    out += "};\n\n} // namespace\n\n";
    out += "const BitmapFont timesRoman24 = {" + std::to_string(cells.height) + ", " + std::to_string(cells.xorig) + ", " +
           std::to_string(cells.yorig) + ", " + std::to_string(FIRST_CODE) + ", " +
           std::to_string(LAST_CODE - FIRST_CODE + 1) + ", glyphs, bits};\n";
    return out;
}

// Written beside the output and renamed over it, so that a failed run
// never leaves half a table behind.
void writeOutput(const std::string &path, const std::string &text)
{
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            throw PcfError("cannot write " + temporary);
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw PcfError("cannot rename " + temporary + " to " + path);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::cerr << "usage: makefont FONTFILE PACKAGE SECTION OUTPUT.cpp\n";
        return 1;
    }
    const std::string fontFile = argv[1], package = argv[2], section = argv[3], output = argv[4];
    try {
        const std::string copyrightFile = "/usr/share/doc/" + package + "/copyright";
        PcfFont font = parsePcf(readMaybeGzipped(fontFile));
        std::vector<std::string> licence = licenceSection(readTextFile(copyrightFile), section);
        CellFont cells = layOut(font);
        writeOutput(output, source(cells, font, fontFile, package, copyrightFile, section, licence));
    } catch (const std::exception &e) {
        std::cerr << "makefont: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
