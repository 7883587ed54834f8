/*
 * Publishes what the player is doing on the session bus as an MPRIS player. Start exports the
 * object with its two adaptors and then claims a bus name. From then on the now-playing watcher
 * schedules an Update, which compares the current state with m_state, the last one handled, and
 * signals the properties that differ.
 */
#include "qt_mpris.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

#include "qt_mpris_adaptors.h"
#include "qt_peers.h"

namespace vorn::qt {

namespace {

const char* const kObjectPath = "/org/mpris/MediaPlayer2";
const char* const kPlayerInterface = "org.mpris.MediaPlayer2.Player";

QString TitleOf(const std::string& path)
{
    // "/music/a.wav" gives "a.wav"; a path without a slash is used whole.
    std::string::size_type slash = path.rfind('/');
    return FromLocal(slash == std::string::npos ? path : path.substr(slash + 1));
}

// Built by hand, as Qt's D-Bus adaptors do not emit PropertiesChanged themselves. The empty list
// at the end means no property is invalidated without its new value.
void SendPropertiesChanged(const QVariantMap& changed)
{
    QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, "org.freedesktop.DBus.Properties", "PropertiesChanged");
    signal << QString(kPlayerInterface) << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

}

QVariantMap MprisService::MetadataOf(const PlayerState& state)
{
    QVariantMap metadata;
    // No path means no track, told to clients as an empty map.
    if (state.strPath.empty())
        return metadata;
    // The interface wants an object path here, not a plain string, hence the explicit type.
    metadata["mpris:trackid"] = QVariant::fromValue(QDBusObjectPath(QString("/org/vorn/Track/%1").arg(state.nTrack)));
    metadata["xesam:title"] = TitleOf(state.strPath);
    metadata["xesam:url"] = QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(state.strPath))).toString(QUrl::FullyEncoded);
    // The length is in microseconds: 2000 frames at a rate of 8000 give 250000. A rate of zero
    // leaves the entry out and avoids the division.
    if (state.nRate > 0)
        metadata["mpris:length"] = qlonglong(state.nFrames * 1000000 / uint64_t(state.nRate));
    return metadata;
}

QString MprisService::StatusOf(const PlayerState& state)
{
    return state.bPlaying ? QStringLiteral("Playing") : QStringLiteral("Stopped");
}

QString MprisService::LoopStatusOf(const PlayerState& state)
{
    return state.bRepeatList ? QStringLiteral("Playlist") : QStringLiteral("None");
}

MprisService* MprisService::Start(QObject* parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return nullptr;
    auto* service = new MprisService(parent);
    // Both adaptors are attached to the service before registerObject, which exports the adaptors
    // it finds there.
    new MprisRoot(service);
    new MprisPlayer(service);
    // Exported before the name is claimed, so a client that sees the name appear finds the object
    // in place.
    bus.registerObject(kObjectPath, service, QDBusConnection::ExportAdaptors);
    // A second player takes the instance name that the interface provides for it.
    QString name = "org.mpris.MediaPlayer2.vorn";
    if (!bus.registerService(name)) {
        // The process id keeps the name distinct among running copies: process 4321 asks for
        // org.mpris.MediaPlayer2.vorn.instance4321.
        name += QString(".instance%1").arg(getpid());
        bus.registerService(name);
    }
    service->m_strBusName = name;
    return service;
}

void MprisService::Refuse() const
{
    // An error reply needs a D-Bus call in progress; called from within the program, this does
    // nothing.
    if (calledFromDBus())
        sendErrorReply(QDBusError::Failed, QStringLiteral("Vorn のウィンドウが閉じるところか、まだないため、受け付けられません。"));
}

MprisService::MprisService(QObject* parent)
    : QObject(parent)
{
    vorn::mci::SetNowPlayingWatcher([this] { ScheduleUpdate(); });
}

MprisService::~MprisService()
{
    // The watcher captures this, so it must be removed before the object goes.
    vorn::mci::SetNowPlayingWatcher(nullptr);
}

void MprisService::ScheduleUpdate()
{
    if (m_bScheduled)
        return;
    m_bScheduled = true;
    QTimer::singleShot(0, this, [this] { Update(); });
}

void MprisService::Update()
{
    // Cleared first, so that a change arriving from here on schedules a new pass.
    m_bScheduled = false;
    const PlayerState& state = vorn::mci::CurrentlyPlaying();
    // A change undone before the timer fired ends here without a signal.
    if (state == m_state)
        return;
    QVariantMap changed;
    // The published values are compared rather than the raw fields, so only what a client would
    // see differently is sent.
    if (StatusOf(state) != StatusOf(m_state))
        changed["PlaybackStatus"] = StatusOf(state);
    if (MetadataOf(state) != MetadataOf(m_state))
        changed["Metadata"] = MetadataOf(state);
    if (CanPlay(state) != CanPlay(m_state))
        changed["CanPlay"] = CanPlay(state);
    if (CanPause(state) != CanPause(m_state))
        changed["CanPause"] = CanPause(state);
    if (state.bNext != m_state.bNext)
        changed["CanGoNext"] = state.bNext;
    if (state.bPre != m_state.bPre)
        changed["CanGoPrevious"] = state.bPre;
    if (CanControl(state) != CanControl(m_state))
        changed["CanControl"] = CanControl(state);
    if (LoopStatusOf(state) != LoopStatusOf(m_state))
        changed["LoopStatus"] = LoopStatusOf(state);
    if (state.bShuffle != m_state.bShuffle)
        changed["Shuffle"] = state.bShuffle;
    // Stored even when no property changed, so the next comparison starts from the current state.
    m_state = state;
    if (!changed.isEmpty())
        SendPropertiesChanged(changed);
}

}
