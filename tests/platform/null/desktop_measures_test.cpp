// The null desktop measures dialogs as the Qt desktop does at 96 dpi, so that a dialog
// has the same size and layout on both: the base units of the faces the dialogs use, and
// the screen. Runs on the Qt desktop, which it compares against.
#include <gtest/gtest.h>

#include <string>

#include "platform/null/null_desktop.h"
#include "platform/user/desktop.h"
#include "windows.h"

namespace {

struct FaceCase {
    const char* face;
    int nPointSize;
};

TEST(NullDesktopMeasures, DialogBaseUnitsAreTheQtDesktops)
{
    const FaceCase cases[] = {
        { "ＭＳ Ｐゴシック", 9 },
        { "ＭＳ Ｐゴシック", 12 },
        { "ＭＳ Ｐゴシック", 20 },
        { "ＭＳ ゴシック", 9 },
    };
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.nPointSize));
        int qtX = 0, qtY = 0, qtHeight = 0, nullX = 0, nullY = 0, nullHeight = 0;
        vorn::user::TheDesktop().DialogBaseUnits(c.face, c.nPointSize, &qtX, &qtY, &qtHeight);
        vorn::null::TheNullDesktop().DialogBaseUnits(c.face, c.nPointSize, &nullX, &nullY, &nullHeight);
        EXPECT_EQ(nullX, qtX);
        EXPECT_EQ(nullY, qtY);
        EXPECT_EQ(nullHeight, qtHeight);
    }
}

TEST(NullDesktopMeasures, TheScreenIsTheOffscreenOne)
{
    for (int nIndex : { SM_CXSCREEN, SM_CYSCREEN, SM_CXICON, SM_CYICON, SM_CXSMICON, SM_CYSMICON }) {
        SCOPED_TRACE(nIndex);
        EXPECT_EQ(vorn::null::TheNullDesktop().ScreenMetric(nIndex), vorn::user::TheDesktop().ScreenMetric(nIndex));
    }
}

}
