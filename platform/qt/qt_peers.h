// The Qt widgets behind the layer's windows.
#pragma once

#include <QWidget>

#include "user/desktop.h"

namespace vorn::qt {

struct Peer : vorn::user::Peer {
    explicit Peer(QWidget* w)
        : widget(w)
    {
    }
    QWidget* widget { nullptr };
};

}

namespace vorn::qt {

inline QWidget* WidgetOf(HWND hWnd)
{
    // Every peer of a window is this backend's.
    auto* peer = static_cast<vorn::qt::Peer*>(vorn::user::peer::PeerOf(hWnd));
    return peer ? peer->widget : nullptr;
}

// The window whose widget this is (or, for a list box's viewport, its list box's).
HWND WindowOfWidget(const QWidget* widget);

QString FromLocal(const std::string& text);
// What a label with "&" mnemonics shows: "&&" is a plain "&", any other "&" vanishes.
QString WithoutMnemonic(const QString& label);
QFont DialogFont(HWND hWnd);

// What the parent's WM_CTLCOLOR handler chose for a control or the dialog itself.
struct CtlColors {
    bool bAnswered { false };
    QColor text;
    QColor textBack;
    QColor brush;
};
CtlColors AskCtlColors(HWND hWnd, UINT nCtlType);

// Shows the system menu of a top-level window at a global position.
void PopupSystemMenu(HWND hWnd, const QPoint& globalPos);

}
