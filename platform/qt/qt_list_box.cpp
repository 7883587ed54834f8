#include "qt_controls.h"

#include <QEvent>
#include <QSignalBlocker>

#include "user/desktop_events.h"
#include "afxwin.h"
#include "qt_control_binding.h"

namespace vorn::qt {

namespace peer = vorn::user::peer;

ListBoxWidget::ListBoxWidget(HWND hWnd, QWidget* parent)
    : QListWidget(parent)
    , m_hWnd(hWnd)
{
    BindToWindow(this, hWnd);
    viewport()->setProperty("vornHwnd", property("vornHwnd"));
    setSelectionMode((peer::Style(hWnd) & LBS_EXTENDEDSEL) ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    // A modal frame is a raised edge two pixels wide, not the style's one-pixel line.
    if (peer::ExStyle(hWnd) & WS_EX_DLGMODALFRAME)
        setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    connect(this, &QListWidget::itemSelectionChanged, this, &ListBoxWidget::OnUserSelectionChanged);
}

void ListBoxWidget::OnUserSelectionChanged()
{
    std::vector<char> selected(size_t(count()), 0);
    for (int i = 0; i < count(); ++i)
        selected[size_t(i)] = item(i)->isSelected() ? 1 : 0;
    vorn::user::events::ListSelectionChanged(m_hWnd, selected);
}

// Each change of Qt's selection costs in proportion to the selection, so only the items
// whose mark differs are touched: a restore that marks 200 items one by one stays quick.
void ListBoxWidget::SyncSelection(int nIndex)
{
    QSignalBlocker blocker(this);
    int first = nIndex < 0 ? 0 : nIndex;
    int last = nIndex < 0 ? count() - 1 : nIndex;
    const std::vector<char>& marks = peer::ListMarks(m_hWnd);
    for (int i = first; i <= last && i < count() && size_t(i) < marks.size(); ++i) {
        bool selected = marks[size_t(i)] != 0;
        if (item(i)->isSelected() != selected)
            item(i)->setSelected(selected);
    }
    viewport()->update();
}

void ListBoxWidget::ApplyColors()
{
    CtlColors colors = AskCtlColors(m_hWnd, CTLCOLOR_LISTBOX);
    ApplyTextColors(this, colors);
    if (!colors.bAnswered)
        return;
    // The brush fills the box; each item's row is drawn on the text background colour.
    QBrush row(colors.textBack);
    for (int i = 0; i < count(); ++i)
        if (item(i)->background() != row)
            item(i)->setBackground(row);
}

bool ListBoxWidget::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Paint)
        ApplyColors();
    return QListWidget::viewportEvent(event);
}

}
