// A rules file that wrongly draws.
#include "state.h"
  #  include <GL/glu.h>
