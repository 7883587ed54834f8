#include <QMenu>

#include "../gdi/for_desktop.h"
#include "../user/default_procs.h"
#include "afxwin.h"
#include "qt_fonts.h"
#include "qt_gdi.h"
#include "qt_peers.h"

namespace qtui {

HWND WindowOfWidget(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        QVariant v = w->property("vornHwnd");
        if (v.isValid())
            return reinterpret_cast<HWND>(v.value<quintptr>());
    }
    return nullptr;
}

QString FromLocal(const std::string& text)
{
    return QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
}

QFont DialogFont(HWND hWnd)
{
    HWND hDlg = hWnd;
    while (hDlg && hDlg->parent)
        hDlg = hDlg->parent;
    if (!hDlg || hDlg->fontFace.empty())
        return QFont();
    return qtfonts::FontForFace(hDlg->fontFace, hDlg->fontPixelHeight);
}

CtlColors AskCtlColors(HWND hWnd, UINT nCtlType)
{
    CtlColors colors;
    HWND hAsked = nCtlType == CTLCOLOR_DLG ? hWnd : hWnd->parent;
    if (!user::IsLive(hAsked))
        return colors;
    // A scratch context: the handler only sets colours on it.
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    qtgdi::PainterSurface surface(&painter, QSize(1, 1));
    HDC hDC = gdi::BeginPaintDC(surface);
    AFX_CTLCOLOR ctl { hWnd, hDC, nCtlType };
    auto hBrush = reinterpret_cast<HBRUSH>(user::Dispatch(hAsked, WM_CTLCOLOR, reinterpret_cast<WPARAM>(hDC), reinterpret_cast<LPARAM>(&ctl)));
    COLORREF brush = 0;
    if (hBrush && gdi::BrushColorOf(hBrush, &brush)) {
        colors.bAnswered = true;
        colors.brush = qtgdi::ToQColor(brush);
        colors.text = qtgdi::ToQColor(gdi::TextColorOf(hDC));
        colors.textBack = qtgdi::ToQColor(gdi::BkColorOf(hDC));
    }
    gdi::EndPaintDC(hDC);
    return colors;
}

void PopupSystemMenu(HWND hWnd, const QPoint& globalPos)
{
    HMENU hMenu = ::GetSystemMenu(hWnd, FALSE);
    if (!hMenu)
        return;
    QMenu menu;
    for (const HMENU__::Item& item : hMenu->items) {
        if (item.flags & MF_SEPARATOR) {
            menu.addSeparator();
            continue;
        }
        QString text = FromLocal(item.text);
        QString shortcut = text.section('\t', 1);
        QAction* action = menu.addAction(text.section('\t', 0, 0));
        if (!shortcut.isEmpty())
            action->setShortcut(QKeySequence(shortcut));
        action->setData(QVariant::fromValue<quintptr>(item.id));
    }
    QAction* chosen = menu.exec(globalPos);
    if (chosen && user::IsLive(hWnd))
        user::Dispatch(hWnd, WM_SYSCOMMAND, WPARAM(chosen->data().value<quintptr>()), 0);
}

}
