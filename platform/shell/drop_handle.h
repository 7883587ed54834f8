// The shell's drop handle: the list of paths behind an HDROP.
#pragma once

#include <string>
#include <vector>

#include "windows.h"

namespace vorn::shell {

HDROP NewDropHandle(std::vector<std::string> paths);
// False once DragFinish has freed the handle.
bool IsLiveDropHandle(HDROP hDrop);

}
