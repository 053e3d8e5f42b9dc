/*
 * Turns the bytes of a PCF font file into a PcfFont holding string properties, overall ascent and
 * descent, glyphs with their pixels, and a map from character code to glyph index. parsePcf reads
 * the table of contents first, then passes table entries to one reading function per kind of
 * table, and each of those opens its own bounds-checked window on the file. The glyph tables must
 * be read in order: the metrics create the glyph list, the bitmaps need its ink boxes to find and
 * size their rows, and the encoding is checked against its length. readMaybeGzipped supplies the
 * bytes, inflating them first if needed. Input that fails a check throws PcfError, so parsePcf
 * returns no half-filled font.
 */
#include "pcf.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <zlib.h>

namespace {

// Table types of the table of contents.
const uint32_t PCF_PROPERTIES = 1u << 0;
const uint32_t PCF_ACCELERATORS = 1u << 1;
const uint32_t PCF_METRICS = 1u << 2;
const uint32_t PCF_BITMAPS = 1u << 3;
const uint32_t PCF_BDF_ENCODINGS = 1u << 5;
const uint32_t PCF_BDF_ACCELERATORS = 1u << 8;

// The format word: the high 24 bits say which layout a table has, the low
// ones how its numbers and bitmaps are stored.
const uint32_t PCF_FORMAT_MASK = 0xffffff00u;
const uint32_t PCF_DEFAULT_FORMAT = 0x00000000u;
const uint32_t PCF_ACCEL_W_INKBOUNDS = 0x00000100u;
// Same value as the ink bounds flag above: what this bit means depends on the type of table it is
// found in.
const uint32_t PCF_COMPRESSED_METRICS = 0x00000100u;
// These two bits hold the base-2 logarithm of the row padding in bytes, so 2 means rows padded to
// 4 bytes.
const uint32_t PCF_GLYPH_PAD_MASK = 3u;
const uint32_t PCF_BYTE_MASK = 1u << 2;  // set: most significant byte first
const uint32_t PCF_BIT_MASK = 1u << 3;   // set: most significant bit first
// Bits 4 and 5, again a base-2 logarithm: shifted down, 0 to 3 stand for units of 1, 2, 4 or 8
// bytes.
const uint32_t PCF_SCAN_UNIT_MASK = 3u << 4;

// Far more than any bitmap font has, small enough that nothing sized from
// these can exhaust memory.
const size_t MAX_TABLES = 64;
const size_t MAX_GLYPHS = 65536;
const int MAX_GLYPH_SIDE = 1024;
// 64 MiB, applied both to the file as read and to what it inflates to.
const size_t MAX_INFLATED = 64u << 20;

// Reads numbers from a window of the file; every read is checked against
// the window's end, so a lying count or offset throws instead of reading
// past it.
class Reader {
public:
    // Both pointers are borrowed, so the file's bytes and the name used in error messages must
    // outlive the Reader.
    Reader(const unsigned char *data, size_t size, const char *what) : data_(data), size_(size), what_(what) {}

    size_t size() const { return size_; }
    size_t position() const { return at_; }
    void seek(size_t at)
    {
        if (at > size_)
            fail("offset past the end");
        at_ = at;
    }
    // Compares with what is left instead of adding to the position, because a huge count could
    // wrap the sum round and pass.
    void need(size_t bytes) const
    {
        if (bytes > size_ - at_)
            fail("truncated");
    }
    // The pointer returned leads into the file's own buffer, so it is good only while that buffer
    // is neither freed nor resized.
    const unsigned char *take(size_t bytes)
    {
        need(bytes);
        const unsigned char *p = data_ + at_;
        at_ += bytes;
        return p;
    }
    uint8_t u8() { return *take(1); }
    uint16_t u16(bool bigEndian)
    {
        const unsigned char *p = take(2);
        return bigEndian ? (uint16_t)(p[0] << 8 | p[1]) : (uint16_t)(p[1] << 8 | p[0]);
    }
    int16_t s16(bool bigEndian) { return (int16_t)u16(bigEndian); }
    uint32_t u32(bool bigEndian)
    {
        // The bytes are widened before shifting: a plain int could not hold a byte of 0x80 or more
        // moved up by 24 bits.
        const unsigned char *p = take(4);
        if (bigEndian)
            return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
        return (uint32_t)p[3] << 24 | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
    }
    int32_t s32(bool bigEndian) { return (int32_t)u32(bigEndian); }

    // Being noreturn lets callers leave variables unset on a failing branch, as readMetrics does
    // for an unknown format.
    [[noreturn]] void fail(const std::string &why) const { throw PcfError(std::string(what_) + ": " + why); }

private:
    const unsigned char *data_;
    size_t size_;
    // Never exceeds size_, which keeps the subtraction in need from wrapping.
    size_t at_ = 0;
    const char *what_;
};

// One entry of the table of contents. The offset counts from the start of the file, and the size
// has been cut to what the file holds by the time an entry is stored.
struct TableEntry {
    uint32_t type, format, size, offset;
};

bool bigEndian(uint32_t format)
{
    return (format & PCF_BYTE_MASK) != 0;
}

// A table's own window. Each table repeats its format word first (always
// least significant byte first), which must agree with the contents.
Reader openTable(const std::vector<unsigned char> &file, const TableEntry &entry, const char *what, uint32_t &format)
{
    // readTableOfContents has already confined offset and size to the file, so the window needs no
    // further check here.
    Reader r(file.data() + entry.offset, entry.size, what);
    format = r.u32(false);
    if (format != entry.format)
        r.fail("format word differs from the table of contents");
    return r;
}

// A table of the one layout that properties, bitmaps and encodings come in.
Reader openPlainTable(const std::vector<unsigned char> &file, const TableEntry &entry, const char *what, uint32_t &format)
{
    Reader r = openTable(file, entry, what, format);
    if ((format & PCF_FORMAT_MASK) != PCF_DEFAULT_FORMAT)
        r.fail("unknown format");
    return r;
}

// The result points into the vector and dangles once the vector grows. Null means the font has no
// such table.
const TableEntry *findTable(const std::vector<TableEntry> &tables, uint32_t type)
{
    for (const TableEntry &t : tables) {
        if (t.type == type)
            return &t;
    }
    return nullptr;
}

const TableEntry &requireTable(const std::vector<TableEntry> &tables, uint32_t type, const char *what)
{
    const TableEntry *t = findTable(tables, type);
    if (!t)
        throw PcfError(std::string("no ") + what + " table");
    return *t;
}

std::vector<TableEntry> readTableOfContents(const std::vector<unsigned char> &file)
{
    Reader r(file.data(), file.size(), "header");
    const unsigned char *magic = r.take(4);
    // An octal escape takes only octal digits, so this is byte 1 followed by the letters f, c and
    // p.
    if (std::memcmp(magic, "\1fcp", 4) != 0)
        r.fail("not a PCF font");
    uint32_t count = r.u32(false);
    if (count == 0 || count > MAX_TABLES)
        r.fail("implausible table count " + std::to_string(count));
    std::vector<TableEntry> tables;
    for (uint32_t n = 0; n < count; n++) {
        TableEntry t;
        t.type = r.u32(false);
        t.format = r.u32(false);
        t.size = r.u32(false);
        t.offset = r.u32(false);
        // This has to come before the size is cut down below, or the subtraction there could wrap.
        // An offset equal to the file's size passes, but leaves an empty window whose first read
        // throws.
        if (t.offset > file.size())
            r.fail("table " + std::to_string(n) + " starts past the end of the file");
        // The writer of these files gives the accelerator tables room for
        // ink bounds they may not have, so the last table can claim more
        // bytes than the file has left. Its own reads are still checked
        // against what is really there.
        if (t.size > file.size() - t.offset)
            t.size = (uint32_t)(file.size() - t.offset);
        // With each type present at most once, findTable's first match is the only one.
        if (findTable(tables, t.type))
            r.fail("table type " + std::to_string(t.type) + " given twice");
        tables.push_back(t);
    }
    return tables;
}

// Property records name their strings by offset into a block stored after them, so all records are
// collected first and resolved once that block is known. Numeric properties are dropped, and if a
// name comes twice the last string wins.
std::map<std::string, std::string> readProperties(const std::vector<unsigned char> &file, const TableEntry &entry)
{
    uint32_t format;
    Reader r = openPlainTable(file, entry, "properties", format);
    bool big = bigEndian(format);
    uint32_t count = r.u32(big);
    // Each property takes 9 bytes: checked before anything is sized by it.
    if (count > r.size() / 9)
        r.fail("more properties than the table holds");
    struct Raw {
        uint32_t name;
        bool isString;
        uint32_t value;
    };
    std::vector<Raw> raw;
    for (uint32_t n = 0; n < count; n++) {
        Raw p;
        p.name = r.u32(big);
        p.isString = r.u8() != 0;
        p.value = r.u32(big);
        raw.push_back(p);
    }
    // Records are 9 bytes each, so padding is needed to reach a multiple of 4: 5 records take 45
    // bytes, and 4 - 5 % 4 = 3 more make 48.
    if (count % 4 != 0)
        r.take(4 - count % 4);
    uint32_t stringsSize = r.u32(big);
    const unsigned char *strings = r.take(stringsSize);
    auto stringAt = [&](uint32_t offset) {
        if (offset >= stringsSize)
            r.fail("string offset past the string table");
        // The search stops at the end of the string block, so a string lacking its zero byte is
        // refused and not read on into whatever follows.
        const void *end = std::memchr(strings + offset, 0, stringsSize - offset);
        if (!end)
            r.fail("unterminated string");
        return std::string((const char *)strings + offset, (const char *)end);
    };
    std::map<std::string, std::string> properties;
    for (const Raw &p : raw) {
        std::string name = stringAt(p.name);
        if (p.isString)
            properties[name] = stringAt(p.value);
    }
    return properties;
}

PcfGlyph readMetric(Reader &r, bool compressed, bool big)
{
    PcfGlyph g;
    // Compressed metrics are single bytes offset by 0x80, giving -128 to 127: 0x85 is 5 and 0x7e
    // is -2.
    if (compressed) {
        g.leftBearing = r.u8() - 0x80;
        g.rightBearing = r.u8() - 0x80;
        g.advance = r.u8() - 0x80;
        g.ascent = r.u8() - 0x80;
        g.descent = r.u8() - 0x80;
    } else {
        g.leftBearing = r.s16(big);
        g.rightBearing = r.s16(big);
        g.advance = r.s16(big);
        g.ascent = r.s16(big);
        g.descent = r.s16(big);
        // Read only to step over it: six 2-byte fields make up the 12 bytes per glyph that
        // readMetrics counts on.
        r.u16(big);  // attributes
    }
    return g;
}

// A glyph's position in the returned vector is its index in the bitmap offsets and in the
// encoding, so no entry may be skipped or reordered.
std::vector<PcfGlyph> readMetrics(const std::vector<unsigned char> &file, const TableEntry &entry)
{
    uint32_t format;
    Reader r = openTable(file, entry, "metrics", format);
    bool big = bigEndian(format);
    bool compressed;
    size_t count, each;
    if ((format & PCF_FORMAT_MASK) == PCF_COMPRESSED_METRICS) {
        compressed = true;
        count = r.u16(big);
        each = 5;
    } else if ((format & PCF_FORMAT_MASK) == PCF_DEFAULT_FORMAT) {
        compressed = false;
        count = r.u32(big);
        each = 12;
    } else {
        r.fail("unknown format");
    }
    // Limiting the count first keeps the product below small, at most 65536 * 12 = 786432 bytes.
    if (count > MAX_GLYPHS)
        r.fail("implausible glyph count " + std::to_string(count));
    r.need(count * each);
    std::vector<PcfGlyph> glyphs;
    for (size_t n = 0; n < count; n++) {
        PcfGlyph g = readMetric(r, compressed, big);
        // Ink boxes may be empty (a space) but never inside out.
        if (g.inkWidth() < 0 || g.inkHeight() < 0 || g.inkWidth() > MAX_GLYPH_SIDE || g.inkHeight() > MAX_GLYPH_SIDE)
            r.fail("glyph " + std::to_string(n) + " has an impossible ink box");
        // From here on both sides of the ink box are within 0 to 1024, which readBitmaps relies on
        // when it converts them to size_t and multiplies them.
        glyphs.push_back(g);
    }
    return glyphs;
}

// Fills each glyph's pixels from the bitmap table. A glyph's rows start at
// its offset, each padded to the table's glyph pad; bytes within a scan
// unit are swapped when the byte order differs from the bit order.
void readBitmaps(const std::vector<unsigned char> &file, const TableEntry &entry, std::vector<PcfGlyph> &glyphs)
{
    uint32_t format;
    Reader r = openPlainTable(file, entry, "bitmaps", format);
    bool big = bigEndian(format);
    uint32_t count = r.u32(big);
    if (count != glyphs.size())
        r.fail("glyph count " + std::to_string(count) + " differs from the metrics' " + std::to_string(glyphs.size()));
    r.need((size_t)count * 4);
    std::vector<uint32_t> offsets;
    for (uint32_t n = 0; n < count; n++)
        offsets.push_back(r.u32(big));
    // The table gives its data size for each of the four possible paddings. Only the one matching
    // this table's own padding describes the bytes that follow.
    uint32_t sizes[4];
    for (uint32_t &s : sizes)
        s = r.u32(big);
    uint32_t padIndex = format & PCF_GLYPH_PAD_MASK;
    size_t dataSize = sizes[padIndex];
    const unsigned char *data = r.take(dataSize);

    size_t pad = (size_t)1 << padIndex;
    size_t unit = (size_t)1 << ((format & PCF_SCAN_UNIT_MASK) >> 4);
    bool msbFirst = (format & PCF_BIT_MASK) != 0;
    bool swapBytes = big != msbFirst && unit > 1;
    for (size_t n = 0; n < glyphs.size(); n++) {
        PcfGlyph &g = glyphs[n];
        size_t width = (size_t)g.inkWidth(), height = (size_t)g.inkHeight();
        // Rounds the row up to whole padding units. With 4-byte padding, 17 pixels give (17 + 31)
        // / 32 * 4 = 4 bytes and 33 pixels give 8; an empty glyph gets 0.
        size_t stride = (width + 8 * pad - 1) / (8 * pad) * pad;
        // Swapping reverses bytes within whole units, so a 2-byte row with 4-byte units would send
        // byte 0 to byte 3, outside the row.
        if (stride % unit != 0 && width > 0)
            r.fail("glyph rows not a whole number of scan units");
        // The first test guards the subtraction in the second. Together they cover all the glyph's
        // rows, so the pixel loops index without checks.
        if (offsets[n] > dataSize || stride * height > dataSize - offsets[n])
            r.fail("glyph " + std::to_string(n) + " lies outside the bitmap data");
        const unsigned char *rows = data + offsets[n];
        // One byte per pixel, row after row with no padding, whatever the file's own layout was.
        g.pixels.assign(width * height, 0);
        for (size_t y = 0; y < height; y++) {
            for (size_t x = 0; x < width; x++) {
                size_t byte = x / 8;
                // Mirrors the byte's place inside its unit: with 4-byte units byte 0 becomes 3,
                // and byte 5 becomes 4 + (3 - 1) = 6.
                if (swapBytes)
                    byte = byte / unit * unit + (unit - 1 - byte % unit);
                // For x = 10 the bit within the byte is 2, so the mask is 0x20 when the leftmost
                // pixel is the high bit and 0x04 when it is the low one.
                unsigned mask = msbFirst ? 0x80u >> (x % 8) : 1u << (x % 8);
                g.pixels[y * width + x] = (rows[y * stride + byte] & mask) ? 1 : 0;
            }
        }
    }
}

// The table is a grid of glyph indexes, one row per high byte and one column per low byte of the
// code. Only codes that have a glyph enter the map.
std::map<unsigned, size_t> readEncoding(const std::vector<unsigned char> &file, const TableEntry &entry, size_t glyphCount)
{
    uint32_t format;
    Reader r = openPlainTable(file, entry, "encodings", format);
    bool big = bigEndian(format);
    int minByte2 = r.s16(big), maxByte2 = r.s16(big);
    int minByte1 = r.s16(big), maxByte1 = r.s16(big);
    r.u16(big);  // the default character, which a table has no use for
    // Numbers of 0x8000 and up were read as negative and fail here too. What passes spans at most
    // 256 by 256 codes, so the sizes computed next stay small.
    if (minByte2 < 0 || maxByte2 > 255 || minByte2 > maxByte2 || minByte1 < 0 || maxByte1 > 255 || minByte1 > maxByte1)
        r.fail("impossible code ranges");
    size_t across = (size_t)(maxByte2 - minByte2 + 1);
    size_t rows = (size_t)(maxByte1 - minByte1 + 1);
    r.need(across * rows * 2);
    std::map<unsigned, size_t> encoding;
    for (size_t b1 = 0; b1 < rows; b1++) {
        for (size_t b2 = 0; b2 < across; b2++) {
            uint16_t index = r.u16(big);
            // 0xffff marks a code without a glyph. Leaving it out is what makes glyphFor return
            // null for it.
            if (index == 0xffff)
                continue;
            // glyphFor indexes the glyphs without a check of its own and depends on this one.
            if (index >= glyphCount)
                r.fail("glyph index " + std::to_string(index) + " past the last glyph");
            // High byte 0x20 and low byte 0x19 make code 0x2019.
            encoding[(unsigned)((minByte1 + b1) << 8 | (minByte2 + b2))] = index;
        }
    }
    return encoding;
}

// The font's ascent and descent, from the BDF accelerators when there are
// some (they are the exact ones), else from the older accelerators.
void readAccelerators(const std::vector<unsigned char> &file, const TableEntry &entry, PcfFont &font)
{
    uint32_t format;
    Reader r = openTable(file, entry, "accelerators", format);
    if ((format & PCF_FORMAT_MASK) != PCF_DEFAULT_FORMAT && (format & PCF_FORMAT_MASK) != PCF_ACCEL_W_INKBOUNDS)
        r.fail("unknown format");
    bool big = bigEndian(format);
    r.take(8);  // flags and padding
    font.fontAscent = r.s32(big);
    font.fontDescent = r.s32(big);
    // Each value is bounded before the two are added, so the sum cannot overflow. One may be
    // negative as long as the total height is positive: 20 and -3 pass with 17.
    if (font.fontAscent < -MAX_GLYPH_SIDE || font.fontAscent > MAX_GLYPH_SIDE || font.fontDescent < -MAX_GLYPH_SIDE ||
        font.fontDescent > MAX_GLYPH_SIDE || font.fontAscent + font.fontDescent <= 0)
        r.fail("impossible font ascent and descent");
}

} // namespace

// Null when the font has no glyph for the code. Otherwise the pointer leads into this font's
// glyphs, so it must not outlive the font or a change to that vector; codes sharing an index get
// the same pointer.
const PcfGlyph *PcfFont::glyphFor(unsigned code) const
{
    auto found = encoding.find(code);
    return found == encoding.end() ? nullptr : &glyphs[found->second];
}

PcfFont parsePcf(const std::vector<unsigned char> &file)
{
    std::vector<TableEntry> tables = readTableOfContents(file);
    PcfFont font;
    // A font without properties still parses; callers that need one, such as makefont's layOut,
    // find it missing themselves.
    if (const TableEntry *t = findTable(tables, PCF_PROPERTIES))
        font.properties = readProperties(file, *t);
    const TableEntry *accelerators = findTable(tables, PCF_BDF_ACCELERATORS);
    if (!accelerators)
        accelerators = &requireTable(tables, PCF_ACCELERATORS, "accelerators");
    readAccelerators(file, *accelerators, font);
    font.glyphs = readMetrics(file, requireTable(tables, PCF_METRICS, "metrics"));
    readBitmaps(file, requireTable(tables, PCF_BITMAPS, "bitmaps"), font.glyphs);
    font.encoding = readEncoding(file, requireTable(tables, PCF_BDF_ENCODINGS, "encodings"), font.glyphs.size());
    return font;
}

std::vector<unsigned char> readMaybeGzipped(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw PcfError("cannot open " + path);
    // The extra parentheses keep this from being parsed as the declaration of a function.
    std::vector<unsigned char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw PcfError("cannot read " + path);
    // Besides refusing absurd files, this ensures the size fits zlib's uInt when it is assigned to
    // avail_in.
    if (raw.size() > MAX_INFLATED)
        throw PcfError(path + ": far too large for a bitmap font");
    // Gzip data starts with bytes 0x1f 0x8b, while a PCF font starts with byte 1, so the two
    // cannot be confused. The length test comes first so that both bytes exist.
    if (raw.size() < 2 || raw[0] != 0x1f || raw[1] != 0x8b)
        return raw;

    z_stream z;
    // Zeroed allocator fields tell zlib to use its own default allocation functions.
    std::memset(&z, 0, sizeof z);
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
    // format.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        throw PcfError("cannot start inflating " + path);
    std::vector<unsigned char> out;
    unsigned char chunk[16384];
    z.next_in = raw.data();
    z.avail_in = (uInt)raw.size();
    int status;
    do {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        // With room to write, no progress or a pause short of the stream's
        // end means the input ran out.
        if (status == Z_BUF_ERROR || (status == Z_OK && z.avail_in == 0 && z.avail_out != 0)) {
            // z_stream has no destructor, so each throw after a successful inflateInit2 must
            // release zlib's state first.
            inflateEnd(&z);
            throw PcfError(path + ": truncated gzip data");
        }
        if (status != Z_OK && status != Z_STREAM_END) {
            inflateEnd(&z);
            throw PcfError(path + ": broken gzip data");
        }
        // Only the part of the chunk that inflate filled is kept; avail_out is what it left
        // unused.
        out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
        // Checked after every chunk, so a small file that expands enormously is stopped at most
        // 16384 bytes past the limit.
        if (out.size() > MAX_INFLATED) {
            inflateEnd(&z);
            throw PcfError(path + ": inflates past " + std::to_string(MAX_INFLATED) + " bytes");
        }
    } while (status != Z_STREAM_END);
    inflateEnd(&z);
    return out;
}
