/*
 * Draws a static control, as a bitmap, an icon or lines of text, from the state its window holds.
 * FitToImage sizes the widget to its image, HasNewPixels tells whether a repaint would show
 * anything new, and paintEvent draws by the style's type. The last two share m_paintedStamp, the
 * stamp of the bitmap last drawn. Image, style and text are fetched from the window at each use,
 * not kept here.
 */
#include "qt_controls.h"

#include <QPainter>

#include "gdi/for_desktop.h"
#include "user/desktop_events.h"
#include "afxwin.h"
#include "qt_control_binding.h"
#include "qt_gdi.h"

namespace vorn::qt {

namespace peer = vorn::user::peer;

StaticWidget::StaticWidget(HWND hWnd, QWidget* parent)
    : QWidget(parent)
    , m_hWnd(hWnd)
{
    BindToWindow(this, hWnd);
    setFocusPolicy(Qt::NoFocus);
}

void StaticWidget::FitToImage()
{
    // An image static takes its image's size, and a sunken edge around it.
    DWORD type = peer::Style(m_hWnd) & SS_TYPEMASK;
    const QImage* image = type == SS_BITMAP ? vorn::qt::ImageOf(vorn::gdi::SurfaceOf(peer::Image(m_hWnd)))
        : type == SS_ICON                   ? vorn::qt::ImageOf(vorn::gdi::SurfaceOfIcon(peer::Icon(m_hWnd)))
                                            : nullptr;
    // Text statics, and image statics without an image yet, keep the size they have.
    if (!image)
        return;
    int edge = (peer::Style(m_hWnd) & SS_SUNKEN) ? 1 : 0;
    RECT r = peer::Rect(m_hWnd);
    // Device-independent size is pixels divided by the image's scale: 200 pixels at scale 2 count
    // as 100, and a sunken edge makes that 102.
    r.right = r.left + int(image->deviceIndependentSize().width()) + 2 * edge;
    r.bottom = r.top + int(image->deviceIndependentSize().height()) + 2 * edge;
    vorn::user::events::Placed(m_hWnd, r);
    QRect fitted(r.left, r.top, r.right - r.left, r.bottom - r.top);
    // The banner hands over a frame ten times a second, always of the same size.
    if (geometry() != fitted || !testAttribute(Qt::WA_Resized))
        setGeometry(fitted);
}

// Types other than bitmaps carry no stamp here and count as new. A stamp of 0 does too; otherwise,
// after painting stamp 7, another 7 is old and 8 is new.
bool StaticWidget::HasNewPixels() const
{
    if ((peer::Style(m_hWnd) & SS_TYPEMASK) != SS_BITMAP)
        return true;
    uint64_t stamp = vorn::gdi::PixelStampOf(peer::Image(m_hWnd));
    return stamp == 0 || stamp != m_paintedStamp;
}

// Drawn last, over the image, and as bands one pixel wide rather than lines: at a
// fractional scale (1.5) the image's scaled edge rows covered the top and left lines.
void StaticWidget::PaintSunkenEdge(QPainter& painter)
{
    const QColor dark = palette().color(QPalette::Dark), light = palette().color(QPalette::Light);
    painter.fillRect(QRectF(0, 0, width(), 1), dark);
    painter.fillRect(QRectF(0, 0, 1, height()), dark);
    // The light bands come after the dark ones, so the bottom-left and top-right corners end up
    // light.
    painter.fillRect(QRectF(0, height() - 1, width(), 1), light);
    painter.fillRect(QRectF(width() - 1, 0, 1, height()), light);
}

void StaticWidget::paintEvent(QPaintEvent*)
{
    // Qt can still ask for a paint after the window has gone, and everything below reads from the
    // window.
    if (!vorn::user::IsLive(m_hWnd))
        return;
    QPainter painter(this);
    DWORD type = peer::Style(m_hWnd) & SS_TYPEMASK;
    int edge = (peer::Style(m_hWnd) & SS_SUNKEN) ? 1 : 0;
    if (type == SS_BITMAP) {
        if (const QImage* image = vorn::qt::ImageOf(vorn::gdi::SurfaceOf(peer::Image(m_hWnd)))) {
            painter.drawImage(edge, edge, *image);
            // Recorded only once an image was drawn; a paint without one leaves the old stamp
            // standing.
            m_paintedStamp = vorn::gdi::PixelStampOf(peer::Image(m_hWnd));
        }
        if (edge)
            PaintSunkenEdge(painter);
        return;
    }
    if (type == SS_ICON) {
        CtlColors colors = AskCtlColors(m_hWnd, CTLCOLOR_STATIC);
        if (colors.bAnswered)
            painter.fillRect(rect(), colors.brush);
        if (const QImage* image = vorn::qt::ImageOf(vorn::gdi::SurfaceOfIcon(peer::Icon(m_hWnd))))
            painter.drawImage(0, 0, *image);
        if (edge)
            PaintSunkenEdge(painter);
        return;
    }
    PaintText(painter);
    if (edge)
        PaintSunkenEdge(painter);
}

void StaticWidget::PaintText(QPainter& painter)
{
    CtlColors colors = AskCtlColors(m_hWnd, CTLCOLOR_STATIC);
    if (colors.bAnswered)
        painter.fillRect(rect(), colors.brush);
    QFontMetrics metrics(font());
    QString text = FromLocal(peer::Text(m_hWnd));
    int y = 0;
    // split keeps empty parts, so a blank line still takes up its height.
    for (const QString& line : text.split('\n')) {
        QString shown = WithoutMnemonic(line);
        // Only as wide as the text, so textBack lies behind the words and the brush shows beside
        // them.
        QRect cell(0, y, metrics.horizontalAdvance(shown), metrics.height());
        if (colors.bAnswered)
            painter.fillRect(cell, colors.textBack);
        painter.setPen(colors.bAnswered ? colors.text : palette().color(QPalette::WindowText));
        // drawText wants the baseline, not the top: with height 16 and ascent 12, the first two
        // lines sit at 12 and 28.
        painter.drawText(cell.topLeft() + QPoint(0, metrics.ascent()), shown);
        y += metrics.height();
    }
}


}
