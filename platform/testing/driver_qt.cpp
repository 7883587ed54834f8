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

#include "../gdi/for_desktop.h"
#include "../qt/qt_gdi.h"
#include "../qt/qt_hooks.h"
#include "../qt/qt_peers.h"
#include "../user/desktop.h"
#include "driver_desktop.h"

namespace vorn::testing {
namespace {

// Two steps, from the control id to its window and from there to its widget; callers must check
// the result for null.
QWidget* ControlWidget(HWND hDlg, int nID)
{
    return vorn::qt::WidgetOf(::GetDlgItem(hDlg, nID));
}

QByteArray FileUrl(const std::string& path)
{
    QByteArray bytes(path.data(), qsizetype(path.size()));
    return "file://" + bytes.toPercentEncoding("/");
}

}

void PumpFor(int ms)
{
    // A nested loop rather than a sleep, so that timers, posted events and repaints go on while
    // the test waits.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool IsInModalLoop(HWND hWnd)
{
    return vorn::qt::IsInModalLoop(hWnd);
}

void RunLater(int ms, std::function<void()> task)
{
    // With qApp as the context the task runs on the application's thread, and is dropped if the
    // application object goes first.
    QTimer::singleShot(ms, qApp, std::move(task));
}

// When it opened in front, active, so that the keys go where its focus is; a dialog that
// the window manager keeps back is taken as up after a second.
bool IsUp(HWND hDlg, DriverClock::time_point seen)
{
    QWidget* widget = vorn::qt::WidgetOf(hDlg);
    // Only a visible, unminimized window can be waiting for activation. One with no widget, hidden
    // or minimized counts as up at once, since waiting would not make it active.
    bool waitsForActivation = widget && widget->isVisible() && !widget->isMinimized() && !widget->isActiveWindow();
    return !waitsForActivation || DriverClock::now() - seen > std::chrono::seconds(1);
}

void Click(HWND hDlg, int nID)
{
    if (QWidget* widget = ControlWidget(hDlg, nID))
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void PressKey(HWND hWnd, int qtKey, int qtModifiers)
{
    QWidget* top = vorn::qt::WidgetOf(hWnd);
    if (!top)
        return;
    // The focus may be in another window of the application; the key then goes to hWnd's own top
    // widget, so that it cannot land in the wrong window.
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != top)
        target = top;
    QTest::keyClick(target, Qt::Key(qtKey), Qt::KeyboardModifiers(qtModifiers));
}

void UserSelect(HWND hList, const std::vector<int>& indexes)
{
    auto* list = qobject_cast<QListWidget*>(vorn::qt::WidgetOf(hList));
    if (!list)
        return;
    // The first click is plain and replaces the old selection; the later ones hold Ctrl and add to
    // it, so in an extended-selection list { 1, 3 } leaves just those two selected. An index with
    // no item is skipped without using up the plain click, and an empty list of indexes clicks
    // nothing.
    bool first = true;
    for (int index : indexes) {
        QListWidgetItem* item = list->item(index);
        if (!item)
            continue;
        // The item's rectangle is in viewport coordinates, so it must be scrolled into view before
        // it is measured; otherwise the click could fall outside the viewport.
        list->scrollToItem(item);
        QRect r = list->visualItemRect(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier, r.center());
        first = false;
    }
}

bool IsShown(HWND hDlg, int nID)
{
    QWidget* widget = ControlWidget(hDlg, nID);
    return ::IsWindowVisible(::GetDlgItem(hDlg, nID)) && widget && widget->isVisible();
}

std::vector<int> ShownListSelection(HWND hList)
{
    std::vector<int> selected;
    auto* list = qobject_cast<QListWidget*>(vorn::qt::WidgetOf(hList));
    // Reads the marks from the widget, not from the window's own store, so a test can compare what
    // is shown with what is stored. Without a list widget the result is empty.
    for (int i = 0; list && i < list->count(); ++i)
        if (list->item(i)->isSelected())
            selected.push_back(i);
    return selected;
}

void RequestClose(HWND hWnd)
{
    if (QWidget* top = vorn::qt::WidgetOf(hWnd))
        top->close();
}

std::vector<std::string> UseSystemMenu(HWND hWnd, const std::string& choose, int qtKey, int qtModifiers)
{
    std::vector<std::string> items;
    // The menu runs its own loop inside the key press; it is read and answered from there.
    QTimer look;
    // Polls from the timer because PressKey does not return while the menu is open. The captured
    // locals outlive the connection, as look itself is destroyed on return.
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopped at the first sight of the menu, so that its items are not gathered twice.
        look.stop();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            // A separator is listed as an empty string, which keeps the positions true, and it
            // can't be chosen. If two items share the text, the later one is taken.
            std::string text = action->isSeparator() ? std::string() : action->text().toStdString();
            if (!action->isSeparator() && !choose.empty() && text == choose)
                chosen = action;
            items.push_back(text);
        }
        // Closing the menu ends its loop, which lets the key press below return.
        if (!chosen) {
            menu->close();
            return;
        }
        menu->setActiveAction(chosen);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    look.start(1);
    PressKey(hWnd, qtKey, qtModifiers);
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
    // A point inside the window, a quarter across and halfway down: (100, 150) in a window of 400
    // by 300.
    QPointF at(top->width() / 4.0, top->height() / 2.0);
    // The enter event goes before the drop, in the order of a real drag. Both go straight to the
    // top widget, whatever child lies under the point.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(top, &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(top, &drop);
}

QImage Grab(HWND hWnd)
{
    QWidget* widget = vorn::qt::WidgetOf(hWnd);
    return widget ? widget->grab().toImage() : QImage();
}

QImage BitmapPixels(HBITMAP hBitmap)
{
    const QImage* image = vorn::qt::ImageOf(vorn::gdi::SurfaceOf(hBitmap));
    // A deep copy, so the picture a test holds does not change when the bitmap is drawn on later.
    return image ? image->copy() : QImage();
}

void InstallMessageBoxWatch()
{
    vorn::qt::SetMessageBoxHook([](QMessageBox* box, const std::string& text, const std::string& caption, UINT uType) {
        // Reported while the box is still open; accept() then closes it, so that the test does not
        // wait for a person.
        BoxOpened({ text, caption, uType });
        box->accept();
    });
}

}
