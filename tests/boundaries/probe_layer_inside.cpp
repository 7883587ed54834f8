// Must not build: the system's code cannot reach the layer's inner headers.
#include "platform/user/window_object.h"
