// How list boxes look on the Qt desktop: the modal frame's raised edge, and items drawn
// with every character they hold.
#include <gtest/gtest.h>

#include <algorithm>

#include <QFrame>
#include <QListWidget>

#include "hand_made_dialog.h"
#include "platform/qt/qt_peers.h"

namespace {

using vorn::test::user::HandMadeDialog;
using vorn::test::user::Item;
using vorn::test::user::Template;

// Grabs list boxes as their Qt widgets draw them and judges the pixels. The first test compares
// the lightness of the four edges of a framed box and checks that its frame style differs from
// that of a plain box; the second draws different texts in the same row and compares the pictures.
// No exact colour is expected, only differences and loose limits.
const DWORD kListStyle = LBS_NOINTEGRALHEIGHT | LBS_EXTENDEDSEL | WS_VSCROLL | WS_TABSTOP;

}

TEST(ListBoxLook, AModalFrameIsARaisedEdgeTwoPixelsWide)
{
    const int kFramed = 401, kPlain = 402;
    vorn::rc::DialogItem framed = Item("LISTBOX", kFramed, "", 5, 5, 60, 50, kListStyle | WS_VISIBLE);
    // Item sets the extended style to 0, so the frame flag has to be added afterwards.
    framed.exStyle = WS_EX_DLGMODALFRAME;
    HandMadeDialog dlg(Template({ framed, Item("LISTBOX", kPlain, "", 70, 5, 60, 50, kListStyle | WS_VISIBLE) }));
    auto* frame = qobject_cast<QFrame*>(vorn::qt::WidgetOf(::GetDlgItem(dlg.m_hWnd, kFramed)));
    auto* plain = qobject_cast<QFrame*>(vorn::qt::WidgetOf(::GetDlgItem(dlg.m_hWnd, kPlain)));
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(frame->frameWidth(), 2);
    vorn::testing::Image shown = vorn::testing::Grab(::GetDlgItem(dlg.m_hWnd, kFramed));
    const int mid = shown.width() / 2, middle = shown.height() / 2;
    auto lightness = [&](int x, int y) { return QColor(shown.pixel(x, y)).lightness(); };
    // The lighter of the two dark sides is the reference, so a light edge more than 40 above it,
    // on a scale of 0 to 255, stands out from both.
    const int dark = std::max(lightness(mid, shown.height() - 1), lightness(shown.width() - 1, middle));
    // Raised: light above and to the left, dark below and to the right, on both rows.
    for (int edge : { 0, 1 }) {
        SCOPED_TRACE(edge);
        EXPECT_GT(lightness(mid, edge), dark + 40);
        EXPECT_GT(lightness(edge, middle), dark + 40);
        EXPECT_LT(lightness(mid, shown.height() - 1 - edge), 200);
        EXPECT_LT(lightness(shown.width() - 1 - edge, middle), 200);
    }
    EXPECT_NE(plain->frameStyle(), frame->frameStyle()) << "a list box without one keeps the plain border";
}

TEST(ListBoxLook, AnUnderscoreInAnItemIsDrawn)
{
    const int kQuiet = 102;
    HandMadeDialog dlg(Template({ Item("LISTBOX", kQuiet, "", 70, 5, 60, 100, kListStyle | WS_VISIBLE) }));
    CListBox quiet;
    quiet.Attach(::GetDlgItem(dlg.m_hWnd, kQuiet));
    auto* view = qobject_cast<QListWidget*>(vorn::qt::WidgetOf(quiet.m_hWnd));
    ASSERT_NE(view, nullptr);
    // The same row of the same box, once with the underscore and once with a space.
    auto rowWith = [&](const char* text) {
        quiet.ResetContent();
        quiet.AddString(text);
        vorn::testing::PumpFor(5);
        // visualItemRect counts from the viewport, but the grab starts at the widget's corner,
        // outside the frame; adding the viewport's position lines the two up.
        QRect row = view->visualItemRect(view->item(0)).translated(view->viewport()->pos());
        return vorn::testing::Grab(quiet.m_hWnd).copy(row.x(), row.y(), row.width(), row.height());
    };
    vorn::testing::Image underscore = rowWith("a_440.wav"), space = rowWith("a 440.wav");
    EXPECT_FALSE(underscore.isNull());
    EXPECT_NE(underscore, space);
    // Without this, the difference above might come from drawing that varies by itself and not
    // from the underscore.
    EXPECT_EQ(rowWith("a 440.wav"), space) << "the row is drawn alike each time";
}
