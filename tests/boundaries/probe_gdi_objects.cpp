// Must not build: a backend sees the graphics service's surfaces, never its handle objects.
#include "../../platform/gdi/gdi_objects.h"
