// DIALOG and DIALOGEX statements, with the resource compiler's default styles.
#pragma once

#include "rc/resources.h"
#include "expressions.h"

namespace vorn::rc::compiler {

// Reads from just behind the DIALOG / DIALOGEX keyword to the closing END.
vorn::rc::DialogTemplate ParseDialog(TokenCursor& cursor, int id);

}
