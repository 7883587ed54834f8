// Dialog windows made from compiled templates.
#pragma once

#include "rc/resources.h"
#include "windows.h"

namespace vorn::user {

// Makes the dialog window and its controls, sized by the dialog font's base units; the
// window is not shown and no message is sent.
HWND CreateDialogWindow(const vorn::rc::DialogTemplate& tmpl, HWND hOwner);

}
