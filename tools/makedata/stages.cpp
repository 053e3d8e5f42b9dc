#include "stages.h"

#include "picture.h"

bool readStage(const std::string &path, StageFile &stage, std::string &error)
{
    return loadStageFile(path.c_str(), &stage, &error);
}

namespace {

// Colours of the two maps. Only the red byte matters to the game; green and
// blue make the pictures readable to a person.
const Colour MAP_WATER = {40 / 255.0f, 90 / 255.0f, 200 / 255.0f};
const Colour MAP_GRASS = {0.0f, 150 / 255.0f, 40 / 255.0f};

Colour objectColour(char ch)
{
    switch (ch) {
    case 'P': return Colour{0x3F / 255.0f, 0.0f, 1.0f};
    case '#': return Colour{0xB5 / 255.0f, 0x80 / 255.0f, 0x40 / 255.0f};
    case 'X': return Colour{0xB9 / 255.0f, 0xB9 / 255.0f, 0xB9 / 255.0f};
    case 'O': return Colour{0x88 / 255.0f, 0x40 / 255.0f, 0.0f};
    case 'E': return Colour{0xED / 255.0f, 0xD0 / 255.0f, 0.0f};
    case '~': return MAP_WATER;
    default: return MAP_GRASS;
    }
}

} // namespace

bool writeStageMaps(const std::string &dir, int number, const StageFile &stage, std::string &error)
{
    Picture ground(STAGE_SIZE, STAGE_SIZE), objects(STAGE_SIZE, STAGE_SIZE);
    // Pixel n of the file belongs to cell [19 - n / 20][19 - n % 20].
    for (int n = 0; n < STAGE_SIZE * STAGE_SIZE; n++) {
        char ch = stage.cell[STAGE_SIZE - 1 - n / STAGE_SIZE][STAGE_SIZE - 1 - n % STAGE_SIZE];
        ground.pixels[n] = ch == '~' ? MAP_WATER : MAP_GRASS;
        objects.pixels[n] = objectColour(ch);
    }
    std::string digit(1, (char)('0' + number));
    return writeBmp(dir + "/lowerGrid" + digit + ".bmp", ground, error) &&
           writeBmp(dir + "/upperGrid" + digit + ".bmp", objects, error);
}
