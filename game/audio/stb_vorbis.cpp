// The decoder itself, in a file of its own so that its warnings stay here.
#include <stb/stb_vorbis.h>
