/*
 * Sets up a throwaway installation with the real local tables for the member-store tests, and
 * gives helpers that pump the Qt event loop. Each helper that shows a window or moves focus pumps
 * the loop afterwards, so queued work and on-leave checks have run before a test looks at the
 * result.
 */
#include "member_store_fixture.h"
#include "local_tables.h"


#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

namespace tivra::test {

StoreInstall::StoreInstall()
{
    app = std::make_unique<TApplication>(install.path());
    ds.Connect(install.file(QStringLiteral("tivra.db")));
    EXPECT_TRUE(createLocalTables(ds.connection()));
}

void StoreInstall::sql(const QStringList &statements)
{
    for (const QString &statement : statements)
        EXPECT_TRUE(ds.RunDirect(statement)) << statement.toStdString();
}

QVariant StoreInstall::value(const QString &query, const QVariantList &params) { return ds.QueryValue(query, params); }

void settle()
{
    // Three rounds, so that work posted while one round handles an event still runs before the
    // caller goes on.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
}

void activate(QDialog &window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    settle();
}

void focusTo(QWidget *control)
{
    control->setFocus(Qt::TabFocusReason);
    settle();
}

} // namespace tivra::test
