// The keyboard's media keys, while the main window has the focus, become WM_APPCOMMAND.
#pragma once

#include <QObject>

namespace vorn::qt {

class MediaKeys : public QObject {
public:
    explicit MediaKeys(QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}
