#include "qt_fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <cstdio>

#include "gdi/surface.h"

namespace vorn::qt {

namespace {

// The Windows faces the resources name, the IPA face that stands for each, and the other
// Japanese faces of the same kind, best first, that stand in where the IPA one is missing.
struct FaceMapping {
    const char* windowsFace;
    const char* ipaFace;
    std::initializer_list<const char*> others;
    // The dialog base units that the IPA face gives at 12 pixels: the layout was made with
    // them, so another face keeps the window's size.
    int nIpaCx;
    int nIpaCy;
};

const FaceMapping kMappings[] = {
    { "ＭＳ ゴシック", "IPAGothic", { "VL Gothic", "Noto Sans Mono CJK JP", "TakaoGothic", "IPAexGothic" }, 6, 13 },
    { "ＭＳ Ｐゴシック", "IPAPGothic", { "VL PGothic", "Noto Sans CJK JP", "TakaoPGothic", "IPAexGothic" }, 7, 13 },
    { "ＭＳ 明朝", "IPAMincho", { "Noto Serif CJK JP", "TakaoMincho", "IPAexMincho", "VL Gothic" }, 0, 0 },
    { "ＭＳ Ｐ明朝", "IPAPMincho", { "Noto Serif CJK JP", "TakaoPMincho", "IPAexMincho", "VL PGothic" }, 0, 0 },
};
constexpr int kIpaMeasuredPixels = 12;

const char* const kLatinNames[][2] = {
    { "MS Gothic", "ＭＳ ゴシック" },
    { "MS PGothic", "ＭＳ Ｐゴシック" },
    { "MS Mincho", "ＭＳ 明朝" },
    { "MS PMincho", "ＭＳ Ｐ明朝" },
};

// Fontconfig's faces as Qt lists them; nothing to ask before the application exists.
bool CanAskFontconfig()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

QString InstalledJapaneseFace(const FaceMapping& mapping)
{
    if (!CanAskFontconfig() || QFontDatabase::hasFamily(mapping.ipaFace))
        return mapping.ipaFace;
    for (const char* face : mapping.others) {
        if (QFontDatabase::hasFamily(face))
            return face;
    }
    QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    return japanese.isEmpty() ? QString() : japanese.first();
}

const FaceMapping* MappingOf(const std::string& utf8Face)
{
    for (const FaceMapping& mapping : kMappings) {
        if (utf8Face == mapping.windowsFace)
            return &mapping;
    }
    for (const auto& names : kLatinNames) {
        if (utf8Face == names[0])
            return MappingOf(names[1]);
    }
    return nullptr;
}

void Substitute(const QString& windowsFace, const QString& face)
{
    QFont::removeSubstitutions(windowsFace);
    QFont::insertSubstitution(windowsFace, face);
}

}

void InstallSubstitutions()
{
    bool bAnyJapanese = false;
    for (const FaceMapping& mapping : kMappings) {
        QString face = InstalledJapaneseFace(mapping);
        if (face.isEmpty())
            continue;
        bAnyJapanese = true;
        Substitute(QString::fromUtf8(mapping.windowsFace), face);
        for (const auto& names : kLatinNames) {
            if (std::string(names[1]) == mapping.windowsFace)
                Substitute(names[0], face);
        }
    }
    static bool bTold = false;
    if (!bAnyJapanese && !bTold) {
        bTold = true;
        std::fprintf(stderr, "Vorn: no Japanese font is installed, so the labels show as boxes; install one, e.g. apt-get install fonts-ipafont-gothic\n");
    }
}

bool IpaBaseUnits(const std::string& utf8Face, int nPixelHeight, int* pcx, int* pcy)
{
    const FaceMapping* mapping = MappingOf(utf8Face);
    if (!mapping || mapping->nIpaCx == 0 || !CanAskFontconfig() || QFontDatabase::hasFamily(mapping->ipaFace))
        return false;
    *pcx = (mapping->nIpaCx * nPixelHeight + kIpaMeasuredPixels / 2) / kIpaMeasuredPixels;
    *pcy = (mapping->nIpaCy * nPixelHeight + kIpaMeasuredPixels / 2) / kIpaMeasuredPixels;
    return true;
}

int PixelHeight(int nTenthsOfPoint, int nDpi)
{
    return vorn::gdi::PixelHeight(nTenthsOfPoint, nDpi);
}

QFont FontForFace(const std::string& utf8Face, int nPixelHeight)
{
    // Fonts made before the application object starts (tests, the layer's own) need
    // the substitutions too; InitApplication installs them again once fontconfig can be asked.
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
