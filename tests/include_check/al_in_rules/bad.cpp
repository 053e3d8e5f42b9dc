// A rules file that wrongly plays a sound itself.
#include "events.h"
#include <AL/al.h>
