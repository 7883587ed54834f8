#include "qt_fonts.h"

#include <QGuiApplication>
#include <QScreen>

namespace qtfonts {

void InstallSubstitutions()
{
    // No Debian package maps these names, so fontconfig would answer a Latin face.
    QFont::insertSubstitution(QString::fromUtf8("ＭＳ ゴシック"), "IPAGothic");
    QFont::insertSubstitution(QString::fromUtf8("ＭＳ Ｐゴシック"), "IPAPGothic");
    QFont::insertSubstitution(QString::fromUtf8("ＭＳ 明朝"), "IPAMincho");
    QFont::insertSubstitution(QString::fromUtf8("ＭＳ Ｐ明朝"), "IPAPMincho");
    QFont::insertSubstitution("MS Gothic", "IPAGothic");
    QFont::insertSubstitution("MS PGothic", "IPAPGothic");
    QFont::insertSubstitution("MS Mincho", "IPAMincho");
    QFont::insertSubstitution("MS PMincho", "IPAPMincho");
}

int PixelHeight(int nTenthsOfPoint, int nDpi)
{
    // As GDI rounds a point size to a character height.
    return (nTenthsOfPoint * nDpi + 360) / 720;
}

QFont FontForFace(const std::string& utf8Face, int nPixelHeight)
{
    // Fonts made before the application object starts (tests, the layer's own) need
    // the substitutions too; inserting them twice changes nothing.
    static const bool bInstalled = (InstallSubstitutions(), true);
    (void)bInstalled;
    QFont font(QString::fromStdString(utf8Face));
    font.setPixelSize(nPixelHeight > 0 ? nPixelHeight : 1);
    font.setStyleStrategy(QFont::PreferMatch);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

int ScreenDpi()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

}
