#include "qt_mpris_adaptors.h"

#include <QUrl>

#include "afxwin.h"
#include "qt_mpris.h"
#include "qt_raise.h"

namespace vorn::qt {

MprisRoot::MprisRoot(MprisService* service)
    : QDBusAbstractAdaptor(service)
{
}

QStringList MprisRoot::SupportedMimeTypes() const
{
    return { QStringLiteral("audio/wav"), QStringLiteral("audio/x-wav"), QStringLiteral("audio/vnd.wave") };
}

void MprisRoot::Raise()
{
    RaiseMainWindow();
}

void MprisRoot::Quit()
{
    // The close box's way, so that the settings are saved; after any box that is up.
    if (!vorn::user::CloseFromOutside())
        static_cast<MprisService*>(parent())->Refuse();
}

MprisPlayer::MprisPlayer(MprisService* service)
    : QDBusAbstractAdaptor(service)
{
}

QString MprisPlayer::PlaybackStatus() const
{
    return MprisService::StatusOf(vorn::mci::CurrentlyPlaying());
}

QVariantMap MprisPlayer::Metadata() const
{
    return MprisService::MetadataOf(vorn::mci::CurrentlyPlaying());
}

qlonglong MprisPlayer::Position() const { return vorn::mci::HeardMicroseconds(); }
bool MprisPlayer::CanGoNext() const { return vorn::mci::CurrentlyPlaying().bNext; }
bool MprisPlayer::CanGoPrevious() const { return vorn::mci::CurrentlyPlaying().bPre; }
bool MprisPlayer::CanPlay() const { return MprisService::CanPlay(vorn::mci::CurrentlyPlaying()); }
bool MprisPlayer::CanPause() const { return MprisService::CanPause(vorn::mci::CurrentlyPlaying()); }
bool MprisPlayer::CanControl() const { return MprisService::CanControl(vorn::mci::CurrentlyPlaying()); }

QString MprisPlayer::LoopStatus() const { return MprisService::LoopStatusOf(vorn::mci::CurrentlyPlaying()); }
bool MprisPlayer::Shuffle() const { return vorn::mci::CurrentlyPlaying().bShuffle; }

// Each is answered at once; its effect comes once no box is up. A closing window takes
// none, and the caller hears so.
void MprisPlayer::Command(short nCmd)
{
    if (!vorn::user::SendAppCommand(nCmd, FAPPCOMMAND_OEM))
        static_cast<MprisService*>(parent())->Refuse();
}

void MprisPlayer::Play() { Command(APPCOMMAND_MEDIA_PLAY); }
void MprisPlayer::PlayPause() { Command(APPCOMMAND_MEDIA_PLAY_PAUSE); }
void MprisPlayer::Pause() { Command(APPCOMMAND_MEDIA_PAUSE); }
void MprisPlayer::Stop() { Command(APPCOMMAND_MEDIA_STOP); }
void MprisPlayer::Next() { Command(APPCOMMAND_MEDIA_NEXTTRACK); }
void MprisPlayer::Previous() { Command(APPCOMMAND_MEDIA_PREVIOUSTRACK); }

// Nothing can seek: as the interface asks when CanSeek is false, these do nothing.
void MprisPlayer::Seek(qlonglong) { }
void MprisPlayer::SetPosition(const QDBusObjectPath&, qlonglong) { }

void MprisPlayer::OpenUri(const QString& uri)
{
    // Answered at once: the files wait for any box that is up.
    if (!vorn::user::OpenFilesFromOutside({ QUrl(uri).toEncoded().toStdString() }))
        static_cast<MprisService*>(parent())->Refuse();
}

}
