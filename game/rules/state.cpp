// Definitions and program-start values of the game's shared state.
#include "state.h"

// ---- Window ----
int windowWidth = 880;
int windowHeight = 660;
int windowXPos = 50;
int windowYPos = 50;
int mainWindowId = 0;

// ---- Frame pacing, stage timer and outcome ----
int fpsSpeed = 5;
int timer = 30;
// At these start values timer1 and timer2 hold the tens and units digits of timer: 30 gives 3 and
// 0. gameTime1 and gameTime2 split gameTime the same way.
int timer1 = 3;
int timer2 = 0;
int m = 0;
int countDown = 3;
bool countingDown = false;
bool wonStage = false;
bool fellWater = false;
// setEnemyStartingPosition adds one for each enemy it places and does not clear the count first,
// so this must be 0 before it runs.
int enemiesAlive = 0;

// ---- Menu settings ----
bool onMenu = true;
float menuCurrent[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
int gameSpeed = 3;
// A numbered stage has a single digit, because loadMap builds the file name with '0' + g: 1 reads
// lowerGrid1.bmp, while 10 would give ':'. 0 is OWN_STAGE.
int gameStage = 1;
int gameTime = 30;
int gameTime1 = 3;
int gameTime2 = 0;

// ---- Fixed texts and colours ----
char menuGameTitle[35] = "TREMORANT  2:  PLUMS  AND  QUINCES";
char menuGameSubTitle[27] = "-THE  QUINCE'S  NIGHTMARE-";
// These arrays fit their text plus the terminating zero exactly, here 4 + 1 = 5, so a longer text
// needs a larger size here and in any sized declaration.
char menuPlay[5] = "PLAY";
char menuGameStage[15] = "GAME  STAGE  <";
char menuGameTime[13] = "GAME  TIME <";
char menuGameSpeed[15] = "GAME  SPEED  <";
char menuExit[5] = "EXIT";
char overlay1[9] = "TIMER   ";
char overlay2[16] = "ENEMIES LEFT   ";
char gameOver[11] = "GAME  OVER";
char youWon[13] = "STAGE  CLEAR";
float backgrundColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// ---- Camera ----
int camMode = 0;
float cam1arm = 8.0f;
float rotx = 90.0f;
float roty = 0.0f;
float queueRoty = 0.0f;
float headPosAux = 0.0f;
// posY and posYenemy start at the same 1.02 as separate literals; changing one leaves the others
// as they were.
float posYOffset = 1.02f;

// ---- Player ----
float posX = 0.0f, posY = 1.02f, posZ = 0.0f;
float speedX = 0.0f, speedZ = 0.0f;
float speedY = 0.0f;
float nextX = 0.0f, nextZ = 0.0f;
float heightLimit = -5.0f;
float facing = 0.0f;
int face = 0;
bool running = false;
int playerGrid[2] = {0, 0};
float collisionX = 0.0f, collisionZ = 0.0f;
bool collisionAux = false;
bool collision = false;
bool onHole = false;

// ---- Enemies ----
float posXenemy[ENEMY_SLOTS] = {0.0f, 0.0f, 0.0f, 0.0f};
float posYenemy[ENEMY_SLOTS] = {1.02f, 1.02f, 1.02f, 1.02f};
float posZenemy[ENEMY_SLOTS] = {0.0f, 0.0f, 0.0f, 0.0f};
int movesEnemy[ENEMY_SLOTS] = {0, 0, 0, 0};
float rotYenemy[ENEMY_SLOTS] = {0.0f, 0.0f, 0.0f, 0.0f};
float queueRotYenemy[ENEMY_SLOTS] = {0.0f, 0.0f, 0.0f, 0.0f};
float speedXenemy[ENEMY_SLOTS] = {0.0f, 0.0f, 0.0f, 0.0f};
float speedZenemy[ENEMY_SLOTS] = {0.0f, 0.0f, 0.0f, 0.0f};
float speedYenemy[ENEMY_SLOTS] = {0.0f, 0.0f, 0.0f, 0.0f};
int enemySide[ENEMY_SLOTS] = {0, 0, 0, 0};
int enemyAiFlag[ENEMY_SLOTS] = {0, 0, 0, 0};
bool fellWaterEnemy[ENEMY_SLOTS] = {false, false, false, false};
// Slots fill from 0 in row-by-row order. Those beyond the number of start cells are not written,
// so they must already be 0.
int enemyAlive[ENEMY_SLOTS] = {0, 0, 0, 0};
int enemyGrid[ENEMY_SLOTS][2] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};

// ---- Island grids ----
int lowerGrid[GRID_SIZE][GRID_SIZE];
// initUpperGrid places an object only where lowerGrid already holds grass, so the ground map has
// to be read first. Marks keep their code here after groundFromMarks changes the ground under
// them.
int upperGrid[GRID_SIZE][GRID_SIZE];
float heightGrid[GRID_SIZE][GRID_SIZE];
float speedGrid[GRID_SIZE][GRID_SIZE];
int floodGrid[GRID_SIZE][GRID_SIZE];
int floodAmount[FLOOD_LABELS];
bool cancelFlood = false;
// World units from one cell to the next: an enemy start at [3][7] gives x = 12 and z = 28. Enemy
// positions are assigned, but the player's offset is added to posX and posZ, which must be reset
// beforehand.
float grassExtension = 4.0f;
float waterExtension = 400.0f;

// ---- Keys ----
bool upPressed = false, downPressed = false, leftPressed = false, rightPressed = false;
bool upFlag = false, downFlag = false, leftFlag = false, rightFlag = false;
bool spacePressed = false, spaceFlag = false;
bool vPressed = false, vFlag = false;
bool zPressed = false, xPressed = false;
bool enterPressed = false, enterFlag = false;

// ---- Shared loop counters and scratch ----
int i = 0, j = 0, k = 0, l = 0;
float fn = 0.0f;
