/*
 * Answers the bus calls that reach the two adaptors. Property reads take a fresh ReadPlayerState
 * and share StatusOf and MetadataOf with the change signals, so both describe a state in the same
 * way. Transport calls and Quit are posted to the main window and return before it acts, while
 * Raise and OpenUri call straight into the window layer. With no main window yet, the commands do
 * nothing and the properties describe an idle player.
 */
#include "qt_mpris_adaptors.h"

#include <QUrl>

#include "../user/desktop_events.h"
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
    // The close box's way, so that the settings are saved.
    if (HWND hMain = MainWindow())
        ::PostMessage(hMain, WM_CLOSE, 0, 0);
}

MprisPlayer::MprisPlayer(MprisService* service)
    : QDBusAbstractAdaptor(service)
{
}

// Does not use the service's stored state, which lags behind while an update is queued.
QString MprisPlayer::PlaybackStatus() const
{
    return MprisService::StatusOf(ReadPlayerState());
}

QVariantMap MprisPlayer::Metadata() const
{
    return MprisService::MetadataOf(ReadPlayerState());
}

bool MprisPlayer::CanGoNext() const { return ReadPlayerState().bNext; }
bool MprisPlayer::CanGoPrevious() const { return ReadPlayerState().bPre; }
bool MprisPlayer::CanPlay() const { return ReadPlayerState().bPlay; }

// The same four-button test as in MprisService::Update; change both together, or a read and the
// announced value would disagree.
bool MprisPlayer::CanControl() const
{
    PlayerState state = ReadPlayerState();
    return state.bPlay || state.bStop || state.bPre || state.bNext;
}

void MprisPlayer::Play() { SendAppCommand(APPCOMMAND_MEDIA_PLAY, FAPPCOMMAND_OEM); }
void MprisPlayer::PlayPause() { SendAppCommand(APPCOMMAND_MEDIA_PLAY_PAUSE, FAPPCOMMAND_OEM); }
void MprisPlayer::Pause() { SendAppCommand(APPCOMMAND_MEDIA_PAUSE, FAPPCOMMAND_OEM); }
void MprisPlayer::Stop() { SendAppCommand(APPCOMMAND_MEDIA_STOP, FAPPCOMMAND_OEM); }
void MprisPlayer::Next() { SendAppCommand(APPCOMMAND_MEDIA_NEXTTRACK, FAPPCOMMAND_OEM); }
void MprisPlayer::Previous() { SendAppCommand(APPCOMMAND_MEDIA_PREVIOUSTRACK, FAPPCOMMAND_OEM); }

// Nothing can seek: as the interface asks when CanSeek is false, these do nothing.
void MprisPlayer::Seek(qlonglong) { }
void MprisPlayer::SetPosition(const QDBusObjectPath&, qlonglong) { }

void MprisPlayer::OpenUri(const QString& uri)
{
    if (HWND hMain = MainWindow())
        vorn::user::events::FilesDropped(hMain, { QUrl(uri).toEncoded().toStdString() });
}

}
