/*
 * Shows Qt's file-open dialog with the choice's title, folder and filters; the filter at
 * filterIndex starts selected, and none does when the index is out of range.
 */
#include "dialogs/choose_file.h"

#include "base/documents.h"

#include <QApplication>
#include <QFileDialog>

namespace tivra {

QString chooseFileOnScreen(const FileChoice &c)
{
    QString selected = c.filters.value(c.filterIndex);
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), c.title, c.folder,
                                        c.filters.join(QStringLiteral(";;")), &selected);
}

} // namespace tivra
