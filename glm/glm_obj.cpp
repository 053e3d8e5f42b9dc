// The OBJ reader: the file is read into memory once; a first pass counts
// vertices, normals, texture coordinates, triangles and groups and reads the
// material library, a second pass stores everything into arrays of exactly
// those sizes. Polygons become triangle fans.
#include "glm_internal.h"

#include <cstdlib>
#include <cstring>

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

GLMgroup *glmAddGroup(GLMmodel *model, const char *name)
{
    GLMgroup *group = glmFindGroup(model, name);
    if (group)
        return group;
    group = (GLMgroup *)calloc(1, sizeof(GLMgroup));
    group->name = glmStrdup(name);
    group->next = model->groups;
    model->groups = group;
    model->numgroups++;
    return group;
}

GLuint glmFindMaterial(GLMmodel *model, const char *name)
{
    for (GLuint i = 0; i < model->nummaterials; i++) {
        if (strcmp(model->materials[i].name, name) == 0)
            return i;
    }
    printf("glmFindMaterial():  can't find material \"%s\".\n", name);
    return 0;
}

// ---- Faces ------------------------------------------------------------------

// The four ways a face writes its corners, chosen by its first corner.
enum FaceForm { FACE_V, FACE_VT, FACE_VTN, FACE_VN };

struct Corner {
    int v, t, n;
};

// Reads one corner the way scanf reads it with the form's pattern ("%d",
// "%d/%d", "%d/%d/%d" or "%d//%d"): fields are filled up to the first
// mismatch and the others keep their values. Returns the fields filled.
static int scanCorner(GLMscan *s, FaceForm form, Corner *c)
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
    for (size_t i = 0; i + 1 < length; i++) {
        if (word[i] == '/' && word[i + 1] == '/') {
            scanCorner(&whole, FACE_VN, c);
            return FACE_VN;
        }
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

// Counts the triangles of the face whose corners follow.
static GLuint countFace(GLMscan *s)
{
    const char *word;
    size_t length;
    Corner c = {0, 0, 0};
    glmNextWord(s, &word, &length);
    FaceForm form = firstCorner(word, length, &c);
    scanCorner(s, form, &c);
    scanCorner(s, form, &c);
    GLuint triangles = 1;
    while (scanCorner(s, form, &c) > 0)
        triangles++;
    return triangles;
}

// ---- First pass -------------------------------------------------------------

// The group name a "g" statement gives: the rest of its line without its
// last character (the line end).
static char *groupName(GLMscan *s)
{
    const char *rest;
    size_t length;
    glmRestOfLine(s, &rest, &length);
    return glmStrndup(rest, length > 0 ? length - 1 : 0);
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

static bool glmFirstPass(GLMmodel *model, const GLMfile *file, mycallback *call)
{
    GLMscan s = {file->data, file->data + file->size};
    GLMgroup *group = glmAddGroup(model, "default");
    GLuint numvertices = 0, numnormals = 0, numtexcoords = 0, numtriangles = 0;
    const char *word;
    size_t length;
    while (glmNextWord(&s, &word, &length)) {
        switch (word[0]) {
        case 'v':
            if (length == 1)
                numvertices++;
            else if (word[1] == 'n')
                numnormals++;
            else if (word[1] == 't')
                numtexcoords++;
            else {
                glmFatal(stdout, "glmFirstPass(): Unknown token \"%.*s\".\n", (int)length, word);
                return false;
            }
            glmSkipLine(&s);
            break;
        case 'm':
            if (!readMaterialLibrary(model, &s, call))
                return false;
            break;
        case 'g': {
            char *name = groupName(&s);
            group = glmAddGroup(model, name);
            free(name);
            break;
        }
        case 'f': {
            GLuint triangles = countFace(&s);
            numtriangles += triangles;
            group->numtriangles += triangles;
            break;
        }
        default:
            glmSkipLine(&s);
            break;
        }
    }
    model->numvertices = numvertices;
    model->numnormals = numnormals;
    model->numtexcoords = numtexcoords;
    model->numtriangles = numtriangles;
    for (group = model->groups; group; group = group->next) {
        group->triangles = (GLuint *)malloc(sizeof(GLuint) * (group->numtriangles + 1));
        group->numtriangles = 0;
    }
    return true;
}

// ---- Second pass ------------------------------------------------------------

static bool indexInRange(const char *kind, int index, GLuint count)
{
    if (index >= 1 && (GLuint)index <= count)
        return true;
    glmFatal(stderr, "glmSecondPass(): %s index %d out of range (1 to %u).\n", kind, index, count);
    return false;
}

// Puts corner c of triangle t, with the fields its form carries, after
// checking them against the counts.
static bool storeCorner(const GLMmodel *model, GLMtriangle *t, int corner, FaceForm form,
                        const Corner *c)
{
    if (!indexInRange("vertex", c->v, model->numvertices))
        return false;
    t->vindices[corner] = (GLuint)c->v;
    if (form == FACE_VT || form == FACE_VTN) {
        if (!indexInRange("texture coordinate", c->t, model->numtexcoords))
            return false;
        t->tindices[corner] = (GLuint)c->t;
    }
    if (form == FACE_VN || form == FACE_VTN) {
        if (!indexInRange("normal", c->n, model->numnormals))
            return false;
        t->nindices[corner] = (GLuint)c->n;
    }
    return true;
}

// Copies corner from of triangle a into corner to of triangle b.
static void copyCorner(const GLMtriangle *a, int from, GLMtriangle *b, int to)
{
    b->vindices[to] = a->vindices[from];
    b->tindices[to] = a->tindices[from];
    b->nindices[to] = a->nindices[from];
}

struct SecondPass {
    GLMmodel *model;
    GLMgroup *group;
    GLuint material;
    GLuint numvertices, numnormals, numtexcoords, numtriangles;
    mycallback *call;
};

static void addTriangle(SecondPass *pass)
{
    pass->group->triangles[pass->group->numtriangles++] = pass->numtriangles++;
}

// Stores a face as a fan of triangles around its first corner.
static bool storeFace(SecondPass *pass, GLMscan *s)
{
    GLMmodel *model = pass->model;
    const char *word;
    size_t length;
    Corner c = {0, 0, 0};
    glmNextWord(s, &word, &length);
    FaceForm form = firstCorner(word, length, &c);
    GLMtriangle *t = &model->triangles[pass->numtriangles];
    t->findex = GLM_NO_INDEX;
    t->vecini[0] = t->vecini[1] = t->vecini[2] = GLM_NO_INDEX;
    if (!storeCorner(model, t, 0, form, &c))
        return false;
    for (int corner = 1; corner < 3; corner++) {
        scanCorner(s, form, &c);
        if (!storeCorner(model, t, corner, form, &c))
            return false;
    }
    addTriangle(pass);
    while (scanCorner(s, form, &c) > 0) {
        GLMtriangle *previous = t;
        t = &model->triangles[pass->numtriangles];
        copyCorner(previous, 0, t, 0);
        copyCorner(previous, 2, t, 1);
        if (!storeCorner(model, t, 2, form, &c))
            return false;
        addTriangle(pass);
    }
    return true;
}

static void reportProgress(const SecondPass *pass)
{
    const mycallback *call = pass->call;
    char text[80];
    snprintf(text, sizeof text, "%s (%s )... ", call->text, pass->group->name);
    float done = ((float)pass->numvertices * 70.0f / (float)pass->model->numvertices + 30.0f) / 100.0f;
    int procent = (int)((float)call->start + (float)(call->end - call->start) * done);
    call->loadcallback(procent, text);
}

static void useMaterial(SecondPass *pass, GLMscan *s)
{
    const char *rest;
    size_t length;
    glmRestOfLine(s, &rest, &length);
    char *name = glmFirstWord(rest, length);
    pass->material = glmFindMaterial(pass->model, name);
    pass->group->material = pass->material;
    free(name);
}

static void selectGroup(SecondPass *pass, GLMscan *s)
{
    char *name = groupName(s);
    // Both passes split the text into the same statements, so the first
    // pass has made this group.
    pass->group = glmFindGroup(pass->model, name);
    pass->group->material = pass->material;
    free(name);
}

static bool glmSecondPass(GLMmodel *model, const GLMfile *file, mycallback *call)
{
    GLMscan s = {file->data, file->data + file->size};
    SecondPass pass = {model, glmFindGroup(model, "default"), 0, 1, 1, 1, 0, call};
    const char *word;
    size_t length;
    while (glmNextWord(&s, &word, &length)) {
        switch (word[0]) {
        case 'v':
            if (length == 1) {
                glmScanLineFloats(&s, &model->vertices[3 * pass.numvertices++], 3);
                if (call && pass.numvertices % 200 == 0)
                    reportProgress(&pass);
            } else if (word[1] == 'n') {
                glmScanLineFloats(&s, &model->normals[3 * pass.numnormals++], 3);
            } else {
                glmScanLineFloats(&s, &model->texcoords[2 * pass.numtexcoords++], 2);
            }
            break;
        case 'u':
            useMaterial(&pass, &s);
            break;
        case 'g':
            selectGroup(&pass, &s);
            break;
        case 'f':
            if (!storeFace(&pass, &s))
                return false;
            break;
        default:
            glmSkipLine(&s);
            break;
        }
    }
    return true;
}

// ---- Reading ----------------------------------------------------------------

GLMmodel *glmReadOBJ(const char *filename)
{
    return glmReadOBJ(filename, nullptr);
}

GLMmodel *glmReadOBJ(const char *filename, mycallback *call)
{
    FILE *stream = fopen(filename, "r");
    if (!stream) {
        glmFatal(stderr, "glmReadOBJ() failed: can't open data file \"%s\".\n", filename);
        return nullptr;
    }
    GLMfile file = glmSlurp(stream);
    fclose(stream);

    // Releases the text and, unless the read completes, the model: on a
    // fatal error whose handler returns or throws.
    struct Reading {
        GLMfile file;
        GLMmodel *model;
        ~Reading()
        {
            free(file.data);
            if (model)
                glmDelete(model);
        }
    } reading{file, (GLMmodel *)calloc(1, sizeof(GLMmodel))};
    GLMmodel *model = reading.model;
    model->pathname = glmStrdup(filename);

    if (!glmFirstPass(model, &file, call))
        return nullptr;
    model->vertices = (GLfloat *)calloc(3 * ((size_t)model->numvertices + 1), sizeof(GLfloat));
    model->triangles = (GLMtriangle *)calloc((size_t)model->numtriangles + 1, sizeof(GLMtriangle));
    if (model->numnormals)
        model->normals = (GLfloat *)calloc(3 * ((size_t)model->numnormals + 1), sizeof(GLfloat));
    if (model->numtexcoords)
        model->texcoords = (GLfloat *)calloc(2 * ((size_t)model->numtexcoords + 1), sizeof(GLfloat));
    if (!glmSecondPass(model, &file, call))
        return nullptr;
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
