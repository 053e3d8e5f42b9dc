#include "actors.h"

void initModel()
{
}
