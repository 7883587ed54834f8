// What assistive technologies (a screen reader, through the desktop's accessibility bus)
// read of the layer's windows: a control is named by its caption, as the platform names a
// control by its window text; a dialog is a dialog with its caption; a static is a label
// whose text can be read, and which tells its changes as a live region does.
#pragma once

#include <QString>
#include <QWidget>

#include "qt_peers.h"

namespace vorn::qt {

// Once per application, before the first window.
void InstallAccessibility();

// A control's name: its text without the mnemonic's "&"; none while an image static's text
// only names its image ("#130").
QString AccessibleNameOf(HWND hWnd);

// After WM_SETTEXT: the control's name follows its text, and a label announces the new one.
void SyncAccessibleName(QWidget* widget, HWND hWnd);

}
