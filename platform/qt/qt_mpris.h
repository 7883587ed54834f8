// The desktop's player controls (MPRIS) on the session bus: the calls arrive at the main
// window as WM_APPCOMMAND, as media keys do; the properties follow what the window said
// it plays (SetNowPlayingInfo).
#pragma once

#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "qt_player_state.h"

namespace vorn::qt {

// The object the adaptors export; a call that the window cannot take is answered with an
// error through its D-Bus context.
class MprisService : public QObject, public QDBusContext {
    Q_OBJECT
public:
    // Owns org.mpris.MediaPlayer2.vorn, or a name of its own when another copy has that;
    // null when there is no session bus.
    static MprisService* Start(QObject* parent);
    const QString& BusName() const { return m_strBusName; }

    static QVariantMap MetadataOf(const PlayerState& state);
    static QString StatusOf(const PlayerState& state);
    static QString LoopStatusOf(const PlayerState& state);
    // Each action is possible whenever it would do something: Play while PLAY would start a
    // file (or one plays), Pause stops what plays. The player can always be controlled: an
    // OpenUri or a Quit does something whatever plays.
    static bool CanPlay(const PlayerState& state) { return state.bPlay || state.bPlaying; }
    static bool CanPause(const PlayerState& state) { return state.bPlaying; }
    static bool CanControl(const PlayerState&) { return true; }
    // The error reply to a call the window did not take: it is closing, or not there yet.
    void Refuse() const;

private:
    explicit MprisService(QObject* parent);
    ~MprisService() override;
    // Several changes in one pass of the loop become one signal.
    void ScheduleUpdate();
    void Update();

    PlayerState m_state;
    QString m_strBusName;
    bool m_bScheduled { false };
};

}
