// Must not build: the services' contracts, reached by name inside the layer, are not the
// system's to include.
#include "user/desktop.h"
