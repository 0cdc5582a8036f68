#pragma once
#include "ui/form.h"

class QLabel;
class QPushButton;

// One account: its due date, amount and text, its payments, and the bank bill it is part of.
namespace tivra {

class ArrayDataSet;
class TBQSADSDataSource;

class TEditaFatura : public TForm
{
    Q_OBJECT
public:
    // An empty code takes the window's "codigo" property, else its opener's "tbFinArec".
    explicit TEditaFatura(TBQSADSDataSource &ds, const QString &code = {}, QWidget *parent = nullptr);

    QString billNumber() const { return billNumber_; }
    void VerBoleto();

protected:
    void OnStarting() override;

private:
    void load(const QString &code);

    TBQSADSDataSource &ds_;
    bool loaded_ = false;
    QString billNumber_;
    ArrayDataSet *payments_ = nullptr;
    QHash<QString, QLabel *> labels_;
};

} // namespace tivra
