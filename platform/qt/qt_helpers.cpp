#include <QMenu>

#include "../gdi/for_desktop.h"
#include "../user/desktop_events.h"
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
    while (hDlg && user::peer::Parent(hDlg))
        hDlg = user::peer::Parent(hDlg);
    if (!hDlg || user::peer::FontFace(hDlg).empty())
        return QFont();
    return qtfonts::FontForFace(user::peer::FontFace(hDlg), user::peer::FontPixelHeight(hDlg));
}

CtlColors AskCtlColors(HWND hWnd, UINT nCtlType)
{
    CtlColors colors;
    if (!user::IsLive(hWnd))
        return colors;
    // A scratch context: the handler only sets colours on it.
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    qtgdi::PainterSurface surface(&painter, QSize(1, 1));
    HDC hDC = gdi::BeginPaintDC(surface);
    HBRUSH hBrush = user::events::ControlColors(hWnd, hDC, nCtlType);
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
    const std::vector<user::MenuItem>& items = user::peer::SystemMenuItems(hWnd);
    if (items.empty())
        return;
    QMenu menu;
    for (const user::MenuItem& item : items) {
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
    if (chosen)
        user::events::SystemCommand(hWnd, UINT_PTR(chosen->data().value<quintptr>()));
}

}
