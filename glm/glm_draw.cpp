// Drawing a model in immediate mode, group by group, with each group's
// material and texture as the render mode asks. Nothing of the OpenGL state
// it changes is restored.
#include "glm_gl.h"
#include "glm_internal.h"

#include <cstring>

// Returns mode without the flags the model has no data for and without one flag of each
// conflicting pair. Each flag dropped prints the caller's text for that test, on every call. Later
// code relies on the result to use the model's arrays without checking them again.
GLuint glmReconcileMode(const GLMmodel *model, GLuint mode, const char *const warnings[7])
{
    // In this order, each test seeing the mode as the ones before left it.
    auto clearIf = [&](bool lacking, int warning, GLuint flag) {
        if (lacking) {
            printf("%s\n", warnings[warning]);
            mode &= ~flag;
        }
    };
    clearIf((mode & GLM_FLAT) && !model->facetnorms, 0, GLM_FLAT);
    clearIf((mode & GLM_SMOOTH) && !model->normals, 1, GLM_SMOOTH);
    clearIf((mode & GLM_TEXTURE) && !model->texcoords, 2, GLM_TEXTURE);
    // Comes after the missing-data tests so that a flag already dropped cannot win. Flat plus
    // smooth (3) becomes 2 when both kinds of normals exist, but 1 when the vertex normals are
    // missing, because smooth is gone by then.
    clearIf((mode & GLM_FLAT) && (mode & GLM_SMOOTH), 3, GLM_FLAT);
    clearIf((mode & GLM_COLOR) && !model->materials, 4, GLM_COLOR);
    clearIf((mode & GLM_MATERIAL) && !model->materials, 5, GLM_MATERIAL);
    clearIf((mode & GLM_COLOR) && (mode & GLM_MATERIAL), 6, GLM_COLOR);
    return mode;
}

// Indexed by the test numbers 0 to 6 in glmReconcileMode, so the order here must follow the order
// there.
static const char *const drawWarnings[7] = {
    "glmDraw() warning: flat render mode requested with no facet normals defined.",
    "glmDraw() warning: smooth render mode requested with no normals defined.",
    "glmDraw() warning: texture render mode requested with no texture coordinates defined.",
    "glmDraw() warning: flat render mode requested and smooth render mode requested (using smooth).",
    "glmDraw() warning: color render mode requested with no materials defined.",
    "glmDraw() warning: material render mode requested with no materials defined.",
    "glmDraw() warning: color and material render mode requested using only material mode.",
};

static void setModeState(GLuint mode, GLfloat textureEnvironment)
{
    // With neither flag set, colour tracking stays as the caller left it; likewise texturing is
    // not switched off when GLM_TEXTURE is absent.
    if (mode & GLM_COLOR)
        glEnable(GL_COLOR_MATERIAL);
    else if (mode & GLM_MATERIAL)
        glDisable(GL_COLOR_MATERIAL);
    if (mode & GLM_TEXTURE) {
        glEnable(GL_TEXTURE_2D);
        glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, textureEnvironment);
    }
}

// The group's material settings; returns its texture index.
static GLuint applyGroupMaterial(const GLMmodel *model, const GLMgroup *group, GLuint mode)
{
    // Stays null for a model without materials. The uses below are still valid, since
    // glmReconcileMode has then cleared GLM_MATERIAL and GLM_COLOR.
    const GLMmaterial *material = model->materials ? &model->materials[group->material] : nullptr;
    GLuint texture = material ? material->IDTextura : GLM_NO_INDEX;
    if (mode & GLM_MATERIAL) {
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, material->ambient);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material->diffuse);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, material->specular);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, material->shininess);
    }
    // Binding 0 keeps an untextured group from showing the image of the group drawn before it.
    if (mode & GLM_TEXTURE)
        glBindTexture(GL_TEXTURE_2D, texture == GLM_NO_INDEX ? 0 : model->textures[texture].id);
    if (mode & GLM_COLOR)
        glColor3fv(material->diffuse);
    return texture;
}

// Whether all three corners lie strictly below the plane.
static bool belowPlane(const GLMmodel *model, const GLMtriangle *t, const double *plane)
{
    for (int corner = 0; corner < 3; corner++) {
        const GLfloat *v = &model->vertices[3 * t->vindices[corner]];
        double value = plane[0] * v[0] + plane[1] * v[1] + plane[2] * v[2] + plane[3];
        // Written as a negation so that a NaN is rejected along with zero. With the plane 0, 1, 0,
        // 0 a corner at y = -1 passes and one at y = 0 drops the whole triangle; nothing is cut at
        // the plane.
        if (!(value < 0.0))
            return false;
    }
    return true;
}

// Runs between glBegin and glEnd. glVertex takes the normal and texture coordinate current at that
// moment, so both are sent ahead of it; a flat normal is sent once and serves all three corners.
static void sendTriangle(const GLMmodel *model, const GLMtriangle *t, GLuint mode, bool warnUntextured)
{
    if (mode & GLM_FLAT)
        glNormal3fv(&model->facetnorms[3 * t->findex]);
    for (int corner = 0; corner < 3; corner++) {
        if (mode & GLM_SMOOTH)
            glNormal3fv(&model->normals[3 * t->nindices[corner]]);
        if (mode & GLM_TEXTURE) {
            // Testing for one corner prints the warning once a triangle instead of three times.
            if (warnUntextured && corner == 1)
                printf("Warning: GLM_TEXTURE este on dar nu este setata nici o textura in material!");
            glTexCoord2fv(&model->texcoords[2 * t->tindices[corner]]);
        }
        glVertex3fv(&model->vertices[3 * t->vindices[corner]]);
    }
}

// Draws the groups named drawonly (all when null); with a plane, only the
// triangles below it. glmDraw warns about untextured groups, glmDrawClip not.
static void drawModel(GLMmodel *model, GLuint mode, const char *drawonly, const double *plane)
{
    glmAssert(model);
    glmAssert(model->vertices);
    mode = glmReconcileMode(model, mode, drawWarnings);
    // GL_REPLACE shows the texture's colour in place of the lit one, while GL_MODULATE multiplies
    // the two.
    setModeState(mode, plane ? GL_REPLACE : GL_MODULATE);
    for (const GLMgroup *group = model->groups; group; group = group->next) {
        if (drawonly && strcmp(group->name, drawonly) != 0)
            continue;
        // Has to precede glBegin, because a texture cannot be bound between glBegin and glEnd.
        GLuint texture = applyGroupMaterial(model, group, mode);
        bool warnUntextured = !plane && (mode & GLM_TEXTURE) && texture == GLM_NO_INDEX;
        glBegin(GL_TRIANGLES);
        for (GLuint i = 0; i < group->numtriangles; i++) {
            const GLMtriangle *t = &model->triangles[group->triangles[i]];
            if (!plane || belowPlane(model, t, plane))
                sendTriangle(model, t, mode, warnUntextured);
        }
        glEnd();
    }
}

void glmDraw(GLMmodel *model, GLuint mode)
{
    drawModel(model, mode, nullptr, nullptr);
}

void glmDraw(GLMmodel *model, GLuint mode, const char *drawonly)
{
    drawModel(model, mode, drawonly, nullptr);
}

// The plane is tested against the stored vertices, so it is given in the model's own coordinates,
// before any matrix.
void glmDrawClip(GLMmodel *model, GLuint mode, const double *planeEquation)
{
    drawModel(model, mode, nullptr, planeEquation);
}

// GL_COMPILE records without drawing, and the mode is settled and its warnings printed only now.
// Vertex data is copied into the list, but textures are recorded by name and must outlive it. The
// caller releases the list.
GLuint glmList(GLMmodel *model, GLuint mode)
{
    GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glmDraw(model, mode);
    glEndList();
    return list;
}
