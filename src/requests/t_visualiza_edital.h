#pragma once
#include "ui/form.h"

#include <QDate>

class QTextEdit;

// The notice of an agenda, read from the RTF file the central sent, with its print preview.
namespace tivra {

class TVisualizaEdital : public TForm
{
    Q_OBJECT
public:
    TVisualizaEdital(const QString &fileName, const QString &agenda, const QString &name, const QDate &end,
                     QWidget *parent = nullptr);

    QString cFileName;
    QTextEdit *text() const { return text_; }
    // The notice as pages of the printout, one picture per page.
    void Imprimir();

private:
    QTextEdit *text_;
};

// The notice file of an agenda: "E" + code + ".RTF" in the RTF folder; empty when the code holds
// anything but letters, digits, "-" and "_" (it comes from the central's files).
QString noticeFile(const QString &agenda);

} // namespace tivra
