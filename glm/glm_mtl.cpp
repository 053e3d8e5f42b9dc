// The MTL reader and the model's texture registry: each distinct diffuse
// map is loaded once and shared by the materials that name it.
#include "glm_internal.h"
#include "glmimg.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>

char *glmDirName(const char *path)
{
    const char *slash = strrchr(path, '/');
    return glmStrndup(path, slash ? (size_t)(slash - path) + 1 : 0);
}

void glmFreeMaterials(GLMmodel *model)
{
    for (GLuint i = 0; i < model->nummaterials; i++)
        free(model->materials[i].name);
    free(model->materials);
    model->materials = nullptr;
    model->nummaterials = 0;
}

static void setDefaults(GLMmaterial *material)
{
    static const GLfloat diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    static const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    static const GLfloat specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    memcpy(material->diffuse, diffuse, sizeof diffuse);
    memcpy(material->ambient, ambient, sizeof ambient);
    memcpy(material->specular, specular, sizeof specular);
    material->shininess = 65.0f;
    material->IDTextura = GLM_NO_INDEX;
}

// Reads up to three reals, as scanf's "%f %f %f" does, into colour when it
// is given.
static void scanColour(GLMscan *s, GLfloat *colour)
{
    GLfloat value;
    for (int i = 0; i < 3 && glmScanFloat(s, &value); i++) {
        if (colour)
            colour[i] = value;
    }
}

// "Kd", "Ks" and "Ka" name the colour they set; other "K" statements none.
static GLfloat *colourOf(GLMmaterial *material, char key)
{
    switch (key) {
    case 'd':
        return material->diffuse;
    case 's':
        return material->specular;
    case 'a':
        return material->ambient;
    }
    return nullptr;
}

// Walks the statements of a library and returns the number of materials
// ("default" included). Counting and storing walk the text alike, so the
// count always matches what is stored; materials is null while counting.
static GLuint walkLibrary(GLMmodel *model, const GLMfile *file, GLMmaterial *materials,
                          mycallback *call)
{
    GLMscan s = {file->data, file->data + file->size};
    GLuint current = 0;
    const char *word, *rest;
    size_t length, restLength;
    while (glmNextWord(&s, &word, &length)) {
        GLMmaterial *material = materials ? &materials[current] : nullptr;
        switch (word[0]) {
        case 'n':
            glmRestOfLine(&s, &rest, &restLength);
            current++;
            if (materials)
                materials[current].name = glmFirstWord(rest, restLength);
            break;
        case 'N':
            if (length > 1 && word[1] == 's') {
                GLfloat shininess = material ? material->shininess : 0.0f;
                glmScanFloat(&s, &shininess);
                if (material) {
                    material->shininess = shininess / 1000.0f;
                    material->shininess *= 128.0f;
                }
            }
            break;
        case 'K':
            if (length > 1 && (word[1] == 'd' || word[1] == 's' || word[1] == 'a'))
                scanColour(&s, material ? colourOf(material, word[1]) : nullptr);
            else
                glmSkipLine(&s);
            break;
        case 'm':
            glmRestOfLine(&s, &rest, &restLength);
            if (material && length >= 6 && memcmp(word, "map_Kd", 6) == 0) {
                char *text = glmStrndup(rest, restLength);
                material->IDTextura = (GLuint)glmFindOrAddTexture(model, text, call);
                free(text);
            }
            break;
        default:
            glmSkipLine(&s);
            break;
        }
    }
    return current + 1;
}

bool glmLoadMaterialLibrary(GLMmodel *model, const char *name, mycallback *call)
{
    std::unique_ptr<char, decltype(&free)> filename(glmPathBeside(model->pathname, name), free);
    // Asked before opening ("mtllib ." among them): a folder opens as a file
    // where the system allows it and then cannot be read, and does not
    // open where it does not.
    struct stat info;
    if (stat(filename.get(), &info) == 0 && S_ISDIR(info.st_mode)) {
        glmFatal(stderr, "glmReadMTL() failed: material file \"%s\" is a folder.\n", filename.get());
        return false;
    }
    FILE *stream = fopen(filename.get(), "rb");
    if (!stream) {
        glmFatal(stderr, "glmReadMTL() failed: can't open material file \"%s\".\n", filename.get());
        return false;
    }
    GLMfile file = glmSlurp(stream);
    bool unreadable = ferror(stream);
    fclose(stream);
    if (unreadable) {
        glmReleaseFile(&file);
        glmFatal(stderr, "glmReadMTL() failed: can't read material file \"%s\".\n", filename.get());
        return false;
    }

    glmFreeMaterials(model);
    GLuint count = walkLibrary(model, &file, nullptr, call);
    model->materials = (GLMmaterial *)calloc(count, sizeof(GLMmaterial));
    model->nummaterials = count;
    for (GLuint i = 0; i < count; i++)
        setDefaults(&model->materials[i]);
    model->materials[0].name = glmStrdup("default");
    walkLibrary(model, &file, model->materials, call);
    glmReleaseFile(&file);
    return true;
}

void glmReadMTL(GLMmodel *model, const char *name, mycallback *call)
{
    glmLoadMaterialLibrary(model, name, call);
}

int glmFindOrAddTexture(GLMmodel *model, const char *name, mycallback *)
{
    const char *text = name;
    while (*text == ' ')
        text++;
    // The key is the name without its line end ("\n", "\r\n" or "\r"), so
    // that libraries written with any line ends, or none on their last
    // line, share one texture of a name.
    size_t keyLength = strlen(text);
    if (keyLength > 0 && text[keyLength - 1] == '\n')
        keyLength--;
    if (keyLength > 0 && text[keyLength - 1] == '\r')
        keyLength--;
    std::unique_ptr<char, decltype(&free)> key(glmStrndup(text, keyLength), free);
    for (GLuint i = 0; i < model->numtextures; i++) {
        if (strcmp(model->textures[i].name, key.get()) == 0)
            return (int)i;
    }

    char *path = strstr(name, ":\\") ? glmStrdup(text) : glmPathBeside(model->pathname, text);
    // The file name loses what may be left of the line end.
    size_t length = strlen(path);
    for (size_t i = length >= 2 ? length - 2 : 0; i < length; i++) {
        if ((unsigned char)path[i] < 32)
            path[i] = '\0';
    }

    model->textures = (GLMtexture *)realloc(model->textures,
                                            sizeof(GLMtexture) * (model->numtextures + 1));
    GLMtexture *texture = &model->textures[model->numtextures++];
    texture->name = key.release();
    texture->id = glmLoadTexture(path, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE,
                                 &texture->width, &texture->height);
    free(path);
    return (int)(model->numtextures - 1);
}
