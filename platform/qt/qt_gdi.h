// The graphics service's surfaces on Qt (gdi/surface.h): a bitmap's or an icon's pixels
// are a QImage; a widget being painted is drawn through its painter.
#pragma once

#include <QImage>
#include <QPainter>

#include <functional>
#include <vector>

#include "gdi/surface.h"
#include "windows.h"

namespace vorn::qt {

// Installs the Qt graphics as the application starts.
void UseQtGraphics();

// The pixels of a Qt surface (a bitmap's or an icon's); null for one that holds none.
const QImage* ImageOf(const vorn::gdi::Surface* surface);
// Every size an icon's surface holds, what the window manager is given; none for another.
std::vector<QImage> IconSizesOf(const vorn::gdi::Surface* surface);

// What every surface of the Qt graphics is: something a painter draws on.
class QtSurface : public vorn::gdi::Surface {
public:
    virtual const QImage* Image() const { return nullptr; }

protected:
    // Runs draw with a painter on the surface's pixels.
    virtual void Paint(const std::function<void(QPainter&)>& draw) = 0;

    void DoFillRect(const RECT& rect, COLORREF crColor) override;
    void DoDrawText(POINT at, std::string_view text, const vorn::gdi::FontFace& font, const vorn::gdi::TextColors& colors) override;
    void DoCopyFrom(POINT at, SIZE size, const vorn::gdi::Surface& source, POINT from) override;
    void DoDrawIcon(POINT at, const vorn::gdi::Surface& icon) override;
};

// A widget while it is painted, through its painter (which clips to the widget).
class PainterSurface : public QtSurface {
public:
    PainterSurface(QPainter* painter, QSize size) : m_painter(painter), m_size(size) { }
    SIZE Size() const override { return SIZE { m_size.width(), m_size.height() }; }
    LONG RowBytes() const override { return LONG(m_size.width()) * 4; }

protected:
    void Paint(const std::function<void(QPainter&)>& draw) override;
    void DoCopyFrom(POINT at, SIZE size, const vorn::gdi::Surface& source, POINT from) override;

private:
    QPainter* m_painter;
    QSize m_size;
};

inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

}
