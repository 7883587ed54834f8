// Which desktop backend runs the program, chosen once at start: VORN_DESKTOP=null picks
// the null desktop and its graphics (no toolkit, no display), anything else Qt's.
#pragma once

namespace vorn::start {

enum class DesktopKind { Qt, Null };

DesktopKind ChosenDesktop();
// Makes the chosen backend the one the window and graphics services talk to.
void UseChosenDesktop();
void UseNullDesktop();

}
