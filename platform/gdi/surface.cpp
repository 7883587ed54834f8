/*
 * Keeps the installed backend and wraps its drawing members, so that a write through Surface ends
 * with a new pixel stamp.
 */
#include "surface.h"

#include "gdi_objects.h"

namespace vorn::gdi {

namespace {

Graphics* g_graphics = nullptr;

uint64_t NewPixelStamp()
{
    static uint64_t s_last = 0;
    // Counts up before returning, so stamps start at 1 and 0 never belongs to a surface.
    return ++s_last;
}

}

void UseGraphics(Graphics& graphics)
{
    g_graphics = &graphics;
}

Graphics* InstalledGraphics()
{
    return g_graphics;
}

Surface::Surface()
    : m_stamp(NewPixelStamp())
{
}

void Surface::TakeNewStamp()
{
    m_stamp = NewPixelStamp();
}

void Surface::FillRect(const RECT& rect, COLORREF crColor)
{
    DoFillRect(rect, crColor);
    // Taken even if clipping left nothing to draw; that costs at most a needless copy or repaint.
    TakeNewStamp();
}

void Surface::DrawText(POINT at, std::string_view text, const FontFace& font, const TextColors& colors)
{
    DoDrawText(at, text, font, colors);
    TakeNewStamp();
}

void Surface::CopyFrom(POINT at, SIZE size, const Surface& source, POINT from)
{
    DoCopyFrom(at, size, source, from);
    TakeNewStamp();
}

void Surface::DrawIcon(POINT at, const Surface& icon)
{
    DoDrawIcon(at, icon);
    TakeNewStamp();
}

}
