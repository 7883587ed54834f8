/*
 * Shows a dialog's list boxes, buttons, check boxes, group boxes and statics as Qt widgets, each
 * bound to one HWND. The window holds the real state: the widgets read text, styles, marks and
 * images from it, and report clicks and selection changes back through the events functions.
 * Colours are asked for again at each paint, so an answer that changes shows at the next repaint.
 * Since a notification can destroy the window, the paintEvent methods check that it is live before
 * they read from it.
 */
#include "qt_controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcutEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

#include "gdi/for_desktop.h"
#include "user/desktop_events.h"
#include "afxwin.h"
#include "qt_accessible.h"
#include "qt_gdi.h"

namespace vorn::qt {
namespace {

namespace peer = vorn::user::peer;

// Ties a widget to its window: the handle is kept as a property, and font, focus policy and
// accessible name are taken from the window once, at construction. Constructors that want another
// focus policy must set it after this call.
void Bind(QWidget* widget, HWND hWnd)
{
    widget->setProperty("vornHwnd", QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(hWnd)));
    widget->setFont(DialogFont(hWnd));
    // Without WS_TABSTOP the control still takes the focus from a click, but Tab passes it by.
    widget->setFocusPolicy((peer::Style(hWnd) & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    widget->setAccessibleName(AccessibleNameOf(hWnd));
}

void ApplyTextColors(QWidget* widget, const CtlColors& colors)
{
    // With no answer the palette stays as it is, including colours set by an earlier answer.
    if (!colors.bAnswered)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colors.text);
    palette.setColor(QPalette::Text, colors.text);
    palette.setColor(QPalette::ButtonText, colors.text);
    palette.setColor(QPalette::Window, colors.brush);
    palette.setColor(QPalette::Base, colors.brush);
    palette.setColor(QPalette::Button, colors.brush);
    // The list box calls this while it handles a paint, and setting a palette schedules another
    // one; the comparison keeps an unchanged answer from repainting without end.
    if (palette != widget->palette())
        widget->setPalette(palette);
}

// Qt's mnemonic presses the button and lets go 100 ms later, so a key typed right after
// it (Enter on OK) was handled before the click. A dialog's mnemonic clicks at once.
bool ClickedByMnemonic(QAbstractButton* button, QEvent* event)
{
    // An ambiguous shortcut, one shared by several controls, is left to Qt, as is the mnemonic of
    // a disabled button.
    if (event->type() != QEvent::Shortcut || static_cast<QShortcutEvent*>(event)->isAmbiguous() || !button->isEnabled())
        return false;
    // The focus moves before the click, so the click's handler already finds it on this button.
    button->setFocus(Qt::ShortcutFocusReason);
    button->click();
    // The click may have run any handler, so the button is not touched after it. True also stops
    // the callers from passing the event on to Qt's delayed press.
    return true;
}

}

ListBoxWidget::ListBoxWidget(HWND hWnd, QWidget* parent)
    : QListWidget(parent)
    , m_hWnd(hWnd)
{
    Bind(this, hWnd);
    // Mouse events of a list arrive at its viewport, a widget of its own, so that carries the
    // handle too.
    viewport()->setProperty("vornHwnd", property("vornHwnd"));
    setSelectionMode((peer::Style(hWnd) & LBS_EXTENDEDSEL) ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the view measure one row and use its size for all, which holds only while every item
    // has the same height.
    setUniformItemSizes(true);
    // A modal frame is a raised edge two pixels wide, not the style's one-pixel line.
    if (peer::ExStyle(hWnd) & WS_EX_DLGMODALFRAME)
        setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    connect(this, &QListWidget::itemSelectionChanged, this, &ListBoxWidget::OnUserSelectionChanged);
}

void ListBoxWidget::OnUserSelectionChanged()
{
    // One entry per row, in row order: four items with the second and fourth selected give 0, 1,
    // 0, 1. The whole selection is sent each time, not just the change.
    std::vector<char> selected(size_t(count()), 0);
    for (int i = 0; i < count(); ++i)
        selected[size_t(i)] = item(i)->isSelected() ? 1 : 0;
    vorn::user::events::ListSelectionChanged(m_hWnd, selected);
}

// Each change of Qt's selection costs in proportion to the selection, so only the items
// whose mark differs are touched: a restore that marks 200 items one by one stays quick.
void ListBoxWidget::SyncSelection(int nIndex)
{
    // Without the blocker each setSelected below would call OnUserSelectionChanged, and a
    // half-copied selection would go back to the window as if a person had made it.
    QSignalBlocker blocker(this);
    // A negative index means every row: with five items -1 gives 0 to 4, while 3 gives 3 to 3. The
    // loop also stops at the end of the shorter side, the rows or the marks, so a list that is
    // still being filled is not read past its end.
    int first = nIndex < 0 ? 0 : nIndex;
    int last = nIndex < 0 ? count() - 1 : nIndex;
    const std::vector<char>& marks = peer::ListMarks(m_hWnd);
    for (int i = first; i <= last && i < count() && size_t(i) < marks.size(); ++i) {
        bool selected = marks[size_t(i)] != 0;
        if (item(i)->isSelected() != selected)
            item(i)->setSelected(selected);
    }
    viewport()->update();
}

void ListBoxWidget::ApplyColors()
{
    CtlColors colors = AskCtlColors(m_hWnd, CTLCOLOR_LISTBOX);
    ApplyTextColors(this, colors);
    if (!colors.bAnswered)
        return;
    // The brush fills the box; each item's row is drawn on the text background colour.
    QBrush row(colors.textBack);
    // This runs during a paint, and a new background can schedule another, so only rows whose
    // brush differs are set.
    for (int i = 0; i < count(); ++i)
        if (item(i)->background() != row)
            item(i)->setBackground(row);
}

bool ListBoxWidget::viewportEvent(QEvent* event)
{
    // The colours go in before the base class paints, so this same paint already uses them.
    if (event->type() == QEvent::Paint)
        ApplyColors();
    return QListWidget::viewportEvent(event);
}

PushButtonWidget::PushButtonWidget(HWND hWnd, QWidget* parent)
    : QPushButton(FromLocal(peer::Text(hWnd)), parent)
    , m_hWnd(hWnd)
{
    Bind(this, hWnd);
    // Keeps Qt from making the button the default when it gains the focus; ShowDefault does that
    // for the whole dialog at once.
    setAutoDefault(false);
    setDefault(vorn::user::ButtonType(hWnd) == BS_DEFPUSHBUTTON);
    // The lambda holds the handle itself and reads nothing from the widget.
    connect(this, &QPushButton::clicked, this, [hWnd] { vorn::user::events::ButtonClicked(hWnd); });
}

void PushButtonWidget::ShowDefault(QWidget* topLevel)
{
    // Only buttons placed directly on the top-level take part; one nested in another widget is
    // neither found nor changed.
    const QList<PushButtonWidget*> buttons = topLevel->findChildren<PushButtonWidget*>(Qt::FindDirectChildrenOnly);
    auto* focused = qobject_cast<PushButtonWidget*>(QApplication::focusWidget());
    if (focused && !buttons.contains(focused))
        focused = nullptr;
    for (PushButtonWidget* button : buttons) {
        // The focus outranks the style. If no button here is focused, the style decides, and a
        // button whose window is gone is never the default.
        const bool isDefault = focused ? button == focused : vorn::user::IsLive(button->m_hWnd) && vorn::user::ButtonType(button->m_hWnd) == BS_DEFPUSHBUTTON;
        button->setDefault(isDefault);
    }
}

bool PushButtonWidget::event(QEvent* event)
{
    // The base class sees the event only if it was not a mnemonic that has already clicked.
    return ClickedByMnemonic(this, event) || QPushButton::event(event);
}

void PushButtonWidget::paintEvent(QPaintEvent* event)
{
    if (!vorn::user::IsLive(m_hWnd))
        return;
    // A push button's face and text keep the system's colours; the brush shows only
    // around the face.
    CtlColors colors = AskCtlColors(m_hWnd, CTLCOLOR_BTN);
    // The fill has its own scope because its painter must be finished before
    // QPushButton::paintEvent starts another on this widget.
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
    Bind(this, hWnd);
    connect(this, &QAbstractButton::clicked, this, [hWnd] { vorn::user::events::ButtonClicked(hWnd); });
}

void OwnerDrawButton::paintEvent(QPaintEvent*)
{
    if (!vorn::user::IsLive(m_hWnd))
        return;
    QPainter painter(this);
    vorn::qt::PainterSurface surface(&painter, size());
    // Begin and end must pair up within the painter's lifetime; in between, the parent draws in
    // coordinates that start at this button's top left corner.
    HDC hDC = vorn::gdi::BeginPaintDC(surface);
    UINT state = 0;
    if (isDown())
        state |= ODS_SELECTED;
    if (hasFocus())
        state |= ODS_FOCUS;
    if (!peer::Enabled(m_hWnd))
        state |= ODS_DISABLED;
    vorn::user::events::DrawItem(m_hWnd, hDC, state, { 0, 0, width(), height() });
    vorn::gdi::EndPaintDC(hDC);
}

void OwnerDrawButton::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    // The parent draws the focus mark itself, from ODS_FOCUS, so it must be asked to draw again.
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
        // Ignoring the event hands it up to the parent widget; the other keys, Space among them,
        // keep Qt's button behaviour.
        event->ignore();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

CheckBoxWidget::CheckBoxWidget(HWND hWnd, QWidget* parent)
    : QCheckBox(FromLocal(peer::Text(hWnd)), parent)
    , m_hWnd(hWnd)
{
    Bind(this, hWnd);
    // The window owns the check state; a click goes through it and comes back here.
    connect(this, &QCheckBox::clicked, this, [this] {
        // The window hears of the click first. Its handler may destroy the window, hence the live
        // check before the sync.
        vorn::user::events::ButtonClicked(m_hWnd);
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
    // The box gets a copy of the option, since the label and focus rectangles below need the
    // option's full rectangle.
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
    // Fits the text closely, so the answered text background covers the label and not the whole
    // row. In contents 24 high, a font height of 16 puts the cell 4 pixels down.
    QRect cell(contents.left(), contents.top() + (contents.height() - metrics.height()) / 2,
        metrics.horizontalAdvance(WithoutMnemonic(label)), metrics.height());
    QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    if (colors.bAnswered) {
        painter.fillRect(cell, colors.textBack);
        if (isEnabled())
            ink = colors.text;
    }
    painter.setPen(ink);
    painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, label);
}

GroupBoxWidget::GroupBoxWidget(HWND hWnd, QWidget* parent)
    : QGroupBox(FromLocal(peer::Text(hWnd)), parent)
    , m_hWnd(hWnd)
{
    Bind(this, hWnd);
    // Replaces the policy that Bind has just set from the style, so it has to come after it: a
    // group box never holds the focus.
    setFocusPolicy(Qt::NoFocus);
    // Clicks pass through to whatever lies under the box, so it cannot block the controls it
    // frames.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool GroupBoxWidget::event(QEvent* event)
{
    if (event->type() != QEvent::Shortcut || static_cast<QShortcutEvent*>(event)->isAmbiguous())
        return QGroupBox::event(event);
    // The focus chain is the template's order, and comes round again after its last.
    for (QWidget* next = nextInFocusChain(); next && next != this; next = next->nextInFocusChain()) {
        // Passes over other windows and whatever is hidden, disabled or not reached by Tab. A
        // control without WS_TABSTOP has ClickFocus (2), which shares no bit with TabFocus (1), so
        // it is skipped; StrongFocus (11) contains that bit.
        if (next->isWindow() || !next->isVisible() || !next->isEnabled() || !(next->focusPolicy() & Qt::TabFocus))
            continue;
        next->setFocus(Qt::ShortcutFocusReason);
        break;
    }
    // The mnemonic counts as handled even if the whole chain held no control to focus.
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
    // Puts the frame's top line halfway down the label: with a font height of 16 it runs at y = 8.
    int top = metrics.height() / 2;
    QRect frame = rect().adjusted(0, top, -1, -1);
    painter.setPen(palette().color(QPalette::Mid));
    // Two outlines one pixel apart make the etched look. drawRect covers one pixel more than the
    // rectangle's size, hence the shrinking: in a box of 100 by 50 with top 8, the dark outline
    // spans x 0 to 98 and y 8 to 48, the light one x 1 to 99 and y 9 to 49.
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.adjusted(1, 1, 0, 0));
    QString label = title();
    if (label.isEmpty())
        return;
    // The label starts 8 pixels in, and the 4 extra pixels leave 2 on each side of the centred
    // text: a label 40 wide gets a cell 44 wide.
    QRect cell(8, 0, metrics.horizontalAdvance(WithoutMnemonic(label)) + 4, metrics.height());
    QColor back = colors.bAnswered ? colors.textBack : palette().color(QPalette::Window);
    QColor text = colors.bAnswered ? colors.text : palette().color(QPalette::WindowText);
    // The fill wipes out the piece of frame behind the label, so it must follow the outlines and
    // precede the text.
    painter.fillRect(cell, back);
    painter.setPen(text);
    painter.drawText(cell, Qt::AlignCenter | Qt::TextShowMnemonic, label);
}

StaticWidget::StaticWidget(HWND hWnd, QWidget* parent)
    : QWidget(parent)
    , m_hWnd(hWnd)
{
    Bind(this, hWnd);
    setFocusPolicy(Qt::NoFocus);
}

void StaticWidget::FitToImage()
{
    // An image static takes its image's size, and a sunken edge around it.
    DWORD type = peer::Style(m_hWnd) & SS_TYPEMASK;
    // Text statics, and image statics with no image yet, end up with null here and keep the size
    // they have.
    const QImage* image = type == SS_BITMAP ? vorn::qt::ImageOf(vorn::gdi::SurfaceOf(peer::Image(m_hWnd)))
        : type == SS_ICON                   ? vorn::qt::ImageOf(vorn::gdi::SurfaceOfIcon(peer::Icon(m_hWnd)))
                                            : nullptr;
    if (!image)
        return;
    int edge = (peer::Style(m_hWnd) & SS_SUNKEN) ? 1 : 0;
    RECT r = peer::Rect(m_hWnd);
    // The size is in device-independent pixels: an image 300 pixels wide with a ratio of 1.5
    // counts as 200, and a sunken edge on both sides makes 202.
    r.right = r.left + int(image->deviceIndependentSize().width()) + 2 * edge;
    r.bottom = r.top + int(image->deviceIndependentSize().height()) + 2 * edge;
    // The window learns its new rectangle whether or not the widget has to move, so both agree
    // afterwards.
    vorn::user::events::Placed(m_hWnd, r);
    QRect fitted(r.left, r.top, r.right - r.left, r.bottom - r.top);
    // The banner hands over a frame ten times a second, always of the same size.
    if (geometry() != fitted || !testAttribute(Qt::WA_Resized))
        setGeometry(fitted);
}

bool StaticWidget::HasNewPixels() const
{
    if ((peer::Style(m_hWnd) & SS_TYPEMASK) != SS_BITMAP)
        return true;
    // A stamp of 0 always counts as new, so the initial 0 in m_paintedStamp cannot pass for a
    // finished paint. After a paint at stamp 7 this returns false until the bitmap's stamp is no
    // longer 7.
    uint64_t stamp = vorn::gdi::PixelStampOf(peer::Image(m_hWnd));
    return stamp == 0 || stamp != m_paintedStamp;
}

// Drawn last, over the image, and as bands one pixel wide rather than lines: at a
// fractional scale (1.5) the image's scaled edge rows covered the top and left lines.
void StaticWidget::PaintSunkenEdge(QPainter& painter)
{
    const QColor dark = palette().color(QPalette::Dark), light = palette().color(QPalette::Light);
    painter.fillRect(QRectF(0, 0, width(), 1), dark);
    painter.fillRect(QRectF(0, 0, 1, height()), dark);
    // The light bands come after the dark ones and so own the two corners they share, bottom left
    // and top right.
    painter.fillRect(QRectF(0, height() - 1, width(), 1), light);
    painter.fillRect(QRectF(width() - 1, 0, 1, height()), light);
}

void StaticWidget::paintEvent(QPaintEvent*)
{
    if (!vorn::user::IsLive(m_hWnd))
        return;
    QPainter painter(this);
    DWORD type = peer::Style(m_hWnd) & SS_TYPEMASK;
    int edge = (peer::Style(m_hWnd) & SS_SUNKEN) ? 1 : 0;
    if (type == SS_BITMAP) {
        if (const QImage* image = vorn::qt::ImageOf(vorn::gdi::SurfaceOf(peer::Image(m_hWnd)))) {
            // The image starts inside the sunken edge, matching the room FitToImage adds on each
            // side.
            painter.drawImage(edge, edge, *image);
            // Noted only when an image was really drawn; otherwise HasNewPixels would hold back
            // pixels that never reached the screen.
            m_paintedStamp = vorn::gdi::PixelStampOf(peer::Image(m_hWnd));
        }
        if (edge)
            PaintSunkenEdge(painter);
        return;
    }
    if (type == SS_ICON) {
        // The brush goes down first, so it shows through wherever the icon is transparent.
        CtlColors colors = AskCtlColors(m_hWnd, CTLCOLOR_STATIC);
        if (colors.bAnswered)
            painter.fillRect(rect(), colors.brush);
        if (const QImage* image = vorn::qt::ImageOf(vorn::gdi::SurfaceOfIcon(peer::Icon(m_hWnd))))
            painter.drawImage(0, 0, *image);
        if (edge)
            PaintSunkenEdge(painter);
        return;
    }
    PaintText(painter);
    if (edge)
        PaintSunkenEdge(painter);
}

void StaticWidget::PaintText(QPainter& painter)
{
    CtlColors colors = AskCtlColors(m_hWnd, CTLCOLOR_STATIC);
    if (colors.bAnswered)
        painter.fillRect(rect(), colors.brush);
    QFontMetrics metrics(font());
    QString text = FromLocal(peer::Text(m_hWnd));
    int y = 0;
    // Each line gets its own cell, with no wrapping. At a font height of 16, three lines start at
    // y 0, 16 and 32; an empty line has a cell of no width but still takes its height.
    for (const QString& line : text.split('\n')) {
        QString shown = WithoutMnemonic(line);
        QRect cell(0, y, metrics.horizontalAdvance(shown), metrics.height());
        if (colors.bAnswered)
            painter.fillRect(cell, colors.textBack);
        painter.setPen(colors.bAnswered ? colors.text : palette().color(QPalette::WindowText));
        // Drawing at a point places the baseline there, so the ascent is added to keep the text
        // within its cell.
        painter.drawText(cell.topLeft() + QPoint(0, metrics.ascent()), shown);
        y += metrics.height();
    }
}

}
