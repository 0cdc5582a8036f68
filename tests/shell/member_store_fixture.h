#pragma once
#include "base/application.h"
#include "data/data_source.h"

#include "dialog_script.h"
#include "temp_install.h"

#include <QDialog>
#include <QStringList>

#include <memory>


namespace tivra::test {

// An installation with the real local tables, for the member-store windows.
class StoreInstall
{
public:
    StoreInstall();
    void sql(const QStringList &statements);
    QVariant value(const QString &query, const QVariantList &params = {});

    TempInstall install;
    std::unique_ptr<TApplication> app;
    TBQSADSDataSource ds;
};

// Shows the window as the active one and lets its queued work run.
void activate(QDialog &window);
void settle();
// Moves the focus as a user would, and lets the checks it starts run.
void focusTo(QWidget *control);
template <typename T>
T *child(QWidget &window, const char *name)
{
    return window.findChild<T *>(QString::fromLatin1(name));
}

} // namespace tivra::test
