#include "qt_media_keys.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include "qt_mpris.h"
#include "qt_peers.h"

namespace vorn::qt {

namespace {

short AppCommandOfKey(int key)
{
    switch (key) {
    // XF86AudioPlay is the keyboard's one play/pause key: it toggles, as on other desktops.
    case Qt::Key_MediaPlay: return APPCOMMAND_MEDIA_PLAY_PAUSE;
    case Qt::Key_MediaTogglePlayPause: return APPCOMMAND_MEDIA_PLAY_PAUSE;
    case Qt::Key_MediaPause: return APPCOMMAND_MEDIA_PAUSE;
    case Qt::Key_MediaStop: return APPCOMMAND_MEDIA_STOP;
    case Qt::Key_MediaNext: return APPCOMMAND_MEDIA_NEXTTRACK;
    case Qt::Key_MediaPrevious: return APPCOMMAND_MEDIA_PREVIOUSTRACK;
    default: return 0;
    }
}

}

MediaKeys::MediaKeys(QObject* parent)
    : QObject(parent)
{
    // Installed on the application, the filter sees events before the widgets they are meant for.
    QCoreApplication::instance()->installEventFilter(this);
}

bool MediaKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    short nCmd = AppCommandOfKey(static_cast<QKeyEvent*>(event)->key());
    QWidget* main = WidgetOf(MainWindow());
    QWidget* window = static_cast<QWidget*>(watched)->window();
    // A key pressed while a box of the program's has the focus waits for the box to go.
    bool bOurs = window == main || (window && window == QApplication::activeModalWidget());
    if (!nCmd || !main || !bOurs)
        return false;
    vorn::user::SendAppCommand(nCmd, FAPPCOMMAND_KEY);
    return true;
}

}
