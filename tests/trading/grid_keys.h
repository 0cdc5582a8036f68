#pragma once
#include "typed_keys.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace tivra::test {

// Types a text into a grid cell as the user does: the first key opens the cell's editor, the
// rest go to the editor, Enter commits. The grid's window must be shown.
inline void typeIntoCell(QTableWidget *grid, int row, int column, const QString &text)
{
    grid->setCurrentCell(row, column);
    QTest::keyClick(grid, char(text.at(0).unicode()));
    QLineEdit *editor = nullptr;
    for (QLineEdit *candidate : grid->findChildren<QLineEdit *>())
        if (candidate->isVisible())
            editor = candidate;
    ASSERT_NE(editor, nullptr) << "no editor opened";
    typeText(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    // The item delegate commits and closes its editor from the event loop.
    QCoreApplication::processEvents();
}

} // namespace tivra::test
