// Without the IPA fonts (hidden by the test's own fontconfig file, FONTCONFIG_FILE), the
// templates' faces are drawn by another installed Japanese face: every label's characters
// are in the face that draws it, and the window keeps the size it has with the IPA faces.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QWidget>

#include <string>

#include "PlayerDlgProbe.h"
#include "mainwnd/PlayerDlg.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_peers.h"

namespace {

constexpr int kIpaClientWidth = 348;
constexpr int kIpaClientHeight = 249;

bool IpaHidden()
{
    return !QFontDatabase::hasFamily("IPAGothic") && !QFontDatabase::hasFamily("IPAPGothic");
}

// Every character of the text has a glyph in the font: nothing is drawn as a box.
void ExpectAllInFont(const QFont& font, const std::string& utf8)
{
    QFontMetrics metrics(font);
    for (char32_t c : QString::fromStdString(utf8).toUcs4()) {
        if (c > ' ') {
            EXPECT_TRUE(metrics.inFontUcs4(c)) << "U+" << std::hex << unsigned(c) << " of \"" << utf8 << "\" in " << QFontInfo(font).family().toStdString();
        }
    }
}

TEST(FontFallback, TheTemplateFacesAreDrawnByAnotherJapaneseFace)
{
    ASSERT_TRUE(IpaHidden()) << "run through ctest, which hides the IPA fonts with " << (getenv("FONTCONFIG_FILE") ? getenv("FONTCONFIG_FILE") : "(FONTCONFIG_FILE not set)");
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    for (const char* face : { "ＭＳ ゴシック", "ＭＳ Ｐゴシック", "MS PGothic" }) {
        SCOPED_TRACE(face);
        QFont font = vorn::qt::FontForFace(face, 12);
        QString family = QFontInfo(font).family();
        EXPECT_TRUE(japanese.contains(family)) << family.toStdString();
        ExpectAllInFont(font, "ﾊﾞｰｼﾞｮﾝ情報 削除 設定 ヘルプ 曲.wav");
    }
}

TEST(FontFallback, TheWindowKeepsItsSizeAndEveryLabelItsGlyphs)
{
    WorkDir wd("fonts");
    CPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND hDlg) {
        CRect rect;
        ::GetClientRect(hDlg, &rect);
        // The size with the IPA faces, as the templates were laid out with them.
        EXPECT_EQ(rect.Width(), kIpaClientWidth);
        EXPECT_EQ(rect.Height(), kIpaClientHeight);
        for (int id : { IDC_DELETE, IDC_SETTINGS, int(ID_HELP_FINDER) }) {
            HWND hCtl = ::GetDlgItem(hDlg, id);
            char text[256] = {};
            ::GetWindowText(hCtl, text, sizeof text);
            SCOPED_TRACE(text);
            ASSERT_NE(vorn::qt::WidgetOf(hCtl), nullptr);
            ExpectAllInFont(vorn::qt::WidgetOf(hCtl)->font(), text);
        }
    });
}

}
