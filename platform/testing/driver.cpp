#include "driver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <memory>

#include "../gdi/for_desktop.h"
#include "../qt/qt_gdi.h"
#include "../qt/qt_hooks.h"
#include "../qt/qt_peers.h"
#include "../user/desktop.h"

namespace vt {
namespace {

std::vector<MessageBoxRecord> g_boxes;
std::function<void(const MessageBoxRecord&)> g_onBox;

QWidget* ControlWidget(HWND hDlg, int nID)
{
    return qtui::WidgetOf(::GetDlgItem(hDlg, nID));
}

void PumpOnce(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QByteArray FileUrl(const std::string& path)
{
    QByteArray bytes(path.data(), qsizetype(path.size()));
    return "file://" + bytes.toPercentEncoding("/");
}

}

void PumpFor(int ms)
{
    PumpOnce(ms);
}

bool PumpUntil(const std::function<bool()>& cond, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!cond()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        PumpOnce(2);
    }
    return true;
}

namespace {

// Up as a person meets it: in its loop and, when it opened in front, active, so that the
// keys go where its focus is.
bool IsUp(HWND hDlg, const QElapsedTimer& clock)
{
    if (!hDlg || !qtui::IsInModalLoop(hDlg))
        return false;
    QWidget* widget = qtui::WidgetOf(hDlg);
    bool waitsForActivation = widget && widget->isVisible() && !widget->isMinimized() && !widget->isActiveWindow();
    return !waitsForActivation || clock.elapsed() > 1000;
}

}

INT_PTR RunModal(CDialog& dlg, const std::function<void(HWND)>& whileOpen)
{
    bool ran = false;
    QElapsedTimer clock;
    clock.start();
    std::function<void()> attempt;
    attempt = [&] {
        HWND hDlg = dlg.m_hWnd;
        if (!IsUp(hDlg, clock)) {
            QTimer::singleShot(2, qApp, attempt);
            return;
        }
        ran = true;
        whileOpen(hDlg);
        if (user::IsLive(hDlg) && qtui::IsInModalLoop(hDlg))
            ::SendMessage(hDlg, WM_CLOSE, 0, 0);
        if (user::IsLive(hDlg) && qtui::IsInModalLoop(hDlg))
            dlg.EndDialog(IDCANCEL);
    };
    QTimer::singleShot(0, qApp, attempt);
    INT_PTR result = dlg.DoModal();
    // A dialog that never reached its loop leaves the attempt queued; drain it harmlessly.
    if (!ran)
        attempt = [] { };
    PumpOnce(0);
    return result;
}

namespace {

HWND ModalDialogOfTemplate(int nIDTemplate)
{
    for (HWND hWnd : user::TopLevelWindows())
        if (user::IsLive(hWnd) && user::IsDialog(hWnd) && user::peer::Id(hWnd) == nIDTemplate && qtui::IsInModalLoop(hWnd))
            return hWnd;
    return nullptr;
}

// Ends a dialog as a person would give up on it: the close box, then Cancel.
void CloseIfOpen(HWND hDlg)
{
    if (user::IsLive(hDlg) && qtui::IsInModalLoop(hDlg))
        ::SendMessage(hDlg, WM_CLOSE, 0, 0);
    if (user::IsLive(hDlg) && qtui::IsInModalLoop(hDlg))
        if (auto* pDlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hDlg)))
            pDlg->EndDialog(IDCANCEL);
}

}

void WhenDialogOpens(int nIDTemplate, const std::function<void(HWND)>& whileOpen, int timeoutMs)
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto seen = std::make_shared<QElapsedTimer>();  // from when the dialog was first there
    auto look = std::make_shared<std::function<void()>>();
    *look = [=] {
        HWND hDlg = ModalDialogOfTemplate(nIDTemplate);
        if (hDlg && !seen->isValid())
            seen->start();
        if (!hDlg || !IsUp(hDlg, *seen)) {
            if (hDlg || clock->elapsed() < timeoutMs)
                QTimer::singleShot(2, qApp, *look);
            else
                *look = nullptr;
            return;
        }
        *look = nullptr;  // breaks the function's hold on itself; this call runs from a copy
        whileOpen(hDlg);
        CloseIfOpen(hDlg);
    };
    QTimer::singleShot(0, qApp, *look);
}

void Click(HWND hDlg, int nID)
{
    if (QWidget* widget = ControlWidget(hDlg, nID))
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void PressKey(HWND hWnd, int qtKey, int qtModifiers)
{
    QWidget* top = qtui::WidgetOf(hWnd);
    if (!top)
        return;
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != top)
        target = top;
    QTest::keyClick(target, Qt::Key(qtKey), Qt::KeyboardModifiers(qtModifiers));
}

void UserSelect(HWND hList, const std::vector<int>& indexes)
{
    auto* list = qobject_cast<QListWidget*>(qtui::WidgetOf(hList));
    if (!list)
        return;
    bool first = true;
    for (int index : indexes) {
        QListWidgetItem* item = list->item(index);
        if (!item)
            continue;
        list->scrollToItem(item);
        QRect r = list->visualItemRect(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier, r.center());
        first = false;
    }
}

bool IsEnabled(HWND hDlg, int nID)
{
    return ::IsWindowEnabled(::GetDlgItem(hDlg, nID));
}

bool IsShown(HWND hDlg, int nID)
{
    QWidget* widget = ControlWidget(hDlg, nID);
    return ::IsWindowVisible(::GetDlgItem(hDlg, nID)) && widget && widget->isVisible();
}

RECT ControlRect(HWND hDlg, int nID)
{
    HWND hCtl = ::GetDlgItem(hDlg, nID);
    return hCtl ? user::peer::Rect(hCtl) : RECT {};
}

std::vector<std::string> ListItems(HWND hList)
{
    return user::IsLive(hList) ? user::peer::ListItems(hList) : std::vector<std::string> {};
}

std::vector<int> ListSelection(HWND hList)
{
    std::vector<int> selected;
    if (!user::IsLive(hList))
        return selected;
    const std::vector<char>& marks = user::peer::ListMarks(hList);
    for (size_t i = 0; i < marks.size(); ++i)
        if (marks[i])
            selected.push_back(int(i));
    return selected;
}

std::vector<int> ShownListSelection(HWND hList)
{
    std::vector<int> selected;
    auto* list = qobject_cast<QListWidget*>(qtui::WidgetOf(hList));
    for (int i = 0; list && i < list->count(); ++i)
        if (list->item(i)->isSelected())
            selected.push_back(i);
    return selected;
}

int FocusedControlId(HWND hDlg)
{
    HWND hFocus = ::GetFocus();
    return hFocus && user::peer::Parent(hFocus) == hDlg ? user::peer::Id(hFocus) : 0;
}

void RequestClose(HWND hWnd)
{
    if (QWidget* top = qtui::WidgetOf(hWnd))
        top->close();
}

std::vector<std::string> UseSystemMenu(HWND hWnd, const std::string& choose, int qtKey, int qtModifiers)
{
    std::vector<std::string> items;
    // The menu runs its own loop inside the key press; it is read and answered from there.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        look.stop();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            std::string text = action->isSeparator() ? std::string() : action->text().toStdString();
            if (!action->isSeparator() && !choose.empty() && text == choose)
                chosen = action;
            items.push_back(text);
        }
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
    QWidget* top = qtui::WidgetOf(hWnd);
    if (!top)
        return;
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls.push_back(QUrl::fromEncoded(FileUrl(path)));
    QMimeData mime;
    mime.setUrls(urls);
    QPointF at(top->width() / 4.0, top->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(top, &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(top, &drop);
}

QImage Grab(HWND hWnd)
{
    QWidget* widget = qtui::WidgetOf(hWnd);
    return widget ? widget->grab().toImage() : QImage();
}

QImage BitmapPixels(HBITMAP hBitmap)
{
    const QImage* image = qtgdi::ImageOf(gdi::SurfaceOf(hBitmap));
    return image ? image->copy() : QImage();
}

void OnMessageBox(const std::function<void(const MessageBoxRecord&)>& onOpen)
{
    g_onBox = onOpen;
}

const std::vector<MessageBoxRecord>& MessageBoxes()
{
    return g_boxes;
}

void ClearMessageBoxes()
{
    g_boxes.clear();
}

void InstallMessageBoxWatch()
{
    qtui::SetMessageBoxHook([](QMessageBox* box, const std::string& text, const std::string& caption, UINT uType) {
        g_boxes.push_back({ text, caption, uType });
        if (g_onBox)
            g_onBox(g_boxes.back());
        box->accept();
    });
}

}
