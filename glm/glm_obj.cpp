// The OBJ reader: the file is taken into memory once and read in one pass
// into arrays of exactly the sizes it needs; a second, short pass gives the
// groups their materials and reports progress in file order. Polygons become
// triangle fans.
#include "glm_internal.h"
#include "platform.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#ifdef __linux__
#include <sys/mman.h>
#endif

// ---- Groups and materials ---------------------------------------------------

GLMgroup *glmFindGroup(GLMmodel *model, const char *name)
{
    glmAssert(model);
    for (GLMgroup *group = model->groups; group; group = group->next) {
        if (strcmp(name, group->name) == 0)
            return group;
    }
    return nullptr;
}

// A new group of that name, at the head of the list.
static GLMgroup *newGroup(GLMmodel *model, const char *name, size_t length)
{
    GLMgroup *group = (GLMgroup *)calloc(1, sizeof(GLMgroup));
    group->name = glmStrndup(name, length);
    group->next = model->groups;
    model->groups = group;
    model->numgroups++;
    return group;
}

GLMgroup *glmAddGroup(GLMmodel *model, const char *name)
{
    GLMgroup *group = glmFindGroup(model, name);
    return group ? group : newGroup(model, name, strlen(name));
}

static void reportMissingMaterial(const char *name)
{
    printf("glmFindMaterial():  can't find material \"%s\".\n", name);
}

GLuint glmFindMaterial(GLMmodel *model, const char *name)
{
    for (GLuint i = 0; i < model->nummaterials; i++) {
        if (strcmp(model->materials[i].name, name) == 0)
            return i;
    }
    reportMissingMaterial(name);
    return 0;
}

// The reader's own index of the groups by name, beside the model's list:
// a file may select thousands of groups thousands of times, and the list
// is searched from its head. The keys are the groups' own names. The
// reader makes every group through it, so no name is in the list twice and
// the group found is the one glmFindGroup finds.
struct GroupIndex {
    std::unordered_map<std::string_view, GLMgroup *> byName;
};

static GLMgroup *addIndexedGroup(GroupIndex *index, GLMmodel *model, const char *name, size_t length)
{
    auto found = index->byName.find(std::string_view(name, length));
    if (found != index->byName.end())
        return found->second;
    GLMgroup *group = newGroup(model, name, length);
    index->byName.emplace(std::string_view(group->name, length), group);
    return group;
}

// ---- The text, a piece at a time ---------------------------------------------
// The text is read into one buffer a piece at a time and parsed while the
// piece is still in the cache; it is never held whole. A piece ends after a
// line end followed by a character that is neither white space nor the
// start of a number: every statement, a face whose corners run on over
// line ends included (as scanf reads them), stops there. The one statement
// that reads past such a place, a face whose first corner is on a later
// line, waits for more text before it starts.

#ifndef GLM_TEXT_PIECE
#define GLM_TEXT_PIECE (256 * 1024)
#endif

struct Text {
    FILE *stream;
    char *data;
    size_t capacity; // bytes allocated
    size_t filled;   // bytes read into data
    bool atEnd;      // the stream has given all it has
};

static bool continuesAStatement(char c)
{
    return glmIsSpace(c) || (c >= '0' && c <= '9') || c == '+' || c == '-';
}

// Where the last piece in data[0, filled) may end; 0 when nowhere. A
// place is found within a line or two of the end.
static size_t pieceEnd(const char *data, size_t filled)
{
    for (size_t after = filled; after-- > 1;) {
        if ((data[after - 1] == '\n' || data[after - 1] == '\r') && !continuesAStatement(data[after]))
            return after;
    }
    return 0;
}

// Keeps the text from keep on at the start of the buffer, reads on, and
// gives the scanner over the next piece: up to the last place a piece may
// end beyond what was kept, or to the end of the text.
static GLMscan nextPiece(Text *text, const char *keep)
{
    size_t kept = (size_t)(text->data + text->filled - keep);
    memmove(text->data, keep, kept);
    text->filled = kept;
    for (;;) {
        if (text->filled == text->capacity) {
            text->capacity *= 2;
            text->data = (char *)realloc(text->data, text->capacity);
        }
        size_t wanted = text->capacity - text->filled;
        size_t got = fread(text->data + text->filled, 1, wanted, text->stream);
        text->filled += got;
        if (got < wanted) {
            text->atEnd = true;
            return {text->data, text->data + text->filled};
        }
        size_t end = pieceEnd(text->data, text->filled);
        if (end > 0)
            return {text->data, text->data + end};
    }
}

static bool onlySpaceLeft(GLMscan s)
{
    glmSkipSpace(&s);
    return s.p == s.end;
}

// ---- First pass: the text ----------------------------------------------------
// The first pass reads the text once: it makes the groups and reads the
// material library where the file names them, stores the numbers and the
// triangles into arrays grown as it goes (cut to their exact sizes at the
// end), and notes the statements whose effect depends on the materials of
// the whole file ("usemtl") or on the order of events ("g", for the
// progress reports). The second pass replays those notes.

// The four ways a face writes its corners, chosen by its first corner.
enum FaceForm { FACE_V, FACE_VT, FACE_VTN, FACE_VN };

struct Corner {
    int v, t, n;
};

// Reads one corner the way scanf reads it with the form's pattern ("%d",
// "%d/%d", "%d/%d/%d" or "%d//%d"): fields are filled up to the first
// mismatch and the others keep their values. Returns the fields filled.
static inline int scanCorner(GLMscan *s, FaceForm form, Corner *c)
{
    if (!glmScanInt(s, &c->v))
        return 0;
    switch (form) {
    case FACE_V:
        return 1;
    case FACE_VN:
        return glmScanChar(s, '/') && glmScanChar(s, '/') && glmScanInt(s, &c->n) ? 2 : 1;
    case FACE_VT:
        return glmScanChar(s, '/') && glmScanInt(s, &c->t) ? 2 : 1;
    case FACE_VTN:
        if (!glmScanChar(s, '/') || !glmScanInt(s, &c->t))
            return 1;
        return glmScanChar(s, '/') && glmScanInt(s, &c->n) ? 3 : 2;
    }
    return 0;
}

// Picks the form of a face from its first corner word and reads that corner.
static FaceForm firstCorner(const char *word, size_t length, Corner *c)
{
    GLMscan whole = {word, word + length};
    bool doubleSlash = false;
    for (size_t i = 1; i < length && !doubleSlash; i++)
        doubleSlash = word[i] == '/' && word[i - 1] == '/';
    if (doubleSlash) {
        scanCorner(&whole, FACE_VN, c);
        return FACE_VN;
    }
    Corner trial = *c;
    GLMscan probe = whole;
    if (scanCorner(&probe, FACE_VTN, &trial) == 3) {
        *c = trial;
        return FACE_VTN;
    }
    trial = *c;
    probe = whole;
    if (scanCorner(&probe, FACE_VT, &trial) == 2) {
        *c = trial;
        return FACE_VT;
    }
    scanCorner(&whole, FACE_V, c);
    return FACE_V;
}

// The common first corner, a whole word "v/t/n", read in place; false,
// with nothing consumed, for any other word. Such a word holds no "//" and
// no white space, so firstCorner would read it the same.
static bool wholeVTNCorner(GLMscan *s, Corner *c)
{
    GLMscan probe = *s;
    Corner trial = *c;
    auto field = [&probe](int *value) {
        return probe.p < probe.end && !glmIsSpace(*probe.p) && glmScanInt(&probe, value);
    };
    if (!field(&trial.v) || !glmScanChar(&probe, '/') || !field(&trial.t) || !glmScanChar(&probe, '/') ||
        !field(&trial.n) || (probe.p < probe.end && !glmIsSpace(*probe.p)))
        return false;
    *c = trial;
    s->p = probe.p;
    return true;
}

// A statement the second pass replays, with the numbers of vertices and
// triangles read before it. The "g" notes also give the groups their
// triangles: each group holds the runs of triangles read while it was
// current.
struct Note {
    GLMgroup *group;      // "g": the group it selects; null for "usemtl"
    std::string material; // "usemtl": the name it gives
    GLuint vertices;
    GLuint triangles;
};

// The first index a face gives that names no element on its own: 0, or a
// relative one that counts back past the first element; in the order
// stored.
struct LowIndex {
    bool found;
    GLuint triangle;
    int corner, kind;
    int value;     // as written
    GLuint before; // elements of its kind read before it
};

enum { KIND_VERTEX, KIND_TEXCOORD, KIND_NORMAL };
static const char *const kindNames[] = {"vertex", "texture coordinate", "normal"};

// The elements an array has room for, and how many of them lie on pages
// already present.
struct Room {
    size_t allocated, present;
};

struct FirstPass {
    GLMmodel *model;
    mycallback *call;
    GroupIndex groups;
    GLMgroup *group, *defaultGroup;
    Room vertexRoom, normalRoom, texcoordRoom, triangleRoom;
    size_t textBytes;
    std::vector<Note> notes;
    GLuint highest[3]; // largest index of each kind, for the check against the counts
    LowIndex low;
};

// Makes the pages of [start, start + bytes) present before they are
// written, where the system offers it: the kernel then takes them in one
// call instead of one fault each, which roughly halves their cost with or
// without transparent huge pages on the virtual machines measured (see
// docs/performance.md). Elsewhere pages come in at their first write.
static void makePresent(char *start, size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    const uintptr_t page = 4096;
    uintptr_t first = ((uintptr_t)start + page - 1) & ~(page - 1), last = ((uintptr_t)start + bytes) & ~(page - 1);
    if (last > first)
        madvise((void *)first, last - first, MADV_POPULATE_WRITE);
#else
    (void)start;
    (void)bytes;
#endif
}

// growFor below: makes room for one more element of size bytes in an
// array that holds used elements (slot 0 included). An array starts with
// room for as many bytes as the text has (few models hold more in one
// array) and grows fourfold. Room never written is address space only, and the array is
// cut to its size at the end without a copy (a block this large is a
// mapping of its own, which realloc moves and cuts in the page tables).
// Pages are made present ahead of the writing: as many as are written
// already, up to 256 KB, so that an array never has more than that, nor
// more than its own size, made present for nothing.
static void *growBeyond(void *array, size_t used, Room *room, size_t size, size_t textBytes)
{
    if (used >= room->allocated) {
        if (room->allocated == 0) {
            // The file's length is a hint only: a sparse file may claim
            // more than memory holds.
            room->allocated = std::max(textBytes / size, (size_t)1024);
            array = malloc(room->allocated * size);
            if (!array && room->allocated > 1024) {
                room->allocated = 1024;
                array = malloc(room->allocated * size);
            }
        } else {
            room->allocated *= 4;
            array = realloc(array, room->allocated * size);
        }
    }
    size_t ahead = std::min(room->allocated, used + std::min(used, (256u << 10) / size));
    makePresent((char *)array + room->present * size, (ahead - room->present) * size);
    room->present = ahead;
    return array;
}

// The common case, the next element's page already present, makes no call.
static inline void *growFor(void *array, size_t used, Room *room, size_t size, size_t textBytes)
{
    return used < room->present ? array : growBeyond(array, used, room, size, textBytes);
}

// A real in its plain form at p: an optional '-', digits and optionally a
// point and more digits, fifteen digits at most. Gives the float strtof
// gives and returns where the real stops; null for any other text.
static inline const char *plainReal(const char *p, const char *end, float *value)
{
    bool negative = p < end && *p == '-';
    p += negative;
    // The whole part has one or two digits more often than not: read a
    // digit at a time; the fraction eight at a time.
    const char *digits = p;
    uint64_t mantissa = 0;
    for (; p < end && (unsigned)(*p - '0') <= 9; p++)
        mantissa = mantissa * 10 + (uint64_t)(*p - '0');
    size_t count = (size_t)(p - digits);
    int fractionDigits = 0;
    if (p < end && *p == '.') {
        const char *fraction = ++p;
        p = glmScanDigits(p, end, &mantissa);
        fractionDigits = (int)(p - fraction);
        if (fractionDigits == 0)
            return nullptr;
    }
    count += (size_t)fractionDigits;
    if (count == 0 || count > 15)
        return nullptr;
    float f = mantissa ? glmDecimalToFloat(mantissa, fractionDigits) : 0.0f;
    *value = negative ? -f : f;
    return p;
}

// A line end, "\n", "\r\n" or "\r" alone, at p: returns the start of the
// next line, or null.
static inline const char *lineEnd(const char *p, const char *end)
{
    if (p < end && *p == '\n')
        return p + 1;
    if (p < end && *p == '\r')
        return p + 1 < end && p[1] == '\n' ? p + 2 : p + 1;
    return nullptr;
}

// The rest of a "v", "vn" or "vt" line in its plain form: width reals in
// their plain form, each after one blank, and the line end. Reads them as
// glmScanLineFloats would; false, with nothing read, for any other text.
static inline bool plainVector(GLMscan *s, GLfloat *v, int width)
{
    const char *p = s->p;
    for (int i = 0; i < width; i++) {
        if (p >= s->end || *p != ' ' || !(p = plainReal(p + 1, s->end, &v[i])))
            return false;
    }
    if (!(p = lineEnd(p, s->end)))
        return false;
    s->p = p;
    return true;
}

static void readVector(const FirstPass *pass, GLMscan *s, GLfloat **array, GLuint *count, Room *room, int width)
{
    *array = (GLfloat *)growFor(*array, (size_t)*count + 2, room, width * sizeof(GLfloat), pass->textBytes);
    if (*count == 0) // slot 0: what corners without this kind of index point at
        memset(*array, 0, width * sizeof(GLfloat));
    GLfloat *v = *array + (size_t)width * ++*count;
    if (!plainVector(s, v, width)) {
        memset(v, 0, width * sizeof(GLfloat));
        glmScanLineFloats(s, v, width);
    }
}

// The element an index names: an absolute one as written (checked against
// the counts at the end), a relative one counted back from the last element
// of its kind read so far (-1 the last). An index that names none, 0 or one
// that counts back past the first, is noted if it is the first, and
// refuses the file at the end.
static inline GLuint resolveIndex(FirstPass *pass, GLuint triangle, int corner, int kind, int value)
{
    if (value >= 1) {
        if ((GLuint)value > pass->highest[kind])
            pass->highest[kind] = (GLuint)value;
        return (GLuint)value;
    }
    const GLMmodel *model = pass->model;
    const GLuint before = kind == KIND_VERTEX     ? model->numvertices
                          : kind == KIND_TEXCOORD ? model->numtexcoords
                                                  : model->numnormals;
    if (value < 0 && -(long long)value <= (long long)before)
        return before + 1 - (GLuint)-(long long)value;
    if (!pass->low.found)
        pass->low = {true, triangle, corner, kind, value, before};
    return (GLuint)value;
}

// Puts corner c of triangle t, with the fields its form carries.
static inline void storeCorner(FirstPass *pass, GLuint t, int corner, FaceForm form, const Corner *c)
{
    GLMtriangle *triangle = &pass->model->triangles[t];
    triangle->vindices[corner] = resolveIndex(pass, t, corner, KIND_VERTEX, c->v);
    if (form == FACE_VT || form == FACE_VTN)
        triangle->tindices[corner] = resolveIndex(pass, t, corner, KIND_TEXCOORD, c->t);
    if (form == FACE_VN || form == FACE_VTN)
        triangle->nindices[corner] = resolveIndex(pass, t, corner, KIND_NORMAL, c->n);
}

// A new triangle at the end of the model's list, left as it is: the caller
// writes all of it. The groups' lists are made at the end (groupLists).
static inline GLuint addTriangle(FirstPass *pass)
{
    GLMmodel *model = pass->model;
    model->triangles = (GLMtriangle *)growFor(model->triangles, model->numtriangles, &pass->triangleRoom,
                                              sizeof(GLMtriangle), pass->textBytes);
    return model->numtriangles++;
}

// A new triangle, all zeros.
static GLuint newTriangle(FirstPass *pass)
{
    GLuint t = addTriangle(pass);
    memset(&pass->model->triangles[t], 0, sizeof(GLMtriangle));
    return t;
}

// ---- Faces in their plain form -------------------------------------------------
// Most faces are written one way: corners of positive indices parted by one
// blank, all in the form of the first, ended by the line end. Those are read
// here in one go; any other face is left to readFace, which reads every
// face the way scanf reads it. Both give the same triangles.

enum { PLAIN_CORNERS = 16 };

// An index of one to nine digits, not 0.
static inline const char *plainIndex(const char *p, const char *end, int *value)
{
    const char *digits = p;
    uint64_t n = 0;
    p = glmScanDigits(p, end, &n);
    if (p == digits || p - digits > 9 || n == 0)
        return nullptr;
    *value = (int)n;
    return p;
}

// A corner "a", "a/b", "a/b/c" or "a//c" as form writes it.
static inline const char *plainCorner(const char *p, const char *end, FaceForm form, Corner *c)
{
    if (!(p = plainIndex(p, end, &c->v)))
        return nullptr;
    switch (form) {
    case FACE_V:
        return p;
    case FACE_VT:
        return p < end && *p == '/' ? plainIndex(p + 1, end, &c->t) : nullptr;
    case FACE_VN:
        return end - p > 2 && p[0] == '/' && p[1] == '/' ? plainIndex(p + 2, end, &c->n) : nullptr;
    case FACE_VTN:
        if (!(p < end && *p == '/' && (p = plainIndex(p + 1, end, &c->t))))
            return nullptr;
        return p < end && *p == '/' ? plainIndex(p + 1, end, &c->n) : nullptr;
    }
    return nullptr;
}

// The first corner of a plain face, whose slashes give the form of all
// its corners: "a", "a/b", "a/b/c" or "a//c". Null for any other text.
static inline const char *plainFirstCorner(const char *p, const char *end, FaceForm *form, Corner *c)
{
    if (!(p = plainIndex(p, end, &c->v)))
        return nullptr;
    if (!(p < end && *p == '/')) {
        *form = FACE_V;
        return p;
    }
    if (++p < end && *p == '/') {
        *form = FACE_VN;
        return plainIndex(p + 1, end, &c->n);
    }
    if (!(p = plainIndex(p, end, &c->t)))
        return nullptr;
    if (!(p < end && *p == '/')) {
        *form = FACE_VT;
        return p;
    }
    *form = FACE_VTN;
    return plainIndex(p + 1, end, &c->n);
}

// Reads the rest of an "f" line, from the blank after the keyword, when the
// face is in its plain form and nothing after its line end could continue
// it (scanf reads corners on over line ends); false, with nothing read, for
// any other face.
static bool readPlainFace(FirstPass *pass, GLMscan *s)
{
    const char *p = s->p, *end = s->end;
    Corner corners[PLAIN_CORNERS];
    FaceForm form = FACE_V;
    // The largest indices in locals: through pass->highest, each corner's
    // comparison waited for the store of the one before.
    GLuint highV = 0, highT = 0, highN = 0;
    int count = 0;
    for (;;) {
        if (count == PLAIN_CORNERS || p >= end || *p != ' ')
            return false;
        Corner *c = &corners[count];
        *c = {0, 0, 0};
        p = count++ == 0 ? plainFirstCorner(p + 1, end, &form, c) : plainCorner(p + 1, end, form, c);
        if (!p)
            return false;
        highV = std::max(highV, (GLuint)c->v);
        highT = std::max(highT, (GLuint)c->t);
        highN = std::max(highN, (GLuint)c->n);
        if (const char *next = lineEnd(p, end)) {
            if (next < end && continuesAStatement(*next))
                return false;
            p = next;
            break;
        }
    }
    if (count < 3)
        return false;
    GLuint *highest = pass->highest;
    highest[KIND_VERTEX] = std::max(highest[KIND_VERTEX], highV);
    highest[KIND_TEXCOORD] = std::max(highest[KIND_TEXCOORD], highT);
    highest[KIND_NORMAL] = std::max(highest[KIND_NORMAL], highN);
    // A fan around the first corner; only its first triangle has the
    // facet and neighbour slots unset. Each triangle is put together whole
    // and stored once.
    const Corner &first = corners[0];
    for (int i = 1; i + 1 < count; i++) {
        GLuint added = addTriangle(pass);
        const Corner &b = corners[i], &c = corners[i + 1];
        GLMtriangle triangle;
        memset(&triangle, 0, sizeof triangle);
        const GLuint v[3] = {(GLuint)first.v, (GLuint)b.v, (GLuint)c.v};
        const GLuint t[3] = {(GLuint)first.t, (GLuint)b.t, (GLuint)c.t};
        const GLuint n[3] = {(GLuint)first.n, (GLuint)b.n, (GLuint)c.n};
        memcpy(triangle.vindices, v, sizeof v);
        memcpy(triangle.tindices, t, sizeof t);
        memcpy(triangle.nindices, n, sizeof n);
        if (i == 1)
            triangle.findex = triangle.vecini[0] = triangle.vecini[1] = triangle.vecini[2] = GLM_NO_INDEX;
        memcpy(&pass->model->triangles[added], &triangle, sizeof triangle);
    }
    s->p = p;
    return true;
}

// Reads a face into a fan of triangles around its first corner.
static void readFace(FirstPass *pass, GLMscan *s)
{
    GLMmodel *model = pass->model;
    const char *word;
    size_t length;
    Corner c = {0, 0, 0};
    FaceForm form = FACE_VTN;
    glmSkipSpace(s);
    if (!wholeVTNCorner(s, &c)) {
        glmNextWord(s, &word, &length);
        form = firstCorner(word, length, &c);
    }
    GLuint t = newTriangle(pass);
    model->triangles[t].findex = GLM_NO_INDEX;
    model->triangles[t].vecini[0] = model->triangles[t].vecini[1] = model->triangles[t].vecini[2] = GLM_NO_INDEX;
    storeCorner(pass, t, 0, form, &c);
    scanCorner(s, form, &c);
    storeCorner(pass, t, 1, form, &c);
    scanCorner(s, form, &c);
    storeCorner(pass, t, 2, form, &c);
    while (scanCorner(s, form, &c) > 0) {
        GLuint previous = t;
        t = newTriangle(pass);
        GLMtriangle *fan = &model->triangles[t], *before = &model->triangles[previous];
        const int from[2] = {0, 2};
        for (int corner = 0; corner < 2; corner++) {
            fan->vindices[corner] = before->vindices[from[corner]];
            fan->tindices[corner] = before->tindices[from[corner]];
            fan->nindices[corner] = before->nindices[from[corner]];
        }
        storeCorner(pass, t, 2, form, &c);
    }
}

// Selects the group a "g" statement names: the rest of its line without
// its last character (the line end), up to a zero byte if it holds one.
static void readGroup(FirstPass *pass, GLMscan *s)
{
    const char *rest;
    size_t length;
    glmRestOfLine(s, &rest, &length);
    length = length > 0 ? length - 1 : 0;
    if (const char *zero = (const char *)memchr(rest, '\0', length))
        length = (size_t)(zero - rest);
    pass->group = addIndexedGroup(&pass->groups, pass->model, rest, length);
}

static bool readMaterialLibrary(GLMmodel *model, GLMscan *s, mycallback *call)
{
    const char *rest;
    size_t length;
    glmRestOfLine(s, &rest, &length);
    free(model->mtllibname);
    model->mtllibname = glmFirstWord(rest, length);
    return glmLoadMaterialLibrary(model, model->mtllibname, call);
}

// Cuts every array to its count ("slot 0" included where numbering starts
// at 1); the normal and texture-coordinate arrays go when they are empty.
static void cutToSize(GLMmodel *model)
{
    model->vertices = (GLfloat *)realloc(model->vertices, sizeof(GLfloat) * 3 * ((size_t)model->numvertices + 1));
    if (model->numvertices == 0)
        memset(model->vertices, 0, 3 * sizeof(GLfloat));
    if (model->numnormals)
        model->normals = (GLfloat *)realloc(model->normals, sizeof(GLfloat) * 3 * ((size_t)model->numnormals + 1));
    if (model->numtexcoords)
        model->texcoords =
            (GLfloat *)realloc(model->texcoords, sizeof(GLfloat) * 2 * ((size_t)model->numtexcoords + 1));
    model->triangles =
        (GLMtriangle *)realloc(model->triangles, sizeof(GLMtriangle) * ((size_t)model->numtriangles + 1));
}

// Gives every group the list of its triangles, in file order, each list
// allocated once at its size: the triangles read while the group was
// current, from the "default" group at the start through the "g" notes.
// Grown a triangle at a time, the lists cost a copy at each doubling and,
// in a program that reads one model, fresh pages for the copies.
static void groupLists(GLMmodel *model, GLMgroup *defaultGroup, const std::vector<Note> &notes)
{
    // Calls visit(group, first, end) for every run of triangles.
    auto runs = [&](auto visit) {
        GLMgroup *group = defaultGroup;
        GLuint first = 0;
        for (const Note &note : notes) {
            if (!note.group)
                continue;
            visit(group, first, note.triangles);
            group = note.group;
            first = note.triangles;
        }
        visit(group, first, model->numtriangles);
    };
    runs([](GLMgroup *group, GLuint first, GLuint end) { group->numtriangles += end - first; });
    for (GLMgroup *group = model->groups; group; group = group->next) {
        group->triangles = (GLuint *)malloc(sizeof(GLuint) * ((size_t)group->numtriangles + 1));
        group->numtriangles = 0;
    }
    runs([](GLMgroup *group, GLuint first, GLuint end) {
        GLuint *list = group->triangles + group->numtriangles;
        for (GLuint t = first; t < end; t++)
            *list++ = t;
        group->numtriangles += end - first;
    });
}

// Faces may name numbers defined after them, so the indices are checked
// once everything is read; the first one outside its range, in file order,
// refuses the file.
static bool checkIndices(const FirstPass *pass)
{
    const GLMmodel *model = pass->model;
    const GLuint counts[3] = {model->numvertices, model->numtexcoords, model->numnormals};
    if (!pass->low.found && pass->highest[0] <= counts[0] && pass->highest[1] <= counts[1] &&
        pass->highest[2] <= counts[2])
        return true;
    for (GLuint t = 0; t < model->numtriangles; t++) {
        const GLMtriangle *triangle = &model->triangles[t];
        for (int corner = 0; corner < 3; corner++) {
            const GLuint fields[3] = {triangle->vindices[corner], triangle->tindices[corner],
                                      triangle->nindices[corner]};
            for (int kind = 0; kind < 3; kind++) {
                const LowIndex &low = pass->low;
                bool isLow = low.found && low.triangle == t && low.corner == corner && low.kind == kind;
                if (isLow && low.value < 0) {
                    // A relative index: the range is what it could count
                    // back to where it stands.
                    if (low.before == 0)
                        glmFatal(stderr, "glmReadOBJ(): %s index %d out of range (no %s before its face).\n",
                                 kindNames[kind], low.value, kindNames[kind]);
                    else
                        glmFatal(stderr, "glmReadOBJ(): %s index %d out of range (-1 to -%u at its face).\n",
                                 kindNames[kind], low.value, low.before);
                    return false;
                }
                if (isLow || fields[kind] > counts[kind]) {
                    glmFatal(stderr, "glmReadOBJ(): %s index %d out of range (1 to %u).\n", kindNames[kind],
                             (int)fields[kind], counts[kind]);
                    return false;
                }
            }
        }
    }
    return true;
}

static bool glmFirstPass(FirstPass *pass, Text *text)
{
    GLMmodel *model = pass->model;
    GLMscan s = nextPiece(text, text->data);
    const char *word, *rest;
    size_t length, restLength;
    for (;;) {
        // The common statements, "v", "vn", "vt" and "f" followed by a
        // blank, at the start of their line.
        if (s.end - s.p >= 3 && s.p[0] == 'v') {
            if (s.p[1] == ' ') {
                s.p++;
                readVector(pass, &s, &model->vertices, &model->numvertices, &pass->vertexRoom, 3);
                continue;
            }
            if (s.p[2] == ' ' && s.p[1] == 'n') {
                s.p += 2;
                readVector(pass, &s, &model->normals, &model->numnormals, &pass->normalRoom, 3);
                continue;
            }
            if (s.p[2] == ' ' && s.p[1] == 't') {
                s.p += 2;
                readVector(pass, &s, &model->texcoords, &model->numtexcoords, &pass->texcoordRoom, 2);
                continue;
            }
        } else if (s.end - s.p >= 2 && s.p[0] == 'f' && s.p[1] == ' ') {
            s.p++;
            if (readPlainFace(pass, &s))
                continue;
            s.p--;
        }
        if (!glmNextWord(&s, &word, &length)) {
            if (text->atEnd)
                break;
            s = nextPiece(text, s.p);
            continue;
        }
        switch (word[0]) {
        case 'v':
            if (length == 1)
                readVector(pass, &s, &model->vertices, &model->numvertices, &pass->vertexRoom, 3);
            else if (word[1] == 'n')
                readVector(pass, &s, &model->normals, &model->numnormals, &pass->normalRoom, 3);
            else if (word[1] == 't')
                readVector(pass, &s, &model->texcoords, &model->numtexcoords, &pass->texcoordRoom, 2);
            else {
                glmFatal(stdout, "glmFirstPass(): Unknown token \"%.*s\".\n", (int)length, word);
                return false;
            }
            break;
        case 'm':
            if (!readMaterialLibrary(model, &s, pass->call))
                return false;
            break;
        case 'u': {
            glmRestOfLine(&s, &rest, &restLength);
            GLMscan line = {rest, rest + restLength};
            glmNextWord(&line, &word, &length);
            pass->notes.push_back({nullptr, std::string(word, length), model->numvertices, model->numtriangles});
            break;
        }
        case 'g':
            readGroup(pass, &s);
            pass->notes.push_back({pass->group, std::string(), model->numvertices, model->numtriangles});
            break;
        case 'f':
            // A face takes the next word as its first corner, even on a
            // later line.
            while (!text->atEnd && onlySpaceLeft(s))
                s = nextPiece(text, s.p);
            readFace(pass, &s);
            break;
        default:
            glmSkipLine(&s);
            break;
        }
    }
    cutToSize(model);
    groupLists(model, pass->defaultGroup, pass->notes);
    return checkIndices(pass);
}

// ---- Second pass: materials and progress in file order ------------------------

struct SecondPass {
    GLMmodel *model;
    mycallback *call;
    GLMgroup *group;
    GLuint material;
    GLuint reported; // vertices already passed by the progress reports
};

// The reports due while vertices were read up to vertices: one each time the
// running vertex number (the vertices read plus one) reaches a multiple of 200.
static void reportProgress(SecondPass *pass, GLuint vertices)
{
    const mycallback *call = pass->call;
    if (!call)
        return;
    GLuint first = (pass->reported + 2 + 199) / 200 * 200;
    for (GLuint number = first; number >= 200 && number <= vertices + 1; number += 200) {
        char text[80];
        snprintf(text, sizeof text, "%s (%s )... ", call->text, pass->group->name);
        float done = ((float)number * 70.0f / (float)pass->model->numvertices + 30.0f) / 100.0f;
        int procent = (int)((float)call->start + (float)(call->end - call->start) * done);
        call->loadcallback(procent, text);
    }
    pass->reported = vertices;
}

// glmFindMaterial's answer for every name, through an index of the
// materials by name (the first of a name wins, as in the search): a file
// may select materials thousands of times.
static void glmSecondPass(GLMmodel *model, GLMgroup *defaultGroup, const std::vector<Note> &notes, mycallback *call)
{
    std::unordered_map<std::string_view, GLuint> materials;
    for (GLuint i = 0; i < model->nummaterials; i++)
        materials.emplace(model->materials[i].name, i);
    SecondPass pass = {model, call, defaultGroup, 0, 0};
    for (const Note &note : notes) {
        reportProgress(&pass, note.vertices);
        if (note.group) {
            pass.group = note.group;
        } else {
            const char *name = note.material.c_str();
            auto found = materials.find(std::string_view(name, strlen(name)));
            if (found != materials.end()) {
                pass.material = found->second;
            } else {
                reportMissingMaterial(name);
                pass.material = 0;
            }
        }
        pass.group->material = pass.material;
    }
    reportProgress(&pass, model->numvertices);
}

// ---- Reading ----------------------------------------------------------------

GLMmodel *glmReadOBJ(const char *filename)
{
    return glmReadOBJ(filename, nullptr);
}

GLMmodel *glmReadOBJ(const char *filename, mycallback *call)
{
    FILE *stream = fopen(filename, "rb");
    if (!stream) {
        glmFatal(stderr, "glmReadOBJ() failed: can't open data file \"%s\".\n", filename);
        return nullptr;
    }
    // Closes the file, releases the buffer and, unless the read completes,
    // the model: also on a fatal error whose handler returns or throws.
    struct Reading {
        Text text;
        GLMmodel *model;
        ~Reading()
        {
            fclose(text.stream);
            free(text.data);
            if (model)
                glmDelete(model);
        }
    } reading{{stream, (char *)malloc(GLM_TEXT_PIECE), GLM_TEXT_PIECE, 0, false},
              (GLMmodel *)calloc(1, sizeof(GLMmodel))};
    GLMmodel *model = reading.model;
    model->pathname = glmStrdup(filename);

    // The arrays are sized by the file's length where it has one.
    long long fileBytes = platformFileSize(stream);
    size_t textBytes = fileBytes > 0 ? (size_t)fileBytes : 0;
    FirstPass pass = {model, call, {}, nullptr, nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, textBytes, {}, {0, 0, 0}, {false, 0, 0, 0, 0, 0}};
    pass.group = pass.defaultGroup = addIndexedGroup(&pass.groups, model, "default", strlen("default"));
    GLMgroup *defaultGroup = pass.group;
    if (!glmFirstPass(&pass, &reading.text))
        return nullptr;
    glmSecondPass(model, defaultGroup, pass.notes, call);
    reading.model = nullptr;
    return model;
}

bool C3DObject_Load_New(const char *pszFilename, GLMmodel **model)
{
    char aszFilename[256];
    size_t length = strlen(pszFilename);
    if (length >= sizeof aszFilename)
        return false;
    memcpy(aszFilename, pszFilename, length + 1);
    if (*model) {
        glmDelete(*model);
        *model = nullptr;
    }
    *model = glmReadOBJ(aszFilename);
    if (!*model)
        return false;
    glmUnitize(*model);
    glmFacetNormals(*model);
    glmVertexNormals(*model, 90.0f);
    return true;
}
