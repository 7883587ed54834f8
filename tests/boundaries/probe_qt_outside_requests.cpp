// Must not build: the Qt backend hands requests from outside in through the main window's
// functions, never by reaching the service's own record of its boxes.
#include "user/outside_requests.h"
