// The frame that a top-level window's styles ask for, told to the X11 window manager.
#pragma once

#include <QWidget>

namespace vorn::qt {

// Writes the Motif hints of the styles' frame: a caption is a title bar that moves the
// window (and lets the program minimise it), the system menu gives the menu button and the
// close box, a minimise or maximise box and a sizing border only where their styles are
// set. Qt's own hints always offer resizing; these replace them, before the window is first
// mapped. Does nothing off X11.
void TellFrameStyles(QWidget* topLevel, unsigned long style);

}
