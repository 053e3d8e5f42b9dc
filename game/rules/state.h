// The game's shared state: every variable the game's routines read and write,
// defined once in state.cpp. A stage start rewrites the per-stage part
// (cleanTheHouse in stage.cpp); the rest lives for the whole run.
#ifndef TREMORANT_STATE_H
#define TREMORANT_STATE_H

// ---- Window ----
extern int windowWidth;
extern int windowHeight;
extern int windowXPos;
extern int windowYPos;
extern int mainWindowId;

// ---- Frame pacing, stage timer and outcome ----
extern int fpsSpeed;       // milliseconds slept at the end of every frame
extern int timer;          // whole seconds left; one second is 79 play frames
extern int timer1;         // tens digit of timer
extern int timer2;         // units digit of timer
extern int m;              // frames toward the next one-second tick (timer and countdown)
extern int countDown;
extern bool countingDown;
extern bool wonStage;
extern bool fellWater;     // sticky: the stage is lost
extern int enemiesAlive;

// ---- Menu settings ----
extern bool onMenu;
extern float menuCurrent[5];   // highlight weights: PLAY, GAME STAGE, GAME TIME, GAME SPEED, EXIT
extern int gameSpeed;
extern int gameStage;
extern int gameTime;
extern int gameTime1;
extern int gameTime2;

// ---- Fixed texts and colours ----
extern char menuGameTitle[35];
extern char menuGameSubTitle[27];
extern char menuPlay[5];
extern char menuGameStage[15];
extern char menuGameTime[13];
extern char menuGameSpeed[15];
extern char menuExit[5];
extern char overlay1[9];
extern char overlay2[16];
extern char gameOver[11];
extern char youWon[13];
extern float backgrundColor[4];

// ---- Camera ----
extern int camMode;        // 0 first person, 1 behind the player, 2 overhead
extern float cam1arm;
extern float rotx;
extern float roty;
extern float queueRoty;
extern float headPosAux;
extern float posYOffset;

// ---- Player ----
extern float posX, posY, posZ;
extern float speedX, speedZ;
extern float speedY;
extern float nextX, nextZ;
extern float heightLimit;
extern float facing;
extern int face;
extern bool running;
extern int playerGrid[2];
extern float collisionX, collisionZ;
extern bool collisionAux;
extern bool collision;
extern bool onHole;

// ---- Enemies: one element per slot ----
#define ENEMY_SLOTS 4
extern float posXenemy[ENEMY_SLOTS], posYenemy[ENEMY_SLOTS], posZenemy[ENEMY_SLOTS];
extern int movesEnemy[ENEMY_SLOTS];
extern float rotYenemy[ENEMY_SLOTS];
extern float queueRotYenemy[ENEMY_SLOTS];
extern float speedXenemy[ENEMY_SLOTS], speedZenemy[ENEMY_SLOTS];
extern float speedYenemy[ENEMY_SLOTS];
extern int enemySide[ENEMY_SLOTS];
extern int enemyAiFlag[ENEMY_SLOTS];
extern bool fellWaterEnemy[ENEMY_SLOTS];
extern int enemyAlive[ENEMY_SLOTS];
extern int enemyGrid[ENEMY_SLOTS][2];

// ---- Island grids, indexed [row][column] ----
#define GRID_SIZE 20
// Ground codes of lowerGrid.
enum {
    GROUND_WATER = 0,
    GROUND_GRASS = 1,
    GROUND_CRACK = 4,
    GROUND_HOLE = 5,
    GROUND_SINKING_GRASS = 7,
    GROUND_SINKING_CRACK = 8,
    GROUND_SINKING_HOLE = 9
};
// Object codes of upperGrid.
enum {
    OBJECT_EMPTY = 0,
    OBJECT_PLAYER_START = 2,
    OBJECT_OBSTACLE = 3,
    OBJECT_CRACK_MARK = 4,
    OBJECT_HOLE_MARK = 5,
    OBJECT_ENEMY_START = 6
};
extern int lowerGrid[GRID_SIZE][GRID_SIZE];
extern int upperGrid[GRID_SIZE][GRID_SIZE];
extern float heightGrid[GRID_SIZE][GRID_SIZE];
extern float speedGrid[GRID_SIZE][GRID_SIZE];
extern int floodGrid[GRID_SIZE][GRID_SIZE];
// One count per region label; a 20 x 20 grid holds at most 200 separate regions,
// and labels start at 1.
#define FLOOD_LABELS (GRID_SIZE * GRID_SIZE / 2 + 1)
extern int floodAmount[FLOOD_LABELS];
extern bool cancelFlood;
extern float grassExtension;
extern float waterExtension;

// ---- Keys ----
extern bool upPressed, downPressed, leftPressed, rightPressed;
extern bool upFlag, downFlag, leftFlag, rightFlag;
extern bool spacePressed, spaceFlag;
extern bool vPressed, vFlag;
extern bool zPressed, xPressed;
extern bool enterPressed, enterFlag;

// ---- Shared loop counters and scratch ----
extern int i, j, k, l;
extern float fn;

#endif
