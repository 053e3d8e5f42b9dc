// An X11 bitmap font in the Portable Compiled Format, as the X server's
// font files hold it (optionally gzip'd). Only what a bitmap table needs is
// kept: the font's ascent and descent, each glyph's metrics and pixels, the
// character encoding and the string properties (COPYRIGHT, NOTICE, FONT...).
//
// The file is untrusted input: every count, offset and size is checked
// against the bytes actually there, and a broken file is a PcfError.
#ifndef MAKEFONT_PCF_H
#define MAKEFONT_PCF_H

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

struct PcfError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct PcfGlyph {
    // X's character metrics: ink runs from leftBearing to rightBearing
    // (pixels right of the origin, the right one exclusive) and from
    // ascent pixels above the baseline to descent pixels below it.
    int leftBearing = 0, rightBearing = 0;
    int advance = 0;
    int ascent = 0, descent = 0;

    int inkWidth() const { return rightBearing - leftBearing; }
    int inkHeight() const { return ascent + descent; }
    // Row 0 is the top row of the ink box, column 0 its left column.
    bool pixel(int column, int row) const { return pixels[(size_t)row * inkWidth() + column] != 0; }

    std::vector<unsigned char> pixels;  // inkWidth() * inkHeight(), 0 or 1
};

struct PcfFont {
    int fontAscent = 0, fontDescent = 0;
    std::vector<PcfGlyph> glyphs;
    // Character code to glyph index; codes with no glyph are absent.
    std::map<unsigned, size_t> encoding;
    // String-valued properties only; integer ones are not needed here.
    std::map<std::string, std::string> properties;

    const PcfGlyph *glyphFor(unsigned code) const;
};

// Parses a PCF file's bytes.
PcfFont parsePcf(const std::vector<unsigned char> &file);

// The bytes of a file, gunzipped when it starts with gzip's magic number.
// Throws PcfError when it cannot be read or inflated, or when it would
// inflate past a sane size for a font.
std::vector<unsigned char> readMaybeGzipped(const std::string &path);

#endif
