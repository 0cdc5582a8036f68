#pragma once
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

// Columns of a hand-placed printout: each a place, a heading and where its value comes from, so
// the heading line and each data line are printed by one call.
namespace tivra {

class PrinterBase;

class TColunasPRN
{
public:
    struct Coluna
    {
        double x = 0;
        QString heading;
        std::function<QVariant()> value;
        QString picture; // empty: the value as text
    };

    // `nLine` is the owner's current line, the default y of both calls; `printer` null: the
    // program's printer.
    explicit TColunasPRN(const double *nLine = nullptr, PrinterBase *printer = nullptr)
        : nLine_(nLine), printer_(printer)
    {
    }

    void Add(double x, const QString &heading, std::function<QVariant()> value, const QString &picture = QString());
    void PaintHeader(double y) const;
    void PaintHeader() const { PaintHeader(nLine_ ? *nLine_ : 0); }
    void PaintDados(double y) const;
    void PaintDados() const { PaintDados(nLine_ ? *nLine_ : 0); }

    QList<Coluna> aColunas;

private:
    const double *nLine_;
    PrinterBase *printer_;
};

} // namespace tivra
