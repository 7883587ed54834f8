// The file chooser: Qt's dialog, which is the desktop's own where the desktop offers one.
#include <QFile>
#include <QFileDialog>
#include <QStringList>

#include "qt_desktop.h"
#include "qt_peers.h"

namespace vorn::qt {

namespace {

QString NameFilter(const vorn::user::FileFilter& filter)
{
    QStringList patterns;
    for (const std::string& pattern : filter.patterns)
        patterns << QString::fromStdString(pattern);
    // Qt takes the patterns from the parentheses at the end, where descriptions show theirs
    // in the platform's form ("(*.*)"): those are put in the desktop's form.
    QString description = vorn::qt::FromLocal(filter.description).trimmed();
    qsizetype open = description.lastIndexOf('(');
    if (description.endsWith(')') && open > 0)
        description = description.left(open).trimmed();
    return description + " (" + patterns.join(' ') + ")";
}

}

std::vector<std::string> QtDesktop::ChooseFilesToOpen(HWND hOwner, const std::string& title, const std::vector<vorn::user::FileFilter>& filters,
    int nFilter, bool bMultiple)
{
    QFileDialog dialog(vorn::qt::WidgetOf(hOwner), vorn::qt::FromLocal(title));
    dialog.setFileMode(bMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList nameFilters;
    for (const vorn::user::FileFilter& filter : filters)
        nameFilters << NameFilter(filter);
    if (!nameFilters.isEmpty()) {
        dialog.setNameFilters(nameFilters);
        dialog.selectNameFilter(nameFilters.value(nFilter, nameFilters.first()));
    }
    // Qt's own dialog matches filters in any letter case unless told otherwise.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    dialog.setWindowModality(Qt::ApplicationModal);
    std::vector<std::string> files;
    if (dialog.exec() != QDialog::Accepted)
        return files;
    for (const QString& file : dialog.selectedFiles())
        files.push_back(QFile::encodeName(file).toStdString());
    return files;
}

}
