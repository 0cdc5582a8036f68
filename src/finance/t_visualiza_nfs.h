#pragma once
#include "ui/form.h"

class QLabel;

// One invoice with its items, accounts and totals; stores nothing.
namespace tivra {

class ArrayDataSet;
class TBQSADSDataSource;
class TDBBrowse;

class TVisualizaNFS : public TForm
{
    Q_OBJECT
public:
    // An empty code takes the window's "codigo" property, else its opener's "tbNfsaida".
    explicit TVisualizaNFS(TBQSADSDataSource &ds, const QString &code = {}, QWidget *parent = nullptr);

    bool found() const { return found_; }

protected:
    void OnStarting() override;

private:
    void load(const QString &code);

    TBQSADSDataSource &ds_;
    QString code_;
    bool found_ = false;
    bool loaded_ = false;
    ArrayDataSet *items_ = nullptr;
    ArrayDataSet *accounts_ = nullptr;
    QHash<QString, QLabel *> values_;
};

} // namespace tivra
