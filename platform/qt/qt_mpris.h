// The desktop's player controls (MPRIS) on the session bus: the calls arrive at the main
// window as WM_APPCOMMAND, as media keys do; the properties follow what the window shows.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include "qt_player_state.h"

namespace vorn::qt {

class MprisService : public QObject {
    Q_OBJECT
public:
    // Owns org.mpris.MediaPlayer2.vorn, or a name of its own when another copy has that;
    // null when there is no session bus.
    static MprisService* Start(QObject* parent);
    const QString& BusName() const { return m_strBusName; }

    const PlayerState& State() const { return m_state; }
    static QVariantMap MetadataOf(const PlayerState& state);
    static QString StatusOf(const PlayerState& state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit MprisService(QObject* parent);
    // Several changes in one pass of the loop become one signal.
    void ScheduleUpdate();
    void Update();

    PlayerState m_state;
    QString m_strBusName;
    bool m_bScheduled { false };
};

// Sends the main window an application command, as the platform sends a media key.
void SendAppCommand(short nCmd, WORD nDevice);

}
