#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// What an NF-e hands to its DANFE: the report variables, group by group, and the datasets
// "Produto", "Faturas" and "med". Amounts stay the digits the XML holds, with a decimal comma.
namespace tivra {

struct NfeValue
{
    enum class Kind { None, Text, Number, Date, Logical };
    Kind kind = Kind::None;
    QString text; // Text; Number: the digits with a decimal comma
    QDate date;
    bool logical = false;

    static NfeValue ofText(const QString &t) { return {Kind::Text, t, {}, false}; }
    static NfeValue ofNumber(const QString &t) { return {Kind::Number, t, {}, false}; }
    static NfeValue ofDate(const QDate &d) { return {Kind::Date, {}, d, false}; }
    static NfeValue ofLogical(bool b) { return {Kind::Logical, {}, {}, b}; }
    // The value as the template receives it: quoted text, dd/mm/yyyy, True/False.
    QString expression() const;
    // The value as printed: the text, the date as dd/mm/yyyy, "Sim"/"Não" never (logicals are flags).
    QString display() const;
};

struct NfeVariable
{
    QString category;
    QString name;
    NfeValue value;
};

struct NfeField
{
    QString name;
    QChar type; // C, N or D
    int length = 0;
    int decimals = 0;
};

class NfeDataSet
{
public:
    NfeDataSet(QString name, QList<NfeField> fields);

    const QString &name() const { return name_; }
    const QList<NfeField> &fields() const { return fields_; }
    int rowCount() const { return int(rows_.size()); }
    // -1 when no field has that name (without regard to case).
    int fieldPos(const QString &field) const;
    void addRow();
    // Stores an element's text in the current row: numbers keep their digits, dates are read
    // from yyyy-mm-dd; a name without a field is ignored.
    void put(const QString &field, const QString &text);
    // Empty text for a field not in the layout.
    QVariant value(int row, const QString &field) const;
    QString text(int row, const QString &field) const;

private:
    QString name_;
    QList<NfeField> fields_;
    QList<QVariantList> rows_;
};

struct NfeOptions
{
    bool fromParam = false;
    QString nLogoStyle;
    QString imprimirHora;
    QString cLogoMarca;
    bool gerarIdentificacaoEmitente = false;
};

struct NfeReport
{
    QString id;    // "NFe" and the 44-character key
    QString title; // the report's title
    QStringList references;
    QList<NfeVariable> variables;
    NfeDataSet produto;
    NfeDataSet faturas;
    NfeDataSet med;

    NfeReport();
    QString key() const { return id.mid(3); }
    // The variable's printed value; empty when there is none.
    QString var(const QString &category, const QString &name) const;
    const NfeVariable *find(const QString &category, const QString &name) const;
};

struct NfeReadResult
{
    bool ok = false;
    QString error;
    NfeReport report;
};

// Reads an NF-e, wrapped in "nfeProc" with its protocol or bare.
NfeReadResult readNfeReport(const QByteArray &xml, const NfeOptions &options = {});

// yyyy-mm-dd from the text's first ten characters; an empty text is the empty date.
QDate nfeDate(const QString &text);
// The element's digits with a decimal comma when the text is a plain decimal number.
bool isNfeDecimal(const QString &text);

} // namespace tivra
