#include "world.h"

#include <GL/gl.h>

#include "state.h"
#include "textures.h"

// ---- Sky walls ----

struct WallCorner {
    GLfloat s, t;
    GLfloat x, y, z;
};

// A wall as given in its own frame, placed by its offset. The normals are
// not all turned inward: walls 1 and 2 face out of the box, 3 and 4 into it.
struct Wall {
    void (*selectTexture)();
    GLfloat offset[3];
    WallCorner corners[4];
    GLfloat normal[3];
};

static const Wall walls[4] = {
    {setTextureLado1, {0, 0, 390},
     {{1, 1, 400, 400, 0}, {0, 1, -400, 400, 0}, {0, 0, -400, -400, 0}, {1, 0, 400, -400, 0}},
     {0, 0, 1}},
    {setTextureLado2, {390, 0, 0},
     {{0, 1, 0, 400, -400}, {1, 1, 0, 400, 400}, {1, 0, 0, -400, 400}, {0, 0, 0, -400, -400}},
     {1, 0, 0}},
    {setTextureLado3, {0, 0, -390},
     {{0, 1, -400, 400, 0}, {1, 1, 400, 400, 0}, {1, 0, 400, -400, 0}, {0, 0, -400, -400, 0}},
     {0, 0, 1}},
    {setTextureLado4, {-390, 0, 0},
     {{0, 1, 0, 400, -400}, {1, 1, 0, 400, 400}, {1, 0, 0, -400, 400}, {0, 0, 0, -400, -400}},
     {1, 0, 0}},
};

// Shade model, texturing and texture environment of every surface here.
// No material is set: the surfaces are lit with whatever material the last
// model drawn left current.
static void beginSurface()
{
    glShadeModel(GL_SMOOTH);
    glEnable(type);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

static void setSurfaceColour()
{
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

static void drawWall(const Wall &wall)
{
    wall.selectTexture();
    beginSurface();
    glPushMatrix();
    glTranslatef(wall.offset[0], wall.offset[1], wall.offset[2]);
    setSurfaceColour();
    glBegin(GL_QUADS);
    for (const WallCorner &corner : wall.corners) {
        glTexCoord2f(corner.s, corner.t);
        glNormal3fv(wall.normal);
        glVertex3f(corner.x, corner.y, corner.z);
    }
    glEnd();
    glDisable(type);
    glPopMatrix();
}

void renderSkybox()
{
    for (const Wall &wall : walls)
        drawWall(wall);
}

// ---- Sea and floor ----

// Corners of one tile in drawing order: texture coordinates, and whether
// the corner lies on the tile's high-x and high-z edges.
static const struct {
    GLfloat s, t;
    bool highX, highZ;
} tileCorners[4] = {{1, 0, false, true}, {0, 0, true, true}, {0, 1, true, false}, {1, 1, false, false}};

// A square of side extent, from the origin toward +x and +z, drawn as
// xQuads x zQuads tiles that each carry the whole image once, one begin/end
// pair a tile, counter-clockwise seen from above.
static void drawTiles(GLfloat extent, int xQuads, int zQuads)
{
    for (int a = 0; a < xQuads; a++) {
        for (int b = 0; b < zQuads; b++) {
            glBegin(GL_QUADS);
            for (const auto &corner : tileCorners) {
                glTexCoord2f(corner.s, corner.t);
                glNormal3f(0, 1, 0);
                glVertex3f((a + corner.highX) * extent / xQuads, 0, (b + corner.highZ) * extent / zQuads);
            }
            glEnd();
        }
    }
}

// The sea is a square of 40 x 40 tiles, each carrying the whole image.
static const int WATER_TILES = 40;

void renderWater()
{
    setTextureWater();
    beginSurface();
    glPushMatrix();
    glTranslatef(-waterExtension / 2, -5, -waterExtension / 2);
    setSurfaceColour();
    drawTiles(waterExtension, WATER_TILES, WATER_TILES);
    glDisable(type);
    glPopMatrix();
}

// One pass of the floor: the cells of the two ground codes, one tile a
// cell, with the texture the pass has selected. The grid is walked by
// relative moves that end where they began.
static void drawFloorPass(int restingCode, int sinkingCode)
{
    for (i = 0; i < GRID_SIZE; i++) {
        for (j = 0; j < GRID_SIZE; j++) {
            if (lowerGrid[i][j] == restingCode || lowerGrid[i][j] == sinkingCode) {
                glTranslatef(0, heightGrid[i][j], 0);
                drawTiles(grassExtension, 1, 1);
                glTranslatef(0, -heightGrid[i][j], 0);
            }
            glTranslatef(0, 0, grassExtension);
        }
        glTranslatef(grassExtension, 0, 0);
        glTranslatef(0, 0, -GRID_SIZE * grassExtension);
    }
    glTranslatef(-GRID_SIZE * grassExtension, 0, 0);
}

void renderFloor()
{
    beginSurface();
    glPushMatrix();
    glTranslatef(-grassExtension / 2, 0, -grassExtension / 2);
    setSurfaceColour();
    setTextureGrass();
    drawFloorPass(GROUND_GRASS, GROUND_SINKING_GRASS);
    setTextureCrack();
    drawFloorPass(GROUND_CRACK, GROUND_SINKING_CRACK);
    setTextureHole();
    drawFloorPass(GROUND_HOLE, GROUND_SINKING_HOLE);
    glDisable(type);
    glPopMatrix();
}
