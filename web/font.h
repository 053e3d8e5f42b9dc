// A bitmap font as the toolkit draws it: every glyph is a bitmap of the
// font's height and of the glyph's own width, which is also how far the
// raster position moves after it. Rows run bottom to top, each row
// ceil(width / 8) bytes, the leftmost pixel in the high bit of the first.
// The bitmap's lower-left corner is placed at the raster position minus
// (xorig, yorig).
#ifndef TREMORANT_WEB_FONT_H
#define TREMORANT_WEB_FONT_H

struct BitmapGlyph {
    unsigned char width;  // in pixels, and the advance
    unsigned offset;      // of the first row in BitmapFont::bits
};

struct BitmapFont {
    int height;
    int xorig, yorig;
    int first, count;  // the characters first .. first + count - 1
    const BitmapGlyph *glyphs;
    const unsigned char *bits;
};

// 24-pixel Times Roman, the glyphs and metrics of GLUT_BITMAP_TIMES_ROMAN_24.
extern const BitmapFont timesRoman24;

#endif
