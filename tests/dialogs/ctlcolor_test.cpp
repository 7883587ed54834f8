// What the layer asks and paints for the dialogs' colours, seen with a handler that
// answers each control type in colours of its own: which type every control is asked
// as, the dialog's own brush when WM_ERASEBKGND is left undone, and the text colour, the
// text background colour and the brush each where it belongs.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "driver.h"
#include "painted_pixels.h"
#include "stdafx.h"

namespace {

// The colours of one control type: for the text, for the cell behind the text, and for the brush
// that fills the rest. Where text is checked the three differ, so a pixel's colour tells which of
// them painted it.
struct Scheme {
    COLORREF crText;
    COLORREF crTextBack;
    COLORREF crBrush;
};

// The four brushes all differ, so a control filled with another type's brush is noticed. For the
// dialog and the buttons only the type asked and the dialog's brush are checked, and their text
// colours stay black.
const Scheme kDialog { RGB(0, 0, 0), RGB(0, 0, 0), RGB(200, 230, 200) };
const Scheme kStatic { RGB(0, 0, 200), RGB(255, 255, 160), RGB(200, 220, 255) };
const Scheme kListBox { RGB(180, 0, 0), RGB(255, 230, 180), RGB(220, 255, 220) };
const Scheme kButton { RGB(0, 0, 0), RGB(0, 0, 0), RGB(250, 200, 120) };

// Returns a reference to one of the constants above, never a copy, because the address of the
// scheme is the key under which SchemeDlg finds its brush. Types without a case of their own get
// the static colours.
const Scheme& SchemeOf(UINT nCtlColor)
{
    switch (nCtlColor) {
    case CTLCOLOR_DLG: return kDialog;
    case CTLCOLOR_LISTBOX: return kListBox;
    case CTLCOLOR_BTN: return kButton;
    default: return kStatic;
    }
}

// Any of Vorn's templates, painted in the colours above; erasing is left to the layer.
class SchemeDlg : public CDialog {
public:
    // All brushes are made before the dialog opens and belong to it, so the handles that
    // OnCtlColor gives out stay valid as long as the dialog object lives.
    explicit SchemeDlg(UINT nIDTemplate)
        : CDialog(nIDTemplate)
    {
        for (const Scheme* scheme : { &kDialog, &kStatic, &kListBox, &kButton })
            m_brushes[scheme].CreateSolidBrush(scheme->crBrush);
    }

    // For each window, the types it was asked as. Repainting adds nothing to a set, but a control
    // asked as two different types shows both, so comparing with a set of one also rules out a
    // second type.
    std::map<HWND, std::set<UINT>> m_asked;
    int m_nErase { 0 };
    int m_nOtherMode { 0 };  // answers asked on a context whose mode is not opaque

protected:
    // FALSE with nothing painted says that the background is still to be erased, which makes the
    // layer fill it with the brush answered for CTLCOLOR_DLG.
    afx_msg BOOL OnEraseBkgnd(CDC* /*pDC*/)
    {
        ++m_nErase;
        return FALSE;
    }

    // Records the question, then answers it in the colours of that type. A question without a
    // window is kept under the null handle.
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
    {
        m_asked[pWnd ? pWnd->m_hWnd : nullptr].insert(nCtlColor);
        // The text background colour is painted only in opaque mode, so another mode would make
        // the colour set below have no effect.
        if (pDC->GetBkMode() != OPAQUE)
            ++m_nOtherMode;
        pDC->SetTextColor(SchemeOf(nCtlColor).crText);
        pDC->SetBkColor(SchemeOf(nCtlColor).crTextBack);
        // Only the handle is given out; m_brushes keeps the brush and deletes it with the dialog.
        return m_brushes[&SchemeOf(nCtlColor)];
    }

    DECLARE_MESSAGE_MAP()

private:
    std::map<const Scheme*, CBrush> m_brushes;
};

// The two handlers are reached only through these entries. Without them CDialog's own handling
// would answer and nothing would be recorded.
BEGIN_MESSAGE_MAP(SchemeDlg, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

std::set<UINT> AskedAs(const SchemeDlg& dlg, HWND hWnd)
{
    // A window that was never asked gives an empty set, which the list box test uses to show that
    // a hidden control was left alone.
    auto found = dlg.m_asked.find(hWnd);
    return found == dlg.m_asked.end() ? std::set<UINT> {} : found->second;
}

// Each of the three colours must appear in area and no other may. Callers therefore pass an area
// without frames or marks, which have colours of their own.
void ExpectInk(const vorn::testing::Image& image, const QRect& area, const Scheme& scheme, const std::string& what)
{
    vorn::test::dialogs::Ink ink = vorn::test::dialogs::InkOf(image, area, scheme.crText, scheme.crTextBack, scheme.crBrush);
    EXPECT_GT(ink.nFore, 0) << what << ": no pixel of the text colour";
    EXPECT_GT(ink.nBack, 0) << what << ": no pixel of the text background colour";
    EXPECT_GT(ink.nFill, 0) << what << ": no pixel of the brush";
    EXPECT_EQ(ink.nOther, 0) << what << ": " << ink.firstOther;
}

TEST(CtlColor, OptionsTemplate)
{
    SchemeDlg dlg(IDD_OPTION_DIALOG);
    vorn::testing::RunModal(dlg, [&](HWND hDlg) {
        // The grab comes before the records are read, because the questions are asked as the
        // controls paint.
        vorn::testing::Image image = vorn::testing::Grab(hDlg);
        EXPECT_GT(dlg.m_nErase, 0);
        EXPECT_EQ(AskedAs(dlg, hDlg), (std::set<UINT> { CTLCOLOR_DLG }));
        // One pixel in from two opposite corners, where no control lies, the dialog's own brush
        // must show.
        EXPECT_EQ(vorn::test::dialogs::ColorAt(image, 1, 1), kDialog.crBrush);
        EXPECT_EQ(vorn::test::dialogs::ColorAt(image, image.width() - 2, image.height() - 2), kDialog.crBrush);
        for (int nID : { IDOK, IDCANCEL })
            EXPECT_EQ(AskedAs(dlg, ::GetDlgItem(hDlg, nID)), (std::set<UINT> { CTLCOLOR_BTN })) << nID;
        // Check boxes are asked as static controls, although they are of the same window class as
        // the push buttons above, which are asked as buttons.
        for (int nID : { IDC_CHECK_AUTOPLAY, IDC_CHECK_MINIMIZE, IDC_CHECK_RANDOM }) {
            HWND hBox = ::GetDlgItem(hDlg, nID);
            EXPECT_EQ(AskedAs(dlg, hBox), (std::set<UINT> { CTLCOLOR_STATIC })) << nID;
            vorn::testing::Image box = vorn::testing::Grab(hBox);
            // The left quarter holds the check mark's square and is left out. At a width of 101
            // the area starts at 25 and is 76 wide, so it ends exactly at the right edge.
            ExpectInk(box, QRect(box.width() / 4, 0, box.width() - box.width() / 4, box.height()), kStatic,
                "check box " + std::to_string(nID));
        }
        for (HWND h : vorn::test::dialogs::Children(hDlg)) {
            if (!vorn::test::dialogs::IsGroupBox(h))
                continue;
            EXPECT_EQ(AskedAs(dlg, h), (std::set<UINT> { CTLCOLOR_STATIC }));
            QRect label = vorn::test::dialogs::RectIn(hDlg, h);
            label.setHeight(12);
            // The label lies in the top 12 pixels. The inset drops 9 columns at the left and a row
            // above and below, which leaves 10 rows. Other colours are not counted here, since the
            // group box's frame line runs through the same strip.
            vorn::test::dialogs::Ink ink = vorn::test::dialogs::InkOf(image, label.adjusted(9, 1, 0, -1), kStatic.crText, kStatic.crTextBack, kDialog.crBrush);
            EXPECT_GT(ink.nFore, 0) << "group box label";
            EXPECT_GT(ink.nBack, 0) << "group box label cell";
        }
    });
    // Read after the dialog has closed, so it covers every question asked during the run.
    EXPECT_EQ(dlg.m_nOtherMode, 0);
}

TEST(CtlColor, AboutTemplate)
{
    SchemeDlg dlg(IDD_ABOUTBOX);
    vorn::testing::RunModal(dlg, [&](HWND hDlg) {
        vorn::testing::Grab(hDlg);  // paints every child once
        int nTexts = 0;
        for (HWND h : vorn::test::dialogs::Children(hDlg)) {
            if (::GetDlgCtrlID(h) == IDOK)
                continue;
            // The check stands before the text filter, so the icon must be asked as a static
            // control too, though it has no text to examine.
            EXPECT_EQ(AskedAs(dlg, h), (std::set<UINT> { CTLCOLOR_STATIC })) << "child " << nTexts;
            if (!vorn::test::dialogs::IsTextStatic(h))
                continue;
            ++nTexts;
            vorn::testing::Image text = vorn::testing::Grab(h);
            ExpectInk(text, vorn::test::dialogs::Whole(text), kStatic, "text " + std::to_string(nTexts));
        }
        EXPECT_EQ(nTexts, 2);
    });
}

TEST(CtlColor, ListBoxOfTheMainTemplate)
{
    SchemeDlg dlg(IDD_PLAYER_DIALOG);
    vorn::testing::RunModal(dlg, [&](HWND hDlg) {
        // The focus is moved to a button before the grab, so that no focus mark in the list adds a
        // colour outside the scheme.
        HWND hList = ::GetDlgItem(hDlg, IDC_LIST_NAME);
        for (const char* item : { "first.wav", "second.wav" })
            ::SendMessage(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        ::SetFocus(::GetDlgItem(hDlg, IDC_SETTINGS));
        vorn::testing::Image list = vorn::testing::Grab(hList);
        EXPECT_EQ(AskedAs(dlg, hList), (std::set<UINT> { CTLCOLOR_LISTBOX }));
        // The rows are drawn on the text background; below them the brush shows.
        ExpectInk(list, vorn::test::dialogs::Whole(list).adjusted(3, 3, -3, -3), kListBox, "list box");
        // Six pixels above the lower edge lies well below the two short rows, so only the brush
        // can show there.
        EXPECT_EQ(vorn::test::dialogs::ColorAt(list, list.width() / 2, list.height() - 6), kListBox.crBrush);
        EXPECT_TRUE(AskedAs(dlg, ::GetDlgItem(hDlg, IDC_LIST_PATH)).empty()) << "a hidden list box was asked";
    });
}

}
