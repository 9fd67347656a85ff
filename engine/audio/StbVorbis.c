// The Ogg Vorbis decoder's implementation, compiled once for the audio module.
#include <stb_vorbis.h>
