// The title banner: every frame is drawn into an off-screen bitmap that the banner
// control shows; the text swings 20 pixels to either side on a 40-tick period.
#include "mainwnd/PlayerDlg.h"

#include "util/TrigTool.h"

// The top-left corner of the text cell centred in the banner, each half truncated
// toward zero (a title wider than the banner starts left of it).
static CPoint CentredOrigin(const CDC& dc, const CString& strText, int nWidth, int nHeight)
{
    CSize size = dc.GetTextExtent(strText);
    return CPoint((nWidth - size.cx) / 2, (nHeight - size.cy) / 2);
}

void CPlayerDlg::InitBanner()
{
    m_dcDisplay.CreateDC("DISPLAY", nullptr, nullptr, nullptr);

    m_bmpBannerBack.LoadBitmap(IDB_BANNER);
    BITMAP bm {};
    m_bmpBannerBack.GetObject(sizeof(BITMAP), &bm);
    m_nBannerWidth = bm.bmWidth;
    m_nBannerHeight = bm.bmHeight;
    m_bmpBanner.CreateCompatibleBitmap(&m_dcDisplay, m_nBannerWidth, m_nBannerHeight);

    CDC dcBack, dcBanner;
    dcBack.CreateCompatibleDC(&m_dcDisplay);
    dcBanner.CreateCompatibleDC(&m_dcDisplay);
    CBitmap* pOldBack = dcBack.SelectObject(&m_bmpBannerBack);
    CBitmap* pOldBanner = dcBanner.SelectObject(&m_bmpBanner);

    // The resource only gives the size; its picture is painted over for good.
    m_crBannerBack = 0xC8C8E0;
    dcBack.FillSolidRect(0, 0, m_nBannerWidth, m_nBannerHeight, m_crBannerBack);
    dcBanner.BitBlt(0, 0, m_nBannerWidth, m_nBannerHeight, &dcBack, 0, 0, SRCCOPY);

    m_fontBanner.CreatePointFont(90, "ＭＳ ゴシック", &dcBanner);
    CFont* pOldFont = dcBanner.SelectObject(&m_fontBanner);
    CPoint ptText = CentredOrigin(dcBanner, m_strBanner, m_nBannerWidth, m_nBannerHeight);
    m_nTextX = ptText.x;
    m_nTextY = ptText.y;

    dcBack.SelectObject(pOldBack);
    dcBanner.SelectObject(pOldBanner);
    dcBanner.SelectObject(pOldFont);
    dcBack.DeleteDC();
    dcBanner.DeleteDC();

    m_banner.SetBitmap(m_bmpBanner);
}

// The banner's window text is the title as well: the picture cannot be read aloud.
void CPlayerDlg::SetBannerTitle(const CString& strTitle)
{
    m_strBanner = strTitle;
    m_banner.SetWindowText(m_strBanner);
}

void CPlayerDlg::CenterBannerText()
{
    CDC dc;
    dc.CreateCompatibleDC(&m_dcDisplay);
    CBitmap* pOldBitmap = dc.SelectObject(&m_bmpBanner);
    CFont* pOldFont = dc.SelectObject(&m_fontBanner);

    CPoint ptText = CentredOrigin(dc, m_strBanner, m_nBannerWidth, m_nBannerHeight);
    m_nTextX = ptText.x;
    m_nTextY = ptText.y;

    dc.SelectObject(pOldBitmap);
    dc.SelectObject(pOldFont);
    dc.DeleteDC();
}

void CPlayerDlg::DrawBannerFrame()
{
    CDC dcBack, dcBanner;
    dcBack.CreateCompatibleDC(&m_dcDisplay);
    dcBanner.CreateCompatibleDC(&m_dcDisplay);
    CBitmap* pOldBack = dcBack.SelectObject(&m_bmpBannerBack);
    CBitmap* pOldBanner = dcBanner.SelectObject(&m_bmpBanner);

    dcBanner.BitBlt(0, 0, m_nBannerWidth, m_nBannerHeight, &dcBack, 0, 0, SRCCOPY);

    // A new DC's defaults do the rest: black text, opaque, the point is the top left.
    CFont* pOldFont = dcBanner.SelectObject(&m_fontBanner);
    COLORREF crOldBack = dcBanner.SetBkColor(m_crBannerBack);

    int nAngle = ((m_nTick % 40) * 360) / 40;
    CTrigTool trig;
    double c = trig.Cos(1, nAngle);
    int x = m_nTextX + int(c * 20.0);
    dcBanner.TextOut(x, m_nTextY, m_strBanner);

    dcBack.SelectObject(pOldBack);
    dcBack.DeleteDC();
    dcBanner.SetBkColor(crOldBack);
    dcBanner.SelectObject(pOldBanner);
    dcBanner.SelectObject(pOldFont);
    dcBanner.DeleteDC();

    m_banner.SetBitmap(m_bmpBanner);
}
