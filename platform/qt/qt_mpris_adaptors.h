// The two interfaces that a media player exports under /org/mpris/MediaPlayer2.
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

namespace vorn::qt {

// Declares what the bus sees of the player: Qt builds each interface from the class info,
// properties and public slots below, so their names and types are the protocol and renaming one
// breaks clients. Both adaptors take the MprisService as their QObject parent, which ties their
// lifetime to it and lets it export them. Fixed answers are given inline; those that depend on the
// player are worked out on each read.
class MprisService;

// The application's side: who it is, what it opens, and the calls to raise and quit it. Its
// answers are constants, so no change signal is needed for them.
class MprisRoot : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
public:
    explicit MprisRoot(MprisService* service);

    QString Identity() const { return QStringLiteral("Vorn"); }
    QString DesktopEntry() const { return QStringLiteral("vorn"); }
    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    // Only local files are offered, which matches OpenUri's treatment of a URI as a dropped file.
    QStringList SupportedUriSchemes() const { return { QStringLiteral("file") }; }
    QStringList SupportedMimeTypes() const;

public slots:
    void Raise();
    void Quit();
};

class MprisPlayer : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Rate READ Rate WRITE SetRate)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanGoNext READ CanGoNext)
    Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPause)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ CanControl)
    Q_PROPERTY(QString LoopStatus READ LoopStatus)
    Q_PROPERTY(bool Shuffle READ Shuffle)
public:
    explicit MprisPlayer(MprisService* service);

    QString PlaybackStatus() const;
    QVariantMap Metadata() const;
    // Neither the rate nor the volume can be changed: a change is taken and ignored, as
    // the interface lets a player without those controls do.
    double Rate() const { return 1.0; }
    void SetRate(double) { }
    double Volume() const { return 1.0; }
    void SetVolume(double) { }
    // The time heard of the file that plays, in microseconds.
    qlonglong Position() const;
    bool CanGoNext() const;
    bool CanGoPrevious() const;
    bool CanPlay() const;
    // There is no pause: Pause and PlayPause stop what plays.
    bool CanPause() const;
    bool CanSeek() const { return false; }
    bool CanControl() const;
    // The queue's order is the program's: it always starts again after its last entry,
    // and the settings dialog's random option shuffles it. Neither can be written: the
    // bus answers a write with PropertyReadOnly.
    QString LoopStatus() const;
    bool Shuffle() const;

public slots:
    void Play();
    void PlayPause();
    void Pause();
    void Stop();
    void Next();
    void Previous();
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath& track, qlonglong position);
    // A file: URI is opened with the program: added as a drop, then played.
    void OpenUri(const QString& uri);

signals:
    void Seeked(qlonglong position);

private:
    void Command(short nCmd);
};

}
