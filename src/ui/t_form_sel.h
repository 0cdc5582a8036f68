#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

class QDateEdit;
class QDialog;
class QWidget;

// TFormSel: a small modal dialog built from parameter descriptions: optionally a period (two
// dates remembered per title in "TIV3.INI" of the program folder), then one labelled input per
// parameter, then "&Ok" and "&Cancelar". After ShowModal the caller reads the values by name.
//
// Kinds: 0 edit with a picker button (Acao: the picker class without its "T", or a callback
// answering the value), 2 radio group (Acao: the captions; ValorDefault: the 1-based
// preselected item), 4 date (Acao: the date), 8 check box (Acao: the caption; ValorDefault:
// checked), 16 drop-down list (Acao: the items; ValorDefault: the text), 32 masked edit (Acao:
// the value; ValorDefault: the input mask).
namespace tivra {

class TFormSel
{
public:
    struct Componente
    {
        int Tipo = 0;
        QString Nome;
        QVariant Acao;
        QString Titulo;
        QVariant ValorDefault;
        std::function<QVariant()> picker; // kind 0 with a callback
    };

    TFormSel();
    ~TFormSel();

    QList<Componente> Componentes;
    bool PorPeriodo = false;
    QString Titulo = QStringLiteral("Formulário");
    int nModalResult = 0;
    QDate DataInicial, DataFinal; // the period after the dialog (or as remembered)

    void AdicionaComponente(int tipo, const QString &nome, const QVariant &acao = {}, const QString &titulo = {},
                            const QVariant &valorDefault = {});
    // Builds and shows the dialog (through the dialog service); 1 OK, 2 Cancel.
    int ShowModal();
    // The value of a parameter after the dialog: radio -> 1-based item, check -> bool, date ->
    // QDate, the others -> their text.
    QVariant Vars(const QString &nome) const;
    // The SQL text with its first two "?" or "<!>" placeholders filled by the period's dates as
    // SQL date literals.
    QString converteData(const QString &sql) const;

private:
    QHash<QString, QVariant> values_;
};

} // namespace tivra
