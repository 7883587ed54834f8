// The widgets of a dialog's controls. Each keeps its window's state on screen and turns
// a person's actions into the window's notifications.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QListWidget>
#include <QPushButton>

#include "qt_peers.h"

namespace vorn::qt {

class ListBoxWidget : public QListWidget {
    Q_OBJECT
public:
    ListBoxWidget(HWND hWnd, QWidget* parent);
    // The view takes the store's mark of item nIndex, or of every item for -1.
    void SyncSelection(int nIndex);

protected:
    bool viewportEvent(QEvent* event) override;

private:
    void OnUserSelectionChanged();
    void ApplyColors();

    HWND m_hWnd;
};

class PushButtonWidget : public QPushButton {
    Q_OBJECT
public:
    PushButtonWidget(HWND hWnd, QWidget* parent);
    // The push button with the focus looks the default; while none has it, the one whose
    // style is BS_DEFPUSHBUTTON does.
    static void ShowDefault(QWidget* topLevel);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    HWND m_hWnd;
};

// Painted by the parent window through WM_DRAWITEM.
class OwnerDrawButton : public QAbstractButton {
    Q_OBJECT
public:
    OwnerDrawButton(HWND hWnd, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    HWND m_hWnd;
};

class CheckBoxWidget : public QCheckBox {
    Q_OBJECT
public:
    CheckBoxWidget(HWND hWnd, QWidget* parent);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The whole control answers a click, not only its box and label.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    void PaintLabel(QPainter& painter, const QRect& contents, const CtlColors& colors);
    HWND m_hWnd;
};

class GroupBoxWidget : public QGroupBox {
    Q_OBJECT
public:
    GroupBoxWidget(HWND hWnd, QWidget* parent);

protected:
    // Its mnemonic moves the focus to the first control after it that takes the focus.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    HWND m_hWnd;
};

// Text, bitmap and icon statics.
class StaticWidget : public QWidget {
    Q_OBJECT
public:
    StaticWidget(HWND hWnd, QWidget* parent);
    void FitToImage();
    // False for a bitmap static whose bitmap has not changed since it was last painted.
    bool HasNewPixels() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintText(QPainter& painter);
    void PaintSunkenEdge(QPainter& painter);
    HWND m_hWnd;
    uint64_t m_paintedStamp { 0 };  // the pixel stamp of a bitmap static's bitmap as last painted
};

}
