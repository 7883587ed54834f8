// Brings the program's main window back to the user: out of the taskbar and to the front.
#pragma once

namespace vorn::qt {

void RaiseMainWindow();

}
