// The widget of a top-level window: its frame, its background and the keys a dialog
// handles itself.
#pragma once

#include <QWidget>

#include "qt_peers.h"

namespace vorn::qt {

class TopLevelWidget : public QWidget {
    Q_OBJECT
public:
    TopLevelWidget(HWND hWnd, QWidget* owner);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool AcceptsFiles() const;

    HWND m_hWnd;
};

}
