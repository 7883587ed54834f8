// Must not build: the Qt backend reads windows through the window service's read
// functions, never its window objects.
#include "user/window_object.h"
