// Drawing by handle: what a DC draws on, and the copy memo that the pixel stamps allow
// (see surface.h).
#include <string_view>

#include "gdi_objects.h"

namespace vorn::gdi {

namespace {

// The surface a DC draws on: the window's while it is painted, or the bitmap selected into
// a memory DC; null for one that draws on nothing (the display).
Surface* TargetOf(HDC__* dc)
{
    if (dc == nullptr)
        return nullptr;
    if (dc->kind == DCKind::Paint)
        return dc->paintSurface;
    // A display DC ends up with null here, which is why drawing calls on it return FALSE.
    HBITMAP__* bitmap = dc->kind == DCKind::Memory ? BitmapOf(dc->bitmap) : nullptr;
    return bitmap ? bitmap->surface.get() : nullptr;
}

HBITMAP__* SourceBitmap(HDC__* dc)
{
    HBITMAP__* bitmap = dc && dc->kind == DCKind::Memory ? BitmapOf(dc->bitmap) : nullptr;
    // The stock bitmap has no surface until a backend is installed, so a live bitmap alone is not
    // enough.
    return bitmap && bitmap->surface ? bitmap : nullptr;
}

const FontFace* FaceOf(HDC__* dc)
{
    HFONT__* font = FontOf(dc->font);
    // A font handle that is no longer alive falls back to the stock font. So does the stock font
    // while it has no face: asking StockFont again fills the face in once a backend is there.
    if (font == nullptr || font->face == nullptr)
        font = FontOf(StockFont());
    return font ? font->face.get() : nullptr;
}

std::string_view TextOf(LPCTSTR lpszString, int nCount)
{
    return lpszString && nCount > 0 ? std::string_view(lpszString, size_t(nCount)) : std::string_view();
}

bool Repeats(const CopyMemo& last, const CopyMemo& copy, const Surface& dest)
{
    // A matching destination stamp proves that nothing has drawn there since the remembered copy.
    // A new bitmap's memo holds stamps of 0, which no surface has, so its first copy is not
    // skipped.
    return dest.Stamp() == last.resultStamp && copy.sourceStamp == last.sourceStamp && copy.at.x == last.at.x
        && copy.at.y == last.at.y && copy.size.cx == last.size.cx && copy.size.cy == last.size.cy
        && copy.from.x == last.from.x && copy.from.y == last.from.y;
}

}

BOOL BitBlt(HDC hDest, int x, int y, int nWidth, int nHeight, HDC hSrc, int xSrc, int ySrc, DWORD dwRop)
{
    HDC__* dest = DCOf(hDest);
    HBITMAP__* source = SourceBitmap(DCOf(hSrc));
    if (dest == nullptr || source == nullptr || dwRop != SRCCOPY || nWidth < 0 || nHeight < 0)
        return FALSE;
    Surface* target = TargetOf(dest);
    if (target == nullptr)
        return FALSE;
    // The source stamp is read before the copy. When a bitmap is copied onto itself the copy
    // changes that stamp, so a repeated call, which shifts the pixels again, is not taken for a
    // repeat.
    CopyMemo copy { source->surface->Stamp(), 0, { x, y }, { nWidth, nHeight }, { xSrc, ySrc } };
    HBITMAP__* destBitmap = dest->kind == DCKind::Memory ? BitmapOf(dest->bitmap) : nullptr;
    // For example, a copy from a source at stamp 5 leaves the destination at 9. The same call
    // again finds 5 and 9 and returns; after a FillRect on the destination its stamp is 10 or
    // more, and the copy runs.
    if (destBitmap && Repeats(destBitmap->lastCopy, copy, *target))
        return TRUE;
    target->CopyFrom(copy.at, copy.size, *source->surface, copy.from);
    if (destBitmap) {
        // Read after CopyFrom, which takes a new stamp; an earlier value would never match. Paint
        // DCs have no bitmap to hold a memo, so they copy each time.
        copy.resultStamp = target->Stamp();
        destBitmap->lastCopy = copy;
    }
    return TRUE;
}

BOOL FillRect(HDC hDC, const RECT* pRect, COLORREF crColor)
{
    Surface* target = TargetOf(DCOf(hDC));
    if (pRect == nullptr || target == nullptr)
        return FALSE;
    target->FillRect(*pRect, crColor);
    return TRUE;
}

// The point is the top-left corner of the text cell; an opaque background fills the cell.
BOOL TextOut(HDC hDC, int x, int y, LPCTSTR lpszString, int nCount)
{
    HDC__* dc = DCOf(hDC);
    if (dc == nullptr || nCount < 0 || (lpszString == nullptr && nCount > 0))
        return FALSE;
    std::string_view text = TextOf(lpszString, nCount);
    // Empty text succeeds before the target is looked at, even on a display DC.
    if (text.empty())
        return TRUE;
    Surface* target = TargetOf(dc);
    const FontFace* face = FaceOf(dc);
    if (target == nullptr || face == nullptr)
        return FALSE;
    target->DrawText({ x, y }, text, *face, TextColors { dc->textColor, dc->bkColor, dc->bkMode == OPAQUE });
    return TRUE;
}

SIZE GetTextExtent(HDC hDC, LPCTSTR lpszString, int nCount)
{
    HDC__* dc = DCOf(hDC);
    const FontFace* face = dc ? FaceOf(dc) : nullptr;
    // Measuring needs a font but no surface, so it also works on a display DC.
    return face ? face->TextExtent(TextOf(lpszString, nCount)) : SIZE { 0, 0 };
}

BOOL DrawIcon(HDC hDC, int x, int y, HICON hIcon)
{
    HICON__* icon = IconOf(hIcon);
    Surface* target = TargetOf(DCOf(hDC));
    if (icon == nullptr || icon->image == nullptr || target == nullptr)
        return FALSE;
    target->DrawIcon({ x, y }, *icon->image);
    return TRUE;
}

}
