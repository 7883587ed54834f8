/*
 * Links Qt widgets to the program's windows, and the program's text, fonts and colours to Qt's. A
 * widget finds its window through the vornHwnd property, and colours come from running the
 * window's own control-colour handler on a throwaway device context. The system menu is rebuilt
 * from the window's items at each opening, and the choice goes back as a system command.
 */
#include <QMenu>

#include "gdi/for_desktop.h"
#include "user/desktop_events.h"
#include "afxwin.h"
#include "qt_fonts.h"
#include "qt_gdi.h"
#include "qt_peers.h"

namespace vorn::qt {

HWND WindowOfWidget(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        // An inner widget without the property, such as a child of a control, resolves to its
        // nearest ancestor that has it.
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

QString WithoutMnemonic(const QString& label)
{
    // A doubled ampersand is parked as \x01 while the single ones go: "&Cut && Paste" becomes "Cut
    // & Paste".
    return QString(label).replace("&&", "\x01").remove('&').replace('\x01', '&');
}

QFont DialogFont(HWND hWnd)
{
    HWND hDlg = hWnd;
    // The font belongs to the outermost window, so a control nested at any depth gets the same
    // one.
    while (hDlg && vorn::user::peer::Parent(hDlg))
        hDlg = vorn::user::peer::Parent(hDlg);
    if (!hDlg || vorn::user::peer::FontFace(hDlg).empty())
        return QFont();
    return vorn::qt::FontForFace(vorn::user::peer::FontFace(hDlg), vorn::user::peer::FontPixelHeight(hDlg));
}

CtlColors AskCtlColors(HWND hWnd, UINT nCtlType)
{
    CtlColors colors;
    if (!vorn::user::IsLive(hWnd))
        return colors;
    // A scratch context: the handler only sets colours on it.
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    vorn::qt::PainterSurface surface(&painter, QSize(1, 1));
    HDC hDC = vorn::gdi::BeginPaintDC(surface);
    HBRUSH hBrush = vorn::user::events::ControlColors(hWnd, hDC, nCtlType);
    COLORREF brush = 0;
    // Without a brush of readable colour, bAnswered is not set and callers use their own colours.
    if (hBrush && vorn::gdi::BrushColorOf(hBrush, &brush)) {
        colors.bAnswered = true;
        colors.brush = vorn::qt::ToQColor(brush);
        // The handler leaves its text colours on the context, so they are read before EndPaintDC.
        colors.text = vorn::qt::ToQColor(vorn::gdi::TextColorOf(hDC));
        colors.textBack = vorn::qt::ToQColor(vorn::gdi::BkColorOf(hDC));
    }
    vorn::gdi::EndPaintDC(hDC);
    return colors;
}

void PopupSystemMenu(HWND hWnd, const QPoint& globalPos)
{
    const std::vector<vorn::user::MenuItem>& items = vorn::user::peer::SystemMenuItems(hWnd);
    if (items.empty())
        return;
    QMenu menu;
    for (const vorn::user::MenuItem& item : items) {
        if (item.flags & MF_SEPARATOR) {
            menu.addSeparator();
            continue;
        }
        QString text = FromLocal(item.text);
        // The shortcut follows the tab: "Close\tAlt+F4" gives the label "Close" and the key
        // Alt+F4.
        QString shortcut = text.section('\t', 1);
        QAction* action = menu.addAction(text.section('\t', 0, 0));
        if (!shortcut.isEmpty())
            action->setShortcut(QKeySequence(shortcut));
        action->setData(QVariant::fromValue<quintptr>(item.id));
    }
    // Blocks in the menu's own event loop; dismissing the menu returns null and sends no command.
    QAction* chosen = menu.exec(globalPos);
    if (chosen)
        vorn::user::events::SystemCommand(hWnd, UINT_PTR(chosen->data().value<quintptr>()));
}

}
