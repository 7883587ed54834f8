/*
 * Puts a dialog's push buttons, owner-drawn buttons and check boxes on screen as Qt widgets, each
 * tied to one HWND. A click is reported through ButtonClicked with that handle, and the mnemonic
 * of a push button or check box becomes such a click in ClickedByMnemonic. Painting runs the other
 * way: each paintEvent first makes sure that the window still lives, then asks it for colours or
 * has it draw the item.
 */
#include "qt_controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

#include "gdi/for_desktop.h"
#include "user/desktop_events.h"
#include "afxwin.h"
#include "qt_control_binding.h"
#include "qt_gdi.h"

namespace vorn::qt {

namespace peer = vorn::user::peer;

PushButtonWidget::PushButtonWidget(HWND hWnd, QWidget* parent)
    : QPushButton(FromLocal(peer::Text(hWnd)), parent)
    , m_hWnd(hWnd)
{
    BindToWindow(this, hWnd);
    // Qt would otherwise let a button in a QDialog become the default by itself when it takes the
    // focus; here only the constructor and ShowDefault decide that.
    setAutoDefault(false);
    setDefault(vorn::user::ButtonType(hWnd) == BS_DEFPUSHBUTTON);
    connect(this, &QPushButton::clicked, this, [hWnd] { vorn::user::events::ButtonClicked(hWnd); });
}

void PushButtonWidget::ShowDefault(QWidget* topLevel)
{
    const QList<PushButtonWidget*> buttons = topLevel->findChildren<PushButtonWidget*>(Qt::FindDirectChildrenOnly);
    auto* focused = qobject_cast<PushButtonWidget*>(QApplication::focusWidget());
    // Focus on a push button of another top-level counts as no focus here, so this dialog falls
    // back to the style.
    if (focused && !buttons.contains(focused))
        focused = nullptr;
    for (PushButtonWidget* button : buttons) {
        // With OK styled BS_DEFPUSHBUTTON and the focus on Cancel, only Cancel gets true; once the
        // focus moves to a list, OK gets it back. The live check comes first because the type is
        // read from the window.
        const bool isDefault = focused ? button == focused : vorn::user::IsLive(button->m_hWnd) && vorn::user::ButtonType(button->m_hWnd) == BS_DEFPUSHBUTTON;
        button->setDefault(isDefault);
    }
}

bool PushButtonWidget::event(QEvent* event)
{
    return ClickedByMnemonic(this, event) || QPushButton::event(event);
}

void PushButtonWidget::paintEvent(QPaintEvent* event)
{
    if (!vorn::user::IsLive(m_hWnd))
        return;
    // A push button's face and text keep the system's colours; the brush shows only
    // around the face.
    CtlColors colors = AskCtlColors(m_hWnd, CTLCOLOR_BTN);
    // The inner scope ends this painter before the base class opens its own on the same widget; Qt
    // allows one active painter per device.
    if (colors.bAnswered) {
        QPainter painter(this);
        painter.fillRect(rect(), colors.brush);
    }
    QPushButton::paintEvent(event);
}

OwnerDrawButton::OwnerDrawButton(HWND hWnd, QWidget* parent)
    : QAbstractButton(parent)
    , m_hWnd(hWnd)
{
    BindToWindow(this, hWnd);
    connect(this, &QAbstractButton::clicked, this, [hWnd] { vorn::user::events::ButtonClicked(hWnd); });
}

void OwnerDrawButton::paintEvent(QPaintEvent*)
{
    if (!vorn::user::IsLive(m_hWnd))
        return;
    QPainter painter(this);
    vorn::qt::PainterSurface surface(&painter, size());
    // The DC draws through the surface into the painter, so it must be ended while both still
    // exist.
    HDC hDC = vorn::gdi::BeginPaintDC(surface);
    UINT state = 0;
    if (isDown())
        state |= ODS_SELECTED;
    if (hasFocus())
        state |= ODS_FOCUS;
    // The flags add up: a focused button held down passes ODS_SELECTED | ODS_FOCUS. The disabled
    // flag is read from the window, not from the widget.
    if (!peer::Enabled(m_hWnd))
        state |= ODS_DISABLED;
    vorn::user::events::DrawItem(m_hWnd, hDC, state, { 0, 0, width(), height() });
    vorn::gdi::EndPaintDC(hDC);
}

void OwnerDrawButton::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    // ODS_FOCUS is part of what the parent draws, so a change of focus needs a fresh DrawItem.
    update();
}

void OwnerDrawButton::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    update();
}

void OwnerDrawButton::keyPressEvent(QKeyEvent* event)
{
    // Enter belongs to the dialog, which presses the focused button itself.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // An ignored key event goes on to the parent widget, which is how the dialog gets to see
        // it.
        event->ignore();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

CheckBoxWidget::CheckBoxWidget(HWND hWnd, QWidget* parent)
    : QCheckBox(FromLocal(peer::Text(hWnd)), parent)
    , m_hWnd(hWnd)
{
    BindToWindow(this, hWnd);
    // The window owns the check state; a click goes through it and comes back here.
    connect(this, &QCheckBox::clicked, this, [this] {
        vorn::user::events::ButtonClicked(m_hWnd);
        // The notification may have destroyed the window, so it is checked again before its state
        // is synced.
        if (vorn::user::IsLive(m_hWnd))
            vorn::user::TheDesktop().SyncCheck(m_hWnd);
    });
}

bool CheckBoxWidget::event(QEvent* event)
{
    return ClickedByMnemonic(this, event) || QCheckBox::event(event);
}

void CheckBoxWidget::paintEvent(QPaintEvent*)
{
    if (!vorn::user::IsLive(m_hWnd))
        return;
    CtlColors colors = AskCtlColors(m_hWnd, CTLCOLOR_STATIC);
    QPainter painter(this);
    if (colors.bAnswered)
        painter.fillRect(rect(), colors.brush);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The box itself keeps the system's look; the label takes the parent's colours.
    QStyleOptionButton box = option;
    // Only the copy is narrowed to the indicator; the contents and focus rectangles below are
    // still worked out from the whole control in option.
    box.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, this);
    PaintLabel(painter, style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this), colors);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = style()->subElementRect(QStyle::SE_CheckBoxFocusRect, &option, this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void CheckBoxWidget::PaintLabel(QPainter& painter, const QRect& contents, const CtlColors& colors)
{
    QFontMetrics metrics(font());
    QString label = text();
    // The cell is one text line high and centred: contents 20 high with a font height of 14 start
    // it 3 pixels down. Its width leaves out the mnemonic's ampersand, which is not drawn as a
    // character.
    QRect cell(contents.left(), contents.top() + (contents.height() - metrics.height()) / 2,
        metrics.horizontalAdvance(WithoutMnemonic(label)), metrics.height());
    QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    if (colors.bAnswered) {
        painter.fillRect(cell, colors.textBack);
        // A disabled label keeps the palette's disabled ink, though its cell is still filled with
        // the answered background.
        if (isEnabled())
            ink = colors.text;
    }
    painter.setPen(ink);
    painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, label);
}

}
