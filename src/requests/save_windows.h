#pragma once
#include "requests/request_checks.h"
#include "requests/request_writer.h"
#include "ui/form.h"

class QLabel;
class QProgressBar;

// The windows of a save: the rows that block it, a store's pre-approved items the central will
// add, and the progress of the writing.
namespace tivra {

// "Retorna para revistar" closes it with result 3.
class TMostraItemsErros : public TForm
{
    Q_OBJECT
public:
    TMostraItemsErros(const QStringList &descriptions, QWidget *parent = nullptr);
};

// "Continua a gravação da \nSolicitação" is result 1; "Volta sem gravar\nRevisar Solicitação" 2.
class TMostraErrosPreDef : public TForm
{
    Q_OBJECT
public:
    TMostraErrosPreDef(const PreApprovedPreview &preview, const QString &storeName, QWidget *parent = nullptr);
};

// Shows the stores and items as they are written.
class TGravaSol : public TForm
{
    Q_OBJECT
public:
    explicit TGravaSol(QWidget *parent = nullptr);
    // Shows itself, writes, closes; the outcome says whether everything was written.
    WriteOutcome run(const std::function<WriteOutcome(const WriteProgress &)> &write,
                     const std::function<QString(const QString &)> &storeName);

private:
    QLabel *store_;
    QLabel *item_;
    QProgressBar *stores_;
    QProgressBar *items_;
};

} // namespace tivra
