// Must not build: the system's code cannot see Qt.
#include <QWidget>
