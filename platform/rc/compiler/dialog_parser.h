// DIALOG and DIALOGEX statements, with the resource compiler's default styles.
#pragma once

#include "../resources.h"
#include "expressions.h"

namespace rcc {

// Reads from just behind the DIALOG / DIALOGEX keyword to the closing END.
rc::DialogTemplate ParseDialog(TokenCursor& cursor, int id);

}
