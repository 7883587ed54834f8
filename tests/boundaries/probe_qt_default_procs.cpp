// Must not build: the Qt backend tells the window service what happened through its
// events, never by calling the service's own message handling.
#include "user/default_procs.h"
