// The driver on the Qt desktop: a person's mouse and keys through QTest, Qt's own loop.
#include <QApplication>
#include <QEventLoop>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "gdi/for_desktop.h"
#include "qt/qt_fonts.h"
#include "qt/qt_gdi.h"
#include "qt/qt_hooks.h"
#include "qt/qt_peers.h"
#include "user/desktop.h"
#include "driver_desktop.h"

namespace vorn::testing {
namespace {

// Null when the control is missing or has no widget; Click and IsShown test for that.
QWidget* ControlWidget(HWND hDlg, int nID)
{
    return vorn::qt::WidgetOf(::GetDlgItem(hDlg, nID));
}

Qt::Key QtKey(Key key)
{
    // Relies on the letters standing in a row in both enums: Key::C is 2 after Key::A and becomes
    // Key_A + 2, Key_C.
    if (key >= Key::A && key <= Key::Z)
        return Qt::Key(Qt::Key_A + (int(key) - int(Key::A)));
    switch (key) {
    case Key::Return: return Qt::Key_Return;
    case Key::Enter: return Qt::Key_Enter;
    case Key::Escape: return Qt::Key_Escape;
    case Key::Space: return Qt::Key_Space;
    case Key::Tab: return Qt::Key_Tab;
    case Key::Backtab: return Qt::Key_Backtab;
    case Key::Up: return Qt::Key_Up;
    case Key::Down: return Qt::Key_Down;
    case Key::Home: return Qt::Key_Home;
    case Key::End: return Qt::Key_End;
    case Key::F4: return Qt::Key_F4;
    case Key::F10: return Qt::Key_F10;
    case Key::Menu: return Qt::Key_Menu;
    case Key::MediaPlay: return Qt::Key_MediaPlay;
    case Key::MediaPlayPause: return Qt::Key_MediaTogglePlayPause;
    case Key::MediaPause: return Qt::Key_MediaPause;
    case Key::MediaStop: return Qt::Key_MediaStop;
    case Key::MediaNext: return Qt::Key_MediaNext;
    case Key::MediaPrevious: return Qt::Key_MediaPrevious;
    // A key added to the enum without a case above would be sent as Key_unknown.
    default: return Qt::Key_unknown;
    }
}

Qt::KeyboardModifiers QtModifiers(int modifiers)
{
    Qt::KeyboardModifiers qt;
    qt.setFlag(Qt::ShiftModifier, modifiers & kShift);
    qt.setFlag(Qt::ControlModifier, modifiers & kControl);
    qt.setFlag(Qt::AltModifier, modifiers & kAlt);
    return qt;
}

Image ImageOf(const QImage& image)
{
    if (image.isNull())
        return {};
    // One common format, with the alpha byte at 0xFF, lets Image's == compare pictures that came
    // from different sources.
    QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<uint32_t> pixels;
    pixels.reserve(size_t(rgb.width()) * size_t(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y) {
        // Each row's start is asked for separately, so the copy does not depend on how the rows
        // are spaced in memory.
        const auto* line = reinterpret_cast<const uint32_t*>(rgb.constScanLine(y));
        pixels.insert(pixels.end(), line, line + rgb.width());
    }
    return { rgb.width(), rgb.height(), std::move(pixels) };
}

QByteArray FileUrl(const std::string& path)
{
    QByteArray bytes(path.data(), qsizetype(path.size()));
    return "file://" + bytes.toPercentEncoding("/");
}

}

void PumpFor(int ms)
{
    QEventLoop loop;
    // The quit comes from a timer inside the loop, so even 0 ms enters it; a quit called before
    // exec would have no effect.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool IsInModalLoop(HWND hWnd)
{
    return vorn::qt::IsInModalLoop(hWnd);
}

void RunLater(int ms, std::function<void()> task)
{
    // With qApp as its context the task runs on the application's thread, and is dropped if the
    // application goes first.
    QTimer::singleShot(ms, qApp, std::move(task));
}

// When it opened in front, active, so that the keys go where its focus is; a dialog that
// the window manager keeps back is taken as up after a second.
bool IsUp(HWND hDlg, DriverClock::time_point seen)
{
    QWidget* widget = vorn::qt::WidgetOf(hDlg);
    // Only a visible, unminimized window can be waiting for activation; a hidden one, or a handle
    // without a widget, counts as up at once. An inactive dialog seen 400 ms ago is not up yet,
    // and after more than 1000 ms it is.
    bool waitsForActivation = widget && widget->isVisible() && !widget->isMinimized() && !widget->isActiveWindow();
    return !waitsForActivation || DriverClock::now() - seen > std::chrono::seconds(1);
}

void Click(HWND hDlg, int nID)
{
    if (QWidget* widget = ControlWidget(hDlg, nID))
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void PressKey(HWND hWnd, Key key, int modifiers)
{
    QWidget* top = vorn::qt::WidgetOf(hWnd);
    if (!top)
        return;
    QWidget* target = QApplication::focusWidget();
    // The focus widget belongs to the whole application; when it lies in another window, the key
    // goes to hWnd's own widget instead.
    if (!target || target->window() != top)
        target = top;
    QTest::keyClick(target, QtKey(key), QtModifiers(modifiers));
}

void UserSelect(HWND hList, const std::vector<int>& indexes)
{
    auto* list = qobject_cast<QListWidget*>(vorn::qt::WidgetOf(hList));
    if (!list)
        return;
    // A plain click drops the earlier selection and Ctrl+click adds to it. The flag changes only
    // after a real click: for indexes 9, 1, 2 in a list of three, 9 is skipped, 1 gets the plain
    // click and 2 the Ctrl one.
    bool first = true;
    for (int index : indexes) {
        QListWidgetItem* item = list->item(index);
        if (!item)
            continue;
        // Scrolled into view first, as a click outside the visible part would miss the item; the
        // rectangle is in the viewport's coordinates, hence the click there.
        list->scrollToItem(item);
        QRect r = list->visualItemRect(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier, r.center());
        first = false;
    }
}

bool IsShown(HWND hDlg, int nID)
{
    QWidget* widget = ControlWidget(hDlg, nID);
    // The window service and the real widget must agree; a control that only one of them shows
    // counts as hidden.
    return ::IsWindowVisible(::GetDlgItem(hDlg, nID)) && widget && widget->isVisible();
}

std::vector<int> ShownListSelection(HWND hList)
{
    std::vector<int> selected;
    auto* list = qobject_cast<QListWidget*>(vorn::qt::WidgetOf(hList));
    // A handle that is not a list widget ends the loop at once and gives no selection.
    for (int i = 0; list && i < list->count(); ++i)
        if (list->item(i)->isSelected())
            selected.push_back(i);
    return selected;
}

void RequestClose(HWND hWnd)
{
    // close() sends the widget a close event, which the window may refuse, so it can still be open
    // afterwards.
    if (QWidget* top = vorn::qt::WidgetOf(hWnd))
        top->close();
}

std::vector<std::string> UseSystemMenu(HWND hWnd, const std::string& choose, Key key, int modifiers)
{
    std::vector<std::string> items;
    // The menu runs its own loop inside the key press; it is read and answered from there.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // No popup yet: the timer goes on and looks again a millisecond later.
        if (!menu)
            return;
        // Stopped before the menu is read, so its items are collected once even if the key below
        // runs events.
        look.stop();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            std::string text = action->isSeparator() ? std::string() : action->text().toStdString();
            // Text is compared as the action holds it, any ampersand included. A separator is
            // listed as an empty string but cannot be chosen, and an empty choose matches nothing,
            // so the menu is closed.
            if (!action->isSeparator() && !choose.empty() && text == choose)
                chosen = action;
            items.push_back(text);
        }
        if (!chosen) {
            menu->close();
            return;
        }
        // Return triggers the active item, so the item must be made active first.
        menu->setActiveAction(chosen);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // Started before the key, because PressKey does not return while the menu is open. If no menu
    // opens, the timer ends with this function and items stays empty.
    look.start(1);
    PressKey(hWnd, key, modifiers);
    return items;
}

void DropFiles(HWND hWnd, const std::vector<std::string>& paths)
{
    QWidget* top = vorn::qt::WidgetOf(hWnd);
    if (!top)
        return;
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls.push_back(QUrl::fromEncoded(FileUrl(path)));
    QMimeData mime;
    mime.setUrls(urls);
    // A quarter across and halfway down: (100, 100) in a window of 400 by 200.
    QPointF at(top->width() / 4.0, top->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The enter comes before the drop, as in a real drag. Both are handled before sendEvent
    // returns, so the mime data may live on the stack.
    QApplication::sendEvent(top, &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(top, &drop);
}

int ScreenDpi()
{
    return vorn::qt::ScreenDpi();
}

Image Grab(HWND hWnd)
{
    QWidget* widget = vorn::qt::WidgetOf(hWnd);
    return widget ? ImageOf(widget->grab().toImage()) : Image();
}

Image BitmapPixels(HBITMAP hBitmap)
{
    // A bitmap without a Qt image behind it gives a null Image.
    const QImage* image = vorn::qt::ImageOf(vorn::gdi::SurfaceOf(hBitmap));
    return image ? ImageOf(*image) : Image();
}

void InstallMessageBoxWatch()
{
    vorn::qt::SetMessageBoxHook([](QMessageBox* box, const std::string& text, const std::string& caption, UINT uType) {
        BoxOpened({ text, caption, uType });
        // Accepted only after the callback has run, so the test meets the box while it is open;
        // without this the box would wait for a person.
        box->accept();
    });
}

}
