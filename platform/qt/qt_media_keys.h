// The keyboard's media keys, while the main window or one of its boxes has the focus, become
// WM_APPCOMMAND, carried out once no box is up.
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
