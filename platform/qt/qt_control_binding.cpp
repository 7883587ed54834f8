#include "qt_control_binding.h"

#include <QShortcutEvent>

#include "afxwin.h"
#include "qt_accessible.h"

namespace vorn::qt {

namespace peer = vorn::user::peer;

void BindToWindow(QWidget* widget, HWND hWnd)
{
    widget->setProperty("vornHwnd", QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(hWnd)));
    widget->setFont(DialogFont(hWnd));
    widget->setFocusPolicy((peer::Style(hWnd) & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    widget->setAccessibleName(AccessibleNameOf(hWnd));
}

void ApplyTextColors(QWidget* widget, const CtlColors& colors)
{
    if (!colors.bAnswered)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colors.text);
    palette.setColor(QPalette::Text, colors.text);
    palette.setColor(QPalette::ButtonText, colors.text);
    palette.setColor(QPalette::Window, colors.brush);
    palette.setColor(QPalette::Base, colors.brush);
    palette.setColor(QPalette::Button, colors.brush);
    if (palette != widget->palette())
        widget->setPalette(palette);
}

// Qt's mnemonic presses the button and lets go 100 ms later, so a key typed right after
// it (Enter on OK) was handled before the click. A dialog's mnemonic clicks at once.
bool ClickedByMnemonic(QAbstractButton* button, QEvent* event)
{
    if (event->type() != QEvent::Shortcut || static_cast<QShortcutEvent*>(event)->isAmbiguous() || !button->isEnabled())
        return false;
    button->setFocus(Qt::ShortcutFocusReason);
    button->click();
    return true;
}

}
