#include "qt_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "afxwin.h"
#include "qt_controls.h"
#include "qt_toplevel.h"

namespace vorn::qt {
namespace {

namespace peer = vorn::user::peer;

bool IsImageStatic(HWND hWnd)
{
    DWORD type = peer::Style(hWnd) & SS_TYPEMASK;
    return vorn::user::IsClass(hWnd, "STATIC") && (type == SS_BITMAP || type == SS_ICON);
}

// A top-level window is a dialog named by its caption, minimised too (Qt would name a
// minimised window by its icon text, which the layer never sets).
class DialogAccessible : public QAccessibleWidget {
public:
    explicit DialogAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Dialog)
    {
    }

    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Name ? widget()->windowTitle() : QAccessibleWidget::text(type);
    }
};

// A static reads as a label: its name and its text are the window's text.
class LabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    LabelAccessible(QWidget* widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(int startOffset, int endOffset) const override { return Shown().mid(startOffset, endOffset - startOffset); }
    int characterCount() const override { return int(Shown().size()); }
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
    // Nothing in a label is selected, has a caret or scrolls.
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override { }

    using QAccessibleWidget::text;

private:
    QString Shown() const { return widget()->accessibleName(); }
};

QAccessibleInterface* MakeAccessible(const QString&, QObject* object)
{
    if (auto* window = qobject_cast<TopLevelWidget*>(object))
        return new DialogAccessible(window);
    if (auto* label = qobject_cast<StaticWidget*>(object)) {
        HWND hWnd = WindowOfWidget(label);
        bool icon = hWnd && (peer::Style(hWnd) & SS_TYPEMASK) == SS_ICON;
        return new LabelAccessible(label, icon ? QAccessible::Graphic : QAccessible::StaticText);
    }
    return nullptr;
}

}

void InstallAccessibility()
{
    QAccessible::installFactory(MakeAccessible);
}

QString AccessibleNameOf(HWND hWnd)
{
    const std::string& text = peer::Text(hWnd);
    if (IsImageStatic(hWnd) && !text.empty() && text[0] == '#')
        return {};
    return WithoutMnemonic(FromLocal(text));
}

void SyncAccessibleName(QWidget* widget, HWND hWnd)
{
    const QString before = widget->accessibleName(), after = AccessibleNameOf(hWnd);
    if (before == after)
        return;
    // Qt tells the name's change; a label's text changes with it, which a reader speaks
    // without the label having the focus.
    widget->setAccessibleName(after);
    if (qobject_cast<StaticWidget*>(widget)) {
        QAccessibleTextUpdateEvent event(widget, 0, before, after);
        QAccessible::updateAccessibility(&event);
    }
}

}
