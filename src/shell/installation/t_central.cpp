/*
 * Shows the first row of the central table, by lowest sr_recno, as three disabled fields with bold
 * captions, and a Retorna button that closes the window with 1. The query runs once, in the
 * constructor, so the window shows the table as it was when it was opened.
 */
#include "shell/installation/t_central.h"

#include "data/data_source.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace tivra {

TCentral::TCentral(TBQSADSDataSource &ds, QWidget *parent) : TForm(QStringLiteral("TCentral"), parent)
{
    setWindowTitle(QStringLiteral("Cadastro da Associação"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    const sql::Result r =
        ds.QueryArray(QStringLiteral("SELECT codigo, razao, fantasia FROM central ORDER BY sr_recno LIMIT 1"));

    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setStyleSheet(QStringLiteral("QFrame { background: #ffffd8; }"));
    auto *fields = new QVBoxLayout(panel);
    const struct
    {
        const char *field;
        QString caption;
    } shown[] = {{"codigo", QStringLiteral("Código")},
                 {"razao", QStringLiteral("Razão Social")},
                 {"fantasia", QStringLiteral("Nome de Fantasia")}};
    // An empty central table gives an empty row. row.value(i) then yields an invalid variant, and
    // the field stays blank.
    const QVariantList row = r.rows.isEmpty() ? QVariantList() : r.rows.first();
    // Entry i of `shown` reads column i of the row, so its order must follow the SELECT's column
    // list.
    for (int i = 0; i < int(std::size(shown)); ++i) {
        const auto &s = shown[i];
        auto *label = new QLabel(s.caption, panel);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        auto *value = new QLineEdit(panel);
        // Each object name is the column name in capitals, so "codigo" becomes "CODIGO".
        value->setObjectName(QString::fromLatin1(s.field).toUpper());
        value->setText(row.value(i).toString().trimmed());
        value->setEnabled(false);
        value->setMinimumWidth(440);
        fields->addWidget(label);
        fields->addWidget(value);
    }

    auto *back = new QPushButton(QStringLiteral("Retorna"), this);
    back->setObjectName(QStringLiteral("btnRetorna"));
    back->setDefault(true);
    connect(back, &QPushButton::clicked, this, [this] { done(1); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(back);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttons);
}

} // namespace tivra
