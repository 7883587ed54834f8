#include "qt_toplevel.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include "../gdi/for_desktop.h"
#include "../shell/drop_delivery.h"
#include "../user/desktop.h"
#include "../user/default_procs.h"
#include "afxwin.h"
#include "qt_controls.h"
#include "qt_gdi.h"

namespace qtui {

TopLevelWidget::TopLevelWidget(HWND hWnd, QWidget* owner)
    : QWidget(owner, owner ? Qt::Dialog : Qt::Window)
    , m_hWnd(hWnd)
{
    setProperty("vornHwnd", QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(hWnd)));
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    if (owner)
        setWindowModality(Qt::ApplicationModal);
    setAcceptDrops(true);
    setFont(DialogFont(hWnd));
}

namespace {

// Alt+Space, and the desktop's keys for a context menu (Shift+F10, the Menu key): the
// window manager often takes Alt+Space for its own menu, which lacks the program's items.
bool IsSystemMenuKey(const QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<const QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Space && (modifiers & Qt::AltModifier))
        || (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)
        || (key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier);
}

}

void TopLevelWidget::childEvent(QChildEvent* event)
{
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
    QWidget::childEvent(event);
}

bool TopLevelWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        PushButtonWidget::ShowDefault(this);
    // The system menu's keys belong to the window whichever control has the focus: a list
    // box would take the space for its search, a button would press itself.
    if (!IsSystemMenuKey(event))
        return QWidget::eventFilter(watched, event);
    event->accept();
    if (event->type() == QEvent::KeyPress)
        PopupSystemMenu(m_hWnd, mapToGlobal(QPoint(0, 0)));
    return true;
}

void TopLevelWidget::paintEvent(QPaintEvent*)
{
    if (!user::IsLive(m_hWnd))
        return;
    QPainter painter(this);
    qtgdi::PainterSurface surface(&painter, size());
    HDC hDC = gdi::BeginPaintDC(surface);
    m_hWnd->paintDC = hDC;
    if (!user::Dispatch(m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hDC), 0)) {
        CtlColors colors = AskCtlColors(m_hWnd, CTLCOLOR_DLG);
        painter.fillRect(rect(), colors.bAnswered ? colors.brush : palette().window().color());
    }
    if (user::IsLive(m_hWnd))
        user::Dispatch(m_hWnd, WM_PAINT, 0, 0);
    if (user::IsLive(m_hWnd))
        m_hWnd->paintDC = nullptr;
    gdi::EndPaintDC(hDC);
}

void TopLevelWidget::closeEvent(QCloseEvent* event)
{
    // The window manager's close box and Alt+F4 ask; the program decides.
    event->ignore();
    user::Dispatch(m_hWnd, WM_CLOSE, 0, 0);
}

void TopLevelWidget::PressEnter()
{
    HWND hFocus = user::TheDesktop().FocusedWindow();
    DWORD type = user::ButtonType(hFocus);
    if (hFocus && hFocus->parent == m_hWnd && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW)) {
        user::ClickButton(hFocus);
        return;
    }
    int nDefault = IDOK;
    for (HWND child : m_hWnd->children)
        if (user::ButtonType(child) == BS_DEFPUSHBUTTON)
            nDefault = child->id;
    HWND hDefault = ::GetDlgItem(m_hWnd, nDefault);
    if (hDefault && !hDefault->enabled)
        return;
    user::Dispatch(m_hWnd, WM_COMMAND, MAKELONG(nDefault, BN_CLICKED), reinterpret_cast<LPARAM>(hDefault));
}

void TopLevelWidget::keyPressEvent(QKeyEvent* event)
{
    const bool alt = event->modifiers() & Qt::AltModifier;
    if (IsSystemMenuKey(event)) {
        PopupSystemMenu(m_hWnd, mapToGlobal(QPoint(0, 0)));
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        PressEnter();
        return;
    case Qt::Key_Escape:
        user::Dispatch(m_hWnd, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), 0);
        return;
    case Qt::Key_F4:
        if (alt) {
            user::Dispatch(m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

bool TopLevelWidget::event(QEvent* event)
{
    // Alt+Space would otherwise be taken as a mnemonic shortcut.
    if (event->type() == QEvent::ShortcutOverride && IsSystemMenuKey(event)) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void TopLevelWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // Where the desktop turns the Menu key into a menu request of its own.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        PopupSystemMenu(m_hWnd, mapToGlobal(QPoint(0, 0)));
        return;
    }
    if (childAt(event->pos()) && !childAt(event->pos())->testAttribute(Qt::WA_TransparentForMouseEvents))
        return;
    PopupSystemMenu(m_hWnd, event->globalPos());
}

void TopLevelWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && user::IsLive(m_hWnd))
        m_hWnd->minimized = isMinimized();
    QWidget::changeEvent(event);
}

bool TopLevelWidget::AcceptsFiles() const
{
    return user::IsLive(m_hWnd) && (m_hWnd->exStyle & WS_EX_ACCEPTFILES);
}

void TopLevelWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (AcceptsFiles() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TopLevelWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (AcceptsFiles() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TopLevelWidget::dropEvent(QDropEvent* event)
{
    if (!AcceptsFiles() || !event->mimeData()->hasUrls())
        return;
    std::vector<std::string> uris;
    for (const QUrl& url : event->mimeData()->urls())
        uris.push_back(url.toEncoded().toStdString());
    event->acceptProposedAction();
    shell::DeliverDroppedUris(m_hWnd, uris);
}

}
