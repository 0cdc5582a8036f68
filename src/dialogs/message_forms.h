#pragma once
#include "base/dialogs.h"

#include <QDate>
#include <QDialog>

class QDateEdit;
class QPlainTextEdit;

// Dialogs kept for scripts: a choice among buttons, a text to read or edit, two dates.
namespace tivra {

// The position of the chosen option, 0 when closed without a choice; with seconds above 0 the
// default is taken when they run out.
int MSGOPTIONS(const QStringList &options,
               const QString &prompt = QStringLiteral("Selecione una opção......"),
               const QString &title = QString(), int defaultOption = 1, int seconds = 0);
// The edited text after "&Ok", else the text given.
QString MSGMEMO(const QString &text, const QString &title = QString(), bool editable = false);
// True on "&Ok", with both dates written back.
bool MSGDATE(QDate &first, QDate &last, const QString &prompt = QStringLiteral("Limite de datas"),
             const QString &title = QStringLiteral("Informe as datas"),
             const QString &firstCaption = QStringLiteral("Inicial......................"),
             const QString &lastCaption = QStringLiteral("Até ........................."),
             bool okOnly = false);

// The on-screen dialog behind the three (option buttons "opcao1", ...; "texto"; "inicial",
// "final"; "ok", "cancel").
class ScriptDialog : public QDialog
{
    Q_OBJECT
public:
    ScriptDialog(const DialogRequest &request, QWidget *parent = nullptr);
    int choice(int execResult) const;
    QVariant value() const;

private:
    DialogRequest request_;
    int chosen_ = 0;
    QPlainTextEdit *memo_ = nullptr;
    QDateEdit *first_ = nullptr;
    QDateEdit *last_ = nullptr;
};

} // namespace tivra
