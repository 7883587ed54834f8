// Must not build: a backend sees the graphics service's surfaces, never its handle objects.
#include "gdi/gdi_objects.h"
