// Not built: what the check of includes by path must catch.
#include "../user/desktop.h"
