#pragma once
#include "base/value.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QTableWidget;

// MSGARRAY: a list shown as a grid to pick a row from, kept for scripts. Rows are lists (or
// single values, shown as one column); the answer is the chosen row's position in the data as
// given (from 1), 0 when nothing was chosen; with noIndex the rows' own last column is hidden
// and is the answer instead.
namespace tivra {

struct MsgArrayOptions
{
    QStringList headers;
    QString prompt;
    QString title = QStringLiteral("Conteúdo da Tabela");
    bool cancelButton = true;
    bool printButton = true;
    bool filterOption = false;
    bool noIndex = false;
};

Value MSGARRAY(const Value &data, const MsgArrayOptions &options = {});

// "Imprimir" prints the data through Services::printArray and is hidden without it.

// The grid window (child names "grade", "ok", "cancelar", "imprimir", "filtro").
class MsgArrayWindow : public QDialog
{
    Q_OBJECT
public:
    MsgArrayWindow(const ValueList &rows, const MsgArrayOptions &options, QWidget *parent = nullptr);
    // The data position (from 1) of the current row, 0 without one.
    int chosenRow() const;

private:
    QTableWidget *grid_;
};

} // namespace tivra
