// Must not build: the system's code cannot see SDL.
#include <SDL.h>
