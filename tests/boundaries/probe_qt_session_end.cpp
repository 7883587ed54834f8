// Must not build: the Qt backend reports the session's end through the window service's
// events, never by reaching its session state.
#include "user/session_end.h"
