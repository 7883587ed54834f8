// The window service's backend: peers made, synced and destroyed.
#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QScreen>

#include <map>

#include "gdi/for_desktop.h"
#include "user/desktop_events.h"
#include "afxwin.h"
#include "qt_accessible.h"
#include "qt_controls.h"
#include "qt_desktop.h"
#include "qt_fonts.h"
#include "qt_gdi.h"
#include "qt_toplevel.h"

using vorn::qt::WidgetOf;
namespace peer = vorn::user::peer;

namespace vorn::qt {
namespace {

// A class that is neither list box nor button becomes a static, and a button type not listed
// becomes a push button.
QWidget* MakeControlWidget(HWND hWnd, QWidget* parent)
{
    if (vorn::user::IsClass(hWnd, "LISTBOX"))
        return new vorn::qt::ListBoxWidget(hWnd, parent);
    if (vorn::user::IsClass(hWnd, "BUTTON")) {
        switch (vorn::user::ButtonType(hWnd)) {
        case BS_OWNERDRAW: return new vorn::qt::OwnerDrawButton(hWnd, parent);
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX: return new vorn::qt::CheckBoxWidget(hWnd, parent);
        case BS_GROUPBOX: return new vorn::qt::GroupBoxWidget(hWnd, parent);
        default: return new vorn::qt::PushButtonWidget(hWnd, parent);
        }
    }
    return new vorn::qt::StaticWidget(hWnd, parent);
}

QRect ToQRect(const RECT& r)
{
    // The right and bottom edges lie outside the rectangle, so plain differences give the size: {
    // 10, 20, 110, 45 } becomes 100 by 25 at (10, 20).
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

}

void QtDesktop::CreateTopLevel(HWND hWnd)
{
    QWidget* owner = WidgetOf(peer::Owner(hWnd));
    auto* widget = new vorn::qt::TopLevelWidget(hWnd, owner);
    widget->setWindowTitle(vorn::qt::FromLocal(peer::Text(hWnd)));
    // Only the size is taken from the window's rectangle here, and fixed so that the user cannot
    // drag it larger; SyncGeometry and CenterOnScreen set the position.
    widget->setFixedSize(ToQRect(peer::Rect(hWnd)).size());
    peer::SetPeer(hWnd, std::make_unique<vorn::qt::Peer>(widget));
}

void QtDesktop::CreateControl(HWND hWnd)
{
    QWidget* parent = WidgetOf(peer::Parent(hWnd));
    QWidget* widget = MakeControlWidget(hWnd, parent);
    // Set before the state below is applied, so that whatever those calls set off already finds
    // the window with its peer.
    peer::SetPeer(hWnd, std::make_unique<vorn::qt::Peer>(widget));
    widget->setGeometry(ToQRect(peer::Rect(hWnd)));
    widget->setEnabled(peer::Enabled(hWnd));
    // Qt leaves a child hidden when it is added to a parent already on screen, so it has to be
    // shown explicitly; an explicit hide also lasts when the parent is shown later.
    widget->setVisible(peer::Visible(hWnd));
    // The controls inside a group box's frame are its siblings, not its children. At the bottom of
    // the stack it cannot cover them or take their clicks.
    if (vorn::user::ButtonType(hWnd) == BS_GROUPBOX)
        widget->lower();
}

void QtDesktop::Destroy(HWND hWnd)
{
    for (HWND child : peer::Children(hWnd))
        peer::SetPeer(child, nullptr);
    QWidget* widget = WidgetOf(hWnd);
    if (!widget)
        return;
    peer::SetPeer(hWnd, nullptr);
    // The widgets outlive their windows until the loop deletes them: cut them off now.
    QList<QWidget*> widgets = widget->findChildren<QWidget*>();
    // findChildren goes down through all levels but leaves out the widget itself.
    widgets.push_back(widget);
    for (QWidget* w : widgets) {
        w->blockSignals(true);
        // Takes away the widget's link to its window, so that an event arriving before the
        // deletion does not lead back to a destroyed one; blocked signals alone would not stop
        // events.
        w->setProperty("vornHwnd", QVariant());
    }
    widget->hide();
    // Destroy may be called from a handler of this very widget, which must still exist when that
    // handler returns. Its child widgets are deleted with it.
    widget->deleteLater();
}

// The kind of widget decides where the text goes. A control that is neither a Qt button nor a Qt
// group box gets only its accessible name and a repaint here.
void QtDesktop::SyncText(HWND hWnd)
{
    QWidget* widget = WidgetOf(hWnd);
    if (!widget)
        return;
    QString text = vorn::qt::FromLocal(peer::Text(hWnd));
    if (!peer::Parent(hWnd))
        widget->setWindowTitle(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        group->setTitle(text);
    // A top-level window needs no accessible name: DialogAccessible reads the window title, which
    // is set above.
    if (peer::Parent(hWnd))
        vorn::qt::SyncAccessibleName(widget, hWnd);
    widget->update();
}

void QtDesktop::SyncEnabled(HWND hWnd)
{
    // Owner-drawn buttons read the window's state when they paint; Qt's own state keeps
    // disabled controls out of the mouse's and Tab's way.
    if (QWidget* widget = WidgetOf(hWnd)) {
        widget->setEnabled(peer::Enabled(hWnd));
        widget->update();
    }
}

void QtDesktop::SyncGeometry(HWND hWnd)
{
    QWidget* widget = WidgetOf(hWnd);
    if (!widget)
        return;
    QRect r = ToQRect(peer::Rect(hWnd));
    if (peer::Parent(hWnd)) {
        widget->setGeometry(r);
    } else {
        // The minimum and maximum sizes are both pinned, so a plain resize would be held to the
        // old size; setFixedSize moves the limits along.
        widget->setFixedSize(r.size());
        widget->move(r.topLeft());
    }
}

void QtDesktop::SyncImage(HWND hWnd)
{
    // The cast gives null for a window without a widget as well as for another kind of control, so
    // both are passed over. The other syncs that cast rely on the same.
    if (auto* widget = qobject_cast<vorn::qt::StaticWidget*>(WidgetOf(hWnd))) {
        widget->FitToImage();
        // A new frame is shown at once, as a static repaints on STM_SETIMAGE; the same
        // pixels again (a banner with no title swinging in it) are not painted twice.
        if (widget->HasNewPixels())
            widget->repaint();
    }
}

void QtDesktop::SyncCheck(HWND hWnd)
{
    if (auto* box = qobject_cast<QCheckBox*>(WidgetOf(hWnd))) {
        // setChecked would emit toggled, and a change made by the program would look like the
        // user's click.
        QSignalBlocker blocker(box);
        // Any state other than BST_CHECKED, an indeterminate one too, shows as unchecked.
        box->setChecked(peer::Check(hWnd) == BST_CHECKED);
    }
}

void QtDesktop::SyncIcons(HWND hWnd)
{
    QWidget* widget = WidgetOf(hWnd);
    if (!widget)
        return;
    // Every size of both icons, once each: the window manager picks what it shows.
    std::map<std::pair<int, int>, QImage> sizes;
    // emplace keeps the first image of a size, and the big icon comes first: if both icons hold a
    // 16 by 16 image, the big icon's is used.
    for (HICON hIcon : { peer::BigIcon(hWnd), peer::SmallIcon(hWnd) })
        for (const QImage& image : vorn::qt::IconSizesOf(vorn::gdi::SurfaceOfIcon(hIcon)))
            sizes.emplace(std::make_pair(image.width(), image.height()), image);
    QIcon icon;
    for (const auto& [size, image] : sizes)
        icon.addPixmap(QPixmap::fromImage(image));
    // With no images at all the icon is null, and the window then has none of its own.
    widget->setWindowIcon(icon);
}

void QtDesktop::SyncListInserted(HWND hWnd, int nIndex)
{
    if (auto* list = qobject_cast<vorn::qt::ListBoxWidget*>(WidgetOf(hWnd))) {
        // Inserting can change the list's current item, which must not pass for a choice of the
        // user's. Only the list's own signals are held back; its model still tells the view, so
        // the display follows.
        QSignalBlocker blocker(list);
        // The text is read back from the window's items, so the new item must already be there at
        // nIndex when this is called.
        list->insertItem(nIndex, vorn::qt::FromLocal(peer::ListItems(hWnd)[size_t(nIndex)]));
    }
}

void QtDesktop::SyncListDeleted(HWND hWnd, int nIndex)
{
    if (auto* list = qobject_cast<vorn::qt::ListBoxWidget*>(WidgetOf(hWnd))) {
        QSignalBlocker blocker(list);
        // takeItem hands the item over to the caller, who must delete it; for a row out of range
        // it gives null, and the delete does nothing.
        delete list->takeItem(nIndex);
    }
}

void QtDesktop::SyncListReset(HWND hWnd)
{
    if (auto* list = qobject_cast<vorn::qt::ListBoxWidget*>(WidgetOf(hWnd))) {
        QSignalBlocker blocker(list);
        list->clear();
    }
}

void QtDesktop::SyncListSelection(HWND hWnd, int nIndex)
{
    if (auto* list = qobject_cast<vorn::qt::ListBoxWidget*>(WidgetOf(hWnd)))
        list->SyncSelection(nIndex);
}

void QtDesktop::Repaint(HWND hWnd)
{
    // Only schedules a paint, so several calls before the loop runs again come out as one.
    if (QWidget* widget = WidgetOf(hWnd))
        widget->update();
}

void QtDesktop::SetFocusTo(HWND hWnd)
{
    // In a window that is not active, Qt remembers the widget and gives it the focus once the
    // window is activated.
    if (QWidget* widget = WidgetOf(hWnd))
        widget->setFocus(Qt::OtherFocusReason);
}

HWND QtDesktop::FocusedWindow()
{
    return vorn::qt::WindowOfWidget(QApplication::focusWidget());
}

// The 52 letters' width over 26 is twice the average, which is then halved with rounding: 338
// gives 13, then 7. IpaBaseUnits comes last so that it can replace the measured values.
void QtDesktop::DialogBaseUnits(const std::string& face, int nPointSize, int* pcx, int* pcy, int* pPixelHeight)
{
    int pixels = vorn::qt::PixelHeight(nPointSize * 10, vorn::qt::ScreenDpi());
    QFontMetrics metrics(vorn::qt::FontForFace(face, pixels));
    // The average width of the Latin letters, rounded, as dialogs measure it.
    int width = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    *pcx = (width / 26 + 1) / 2;
    *pcy = metrics.height();
    *pPixelHeight = pixels;
    // Another Japanese face in the IPA face's place keeps the window's size and layout.
    vorn::qt::IpaBaseUnits(face, pixels, pcx, pcy);
}

int QtDesktop::ScreenMetric(int nIndex)
{
    // Without a screen the screen's size reads as 0, while the icon sizes are fixed and do not
    // depend on it.
    QScreen* screen = QGuiApplication::primaryScreen();
    switch (nIndex) {
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXSCREEN: return screen ? screen->geometry().width() : 0;
    case SM_CYSCREEN: return screen ? screen->geometry().height() : 0;
    default: return 0;
    }
}

void QtDesktop::CenterOnScreen(HWND hWnd)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The available area leaves out panels and need not start at 0: in 1920 by 1040 at (0, 40), a
    // 400 by 300 window goes to (760, 410).
    QRect area = screen->availableGeometry();
    const RECT& r = peer::Rect(hWnd);
    int w = r.right - r.left, h = r.bottom - r.top;
    int x = area.x() + (area.width() - w) / 2, y = area.y() + (area.height() - h) / 2;
    // The window service learns the new place before the widget moves, and also when there is no
    // widget.
    vorn::user::events::Placed(hWnd, { x, y, x + w, y + h });
    if (QWidget* widget = WidgetOf(hWnd))
        widget->move(x, y);
}

}
