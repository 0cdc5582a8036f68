/*
 * Shows a dataset in a plain modal grid dialog parented to the active window. A null dataset
 * leaves the grid empty, and the dialog lives on the stack until the modal run ends.
 */
#include "ui/helpers/mbrowse.h"

#include "base/dialogs.h"
#include "dialogs/run_modal.h"
#include "ui/grid/t_db_browse.h"

#include <QApplication>
#include <QDialog>
#include <QVBoxLayout>

namespace tivra {

void MBROWSE(BoundDataSet *dataSet, const QString &caption)
{
    QDialog window(QApplication::activeWindow());
    window.setObjectName(QStringLiteral("mBrowse"));
    window.setWindowTitle(caption);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *grid = new TDBBrowse(&window);
    grid->setObjectName(QStringLiteral("oBrw"));
    layout->addWidget(grid);
    if (dataSet)
        grid->SetDataSet(dataSet);
    window.resize(640, 400);
    runModal(window);
}

} // namespace tivra
