// What every control's widget shares: its tie to its window, the colours its parent
// answers with, and a mnemonic that clicks at once.
#pragma once

#include <QAbstractButton>

#include "qt_peers.h"

namespace vorn::qt {

void BindToWindow(QWidget* widget, HWND hWnd);
void ApplyTextColors(QWidget* widget, const CtlColors& colors);
bool ClickedByMnemonic(QAbstractButton* button, QEvent* event);

}
