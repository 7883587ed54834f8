/*
 * Paints a dialog's group box and hands its mnemonic on to a neighbour. The widget takes neither
 * focus nor mouse input, so a shortcut on its label moves the focus to the next control that Tab
 * can reach. Each paint asks the window for its colours through AskCtlColors and falls back on the
 * palette when no brush comes back.
 */
#include "qt_controls.h"

#include <QPainter>
#include <QShortcutEvent>

#include "afxwin.h"
#include "qt_control_binding.h"

namespace vorn::qt {

namespace peer = vorn::user::peer;

GroupBoxWidget::GroupBoxWidget(HWND hWnd, QWidget* parent)
    : QGroupBox(FromLocal(peer::Text(hWnd)), parent)
    , m_hWnd(hWnd)
{
    BindToWindow(this, hWnd);
    setFocusPolicy(Qt::NoFocus);
    // Clicks inside the frame go to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool GroupBoxWidget::event(QEvent* event)
{
    // An ambiguous shortcut belongs to several widgets, so the base class keeps it and no focus
    // moves.
    if (event->type() != QEvent::Shortcut || static_cast<QShortcutEvent*>(event)->isAmbiguous())
        return QGroupBox::event(event);
    // The focus chain is the template's order, and comes round again after its last.
    for (QWidget* next = nextInFocusChain(); next && next != this; next = next->nextInFocusChain()) {
        if (next->isWindow() || !next->isVisible() || !next->isEnabled() || !(next->focusPolicy() & Qt::TabFocus))
            continue;
        next->setFocus(Qt::ShortcutFocusReason);
        break;
    }
    // The shortcut counts as handled even when no control could take the focus.
    return true;
}

void GroupBoxWidget::paintEvent(QPaintEvent*)
{
    if (!vorn::user::IsLive(m_hWnd))
        return;
    // Drawn as the classic etched frame with its label cell on the frame's top line.
    CtlColors colors = AskCtlColors(m_hWnd, CTLCOLOR_STATIC);
    QPainter painter(this);
    QFontMetrics metrics(font());
    int top = metrics.height() / 2;
    // The frame starts at half the text height, so its top line runs through the middle of the
    // label: with metrics 16 pixels high, at y = 8.
    QRect frame = rect().adjusted(0, top, -1, -1);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.adjusted(1, 1, 0, 0));
    QString label = title();
    if (label.isEmpty())
        return;
    // Measured without the mnemonic's ampersand, which is not drawn; centring leaves two of the
    // four spare pixels on each side.
    QRect cell(8, 0, metrics.horizontalAdvance(WithoutMnemonic(label)) + 4, metrics.height());
    QColor back = colors.bAnswered ? colors.textBack : palette().color(QPalette::Window);
    QColor text = colors.bAnswered ? colors.text : palette().color(QPalette::WindowText);
    // Covers the piece of frame line behind the label, so it must follow the rectangles.
    painter.fillRect(cell, back);
    painter.setPen(text);
    painter.drawText(cell, Qt::AlignCenter | Qt::TextShowMnemonic, label);
}

}
