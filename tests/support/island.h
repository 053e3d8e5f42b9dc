// Islands drawn as text for tests, as the overhead camera shows them:
// the last line is row 0, the first line the highest row, and character c
// of a line is column c. Lines may be shorter than the grid; the rest is water.
//
// Legend: '~' water, '.' grass, '#' obstacle, 'P' player start,
// 'E' enemy start, 'O' hole mark, 'X' crack mark (each object on grass).
// Ground only, with nothing on it (startIsland only; no stage map holds
// them): '+' crack, 'o' hole, '7' sinking grass, '8' sinking crack,
// '9' sinking hole, the sinking ones just marked (heightGrid -0.4).
#ifndef TEST_ISLAND_H
#define TEST_ISLAND_H

#include <string>
#include <vector>

typedef std::vector<std::string> Island;

// A stage that stays undecided while a test looks at it: the enemy stands
// far from the player, with a hole, a crack mark and an obstacle in view.
extern const Island FAR_ENEMY_ISLAND;

// Starts a stage on the island without files: the stage-start reset, the
// grids as the stage maps would fill them, the enemies and the player on
// their start cells, the timer and the frame sleep from the menu settings.
void startIsland(const Island &island);

// The ground layer of rows 0..rows - 1 and columns 0..columns - 1 drawn in
// the same orientation, one symbol per ground code: '~' water, '.' grass,
// '+' crack, 'o' hole, '7', '8', '9' sinking grass, crack and hole.
Island groundText(int rows, int columns);

// Writes lowerGridN.bmp and upperGridN.bmp for stage n into dir, 24-bit
// 20 x 20 bottom-up, coloured by the stage maps' red-byte rules. Ground-only
// symbols are refused.
void writeStageMaps(const std::string &dir, int stage, const Island &island);

// Writes one 24-bit 20 x 20 stage map whose pixel p (file order) has the given red byte.
void writeMapPixels(const std::string &path, const std::vector<unsigned char> &red);

// A fresh temporary folder that is the working directory while the object lives.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string &path() const { return path_; }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

private:
    std::string path_;
    std::string previous_;
};

#endif
