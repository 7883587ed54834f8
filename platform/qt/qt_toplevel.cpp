#include "qt_toplevel.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include "gdi/for_desktop.h"
#include "user/desktop_events.h"
#include "afxwin.h"
#include "qt_controls.h"
#include "qt_gdi.h"

namespace vorn::qt {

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
    // The system menu's keys go through eventFilter, for the window as for its controls.
    installEventFilter(this);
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
    if (watched != this && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        PushButtonWidget::ShowDefault(this);
    // The system menu's keys belong to the window whichever control has the focus: a list
    // box would take the space for its search, a button would press itself, and Qt would
    // take Alt+Space for a mnemonic.
    if (!IsSystemMenuKey(event))
        return QWidget::eventFilter(watched, event);
    event->accept();
    if (event->type() == QEvent::KeyPress)
        PopupSystemMenu(m_hWnd, mapToGlobal(QPoint(0, 0)));
    return true;
}

void TopLevelWidget::paintEvent(QPaintEvent*)
{
    if (!vorn::user::IsLive(m_hWnd))
        return;
    QPainter painter(this);
    vorn::qt::PainterSurface surface(&painter, size());
    HDC hDC = vorn::gdi::BeginPaintDC(surface);
    if (!vorn::user::events::EraseBackground(m_hWnd, hDC)) {
        CtlColors colors = AskCtlColors(m_hWnd, CTLCOLOR_DLG);
        painter.fillRect(rect(), colors.bAnswered ? colors.brush : palette().window().color());
    }
    vorn::user::events::Paint(m_hWnd, hDC);
    vorn::gdi::EndPaintDC(hDC);
}

void TopLevelWidget::closeEvent(QCloseEvent* event)
{
    // The window manager's close box and Alt+F4 ask; the program decides.
    event->ignore();
    vorn::user::events::CloseRequested(m_hWnd);
}

void TopLevelWidget::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        vorn::user::events::KeyPressed(m_hWnd, vorn::user::events::Key::Enter);
        return;
    case Qt::Key_Escape:
        vorn::user::events::KeyPressed(m_hWnd, vorn::user::events::Key::Escape);
        return;
    case Qt::Key_F4:
        if (event->modifiers() & Qt::AltModifier) {
            vorn::user::events::KeyPressed(m_hWnd, vorn::user::events::Key::AltF4);
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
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
    if (event->type() == QEvent::WindowStateChange)
        vorn::user::events::Minimized(m_hWnd, isMinimized());
    QWidget::changeEvent(event);
}

bool TopLevelWidget::AcceptsFiles() const
{
    return vorn::user::IsLive(m_hWnd) && (vorn::user::peer::ExStyle(m_hWnd) & WS_EX_ACCEPTFILES);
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
    vorn::user::events::FilesDropped(m_hWnd, uris);
}

}
