/*
 * Builds a modal dialog from the parameter list held in Componentes, then keeps what the user
 * entered so the caller can look it up by name. ShowModal makes one widget per known kind and, for
 * each, a reader closure that copies the widget's value into values_. It runs the dialog, then
 * calls every reader, whether the user chose OK or Cancel. When a period is shown, it then stores
 * the two dates in DataInicial and DataFinal. The expected order of calls is AdicionaComponente,
 * then ShowModal, then Vars or converteData.
 */
#include "ui/t_form_sel.h"

#include "base/clock.h"
#include "base/dialogs.h"
#include "base/ini_file.h"
#include "base/pastas.h"
#include "base/function_registry.h"
#include "dialogs/run_modal.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tivra {

namespace {

QString periodFile()
{
    // The name carries no folder, which would put the file wherever the current folder is;
    // it is always the program folder's.
    return CURPATH() + QStringLiteral("TIV3.INI");
}

QDate iniDate(const IniFile &ini, const QString &section, const QString &key, const QDate &fallback)
{
    // The fallback is also passed as the read default, so a missing key gives the fallback
    // unchanged.
    const Value v = ini.read(section, key, Value(fallback));
    // A stored value that is not a date, or is a null date, falls back too.
    return v.isDate() && !v.toDate().isNull() ? v.toDate() : fallback;
}

// Shared by the period row and by kind 4, so every date field uses the same format and width.
QDateEdit *dateEdit(QWidget *parent, const QString &name, const QDate &date)
{
    auto *edit = new QDateEdit(date, parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edit->setCalendarPopup(true);
    edit->setFixedWidth(110);
    return edit;
}

} // namespace

TFormSel::TFormSel() = default;
TFormSel::~TFormSel() = default;

void TFormSel::AdicionaComponente(int tipo, const QString &nome, const QVariant &acao, const QString &titulo,
                                  const QVariant &valorDefault)
{
    // An empty title labels the field with its name.
    Componentes.append(Componente{tipo, nome, acao, titulo.isEmpty() ? nome : titulo, valorDefault, {}});
}

int TFormSel::ShowModal()
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("TFormSel"));
    dialog.setWindowTitle(Titulo);
    auto *layout = new QVBoxLayout(&dialog);

    // The file is opened even when no period is shown, but it is written only from the period
    // branch after OK.
    IniFile ini(periodFile());
    const QDate today = clock::today();
    QDateEdit *from = nullptr, *to = nullptr;
    if (PorPeriodo) {
        layout->addWidget(new QLabel(QStringLiteral("Periodo"), &dialog));
        auto *row = new QHBoxLayout;
        // When nothing is remembered, the start date is the first day of the current month.
        from = dateEdit(&dialog, QStringLiteral("DataInicial"),
                        iniDate(ini, Titulo, QStringLiteral("DataInicial"), QDate(today.year(), today.month(), 1)));
        // The end date defaults to the last day of the current month: in a 30-day month,
        // daysInMonth() gives 30.
        to = dateEdit(&dialog, QStringLiteral("DataFinal"),
                      iniDate(ini, Titulo, QStringLiteral("DataFinal"),
                              QDate(today.year(), today.month(), today.daysInMonth())));
        row->addWidget(from);
        row->addWidget(to);
        row->addStretch();
        layout->addLayout(row);
    }

    // The widgets are read only after the dialog closes. They still exist then because the dialog
    // lives on this stack frame until ShowModal returns.
    QList<std::function<void()>> readers;
    for (const Componente &c : Componentes) {
        // Labels appear only above kinds 0, 2, 4, 16 and 32. A check box (8) shows its own
        // caption, and an unknown kind gets neither a label nor a widget.
        if (c.Tipo != 8 && (c.Tipo == 0 || c.Tipo == 2 || c.Tipo == 4 || c.Tipo == 16 || c.Tipo == 32))
            layout->addWidget(new QLabel(c.Titulo, &dialog));
        const QString name = c.Nome;
        switch (c.Tipo) {
        case 0: {
            auto *row = new QHBoxLayout;
            auto *edit = new QLineEdit(&dialog);
            edit->setObjectName(name);
            auto *button = new QToolButton(&dialog);
            button->setText(QStringLiteral("..."));
            button->setObjectName(name + QStringLiteral("_busca"));
            // The callback and the class name are captured by value, so the button's lambda does
            // not refer back to the Componentes list.
            const auto picker = c.picker;
            const QString className = QStringLiteral("T") + c.Acao.toString();
            QObject::connect(button, &QToolButton::clicked, edit, [edit, picker, className] {
                QVariant picked;
                // A per-field callback takes precedence over the registered FORMSELECIONA
                // function. With neither, the button does nothing.
                if (picker)
                    picked = picker();
                else if (FunctionRegistry::instance().contains(QStringLiteral("FORMSELECIONA")))
                    picked = QVariant(FunctionRegistry::instance()
                                          .call(QStringLiteral("FORMSELECIONA"), {Value(className)})
                                          .toText());
                // An invalid or empty answer leaves the edit's current text unchanged.
                if (picked.isValid() && !picked.toString().isEmpty())
                    edit->setText(picked.toString());
            });
            row->addWidget(edit);
            row->addWidget(button);
            layout->addLayout(row);
            readers << [this, name, edit] { values_.insert(name, edit->text()); };
            break;
        }
        case 2: {
            auto *box = new QGroupBox(&dialog);
            box->setObjectName(name);
            auto *boxLayout = new QVBoxLayout(box);
            auto *group = new QButtonGroup(box);
            // Radio ids are 1-based, so with captions {"A","B"}, "A" has id 1 and "B" has id 2.
            const QStringList items = c.Acao.toStringList();
            for (int i = 0; i < items.size(); ++i) {
                auto *radio = new QRadioButton(items[i], box);
                radio->setObjectName(name + QString::number(i + 1));
                group->addButton(radio, i + 1);
                boxLayout->addWidget(radio);
            }
            // qMax maps a default of 0 or a missing default to the first item. An id beyond the
            // list finds no button, so nothing is checked.
            if (QAbstractButton *b = group->button(qMax(1, c.ValorDefault.toInt())))
                b->setChecked(true);
            layout->addWidget(box);
            // checkedId() is -1 when nothing is checked, which is stored as 0.
            readers << [this, name, group] { values_.insert(name, qMax(0, group->checkedId())); };
            break;
        }
        case 4: {
            // An invalid or missing date in Acao starts the field at today.
            QDateEdit *edit = dateEdit(&dialog, name, c.Acao.toDate().isValid() ? c.Acao.toDate() : today);
            layout->addWidget(edit);
            readers << [this, name, edit] { values_.insert(name, edit->date()); };
            break;
        }
        case 8: {
            auto *check = new QCheckBox(c.Acao.toString(), &dialog);
            check->setObjectName(name);
            check->setChecked(c.ValorDefault.toBool());
            layout->addWidget(check);
            readers << [this, name, check] { values_.insert(name, check->isChecked()); };
            break;
        }
        case 16: {
            auto *combo = new QComboBox(&dialog);
            combo->setObjectName(name);
            combo->addItems(c.Acao.toStringList());
            // With no default text, the combo keeps its first item selected.
            if (!c.ValorDefault.toString().isEmpty())
                combo->setCurrentText(c.ValorDefault.toString());
            layout->addWidget(combo);
            readers << [this, name, combo] { values_.insert(name, combo->currentText()); };
            break;
        }
        case 32: {
            auto *edit = new QLineEdit(c.Acao.toString(), &dialog);
            edit->setObjectName(name);
            // A mask is set only when one is given; otherwise any text is accepted.
            if (!c.ValorDefault.toString().isEmpty())
                edit->setInputMask(c.ValorDefault.toString());
            layout->addWidget(edit);
            readers << [this, name, edit] { values_.insert(name, edit->text()); };
            break;
        }
        default:
            break;
        }
    }

    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("&Ok"), &dialog);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Cancelar"), &dialog);
    cancel->setObjectName(QStringLiteral("cancelar"));
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(1); });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(2); });
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    const int result = runModal(dialog);
    nModalResult = result == 1 ? 1 : 2;
    // Readers run after Cancel as well, so Vars answers with the values as they were left.
    for (const auto &read : readers)
        read();
    // from and to are non-null only when PorPeriodo built the period row.
    if (from && to) {
        DataInicial = from->date();
        DataFinal = to->date();
        // The period is remembered under a section named after Titulo, so dialogs with different
        // titles keep separate dates.
        if (nModalResult == 1) {
            ini.write(Titulo, QStringLiteral("DataInicial"), Value(DataInicial));
            ini.write(Titulo, QStringLiteral("DataFinal"), Value(DataFinal));
            ini.save();
        }
    }
    return nModalResult;
}

QVariant TFormSel::Vars(const QString &nome) const
{
    // An unknown name, or a call before ShowModal, gives an empty QVariant.
    return values_.value(nome);
}

QString TFormSel::converteData(const QString &sql) const
{
    QString out = sql;
    // Each date in turn replaces whichever placeholder comes first in the text. For "a >= ? and b
    // <= <!>", DataInicial fills "?" and DataFinal fills "<!>". With no placeholders left, the
    // text is unchanged.
    for (const QDate &d : {DataInicial, DataFinal}) {
        // The date becomes a quoted ISO literal such as '2000-01-31'.
        const QString literal = u'\'' + d.toString(Qt::ISODate) + u'\'';
        const qsizetype q = out.indexOf(u'?');
        const qsizetype m = out.indexOf(QStringLiteral("<!>"));
        if (q >= 0 && (m < 0 || q < m))
            out.replace(q, 1, literal);
        else if (m >= 0)
            out.replace(m, 3, literal);
    }
    return out;
}

} // namespace tivra
