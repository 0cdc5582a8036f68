/*
 * Collects a new installation's central and store codes and writes them all at once. The
 * constructor builds the form and calls loadStores, which rebuilds the store grid from the lojas
 * table. Incluir adds a store through the store editor and reloads the grid. Gravar checks the
 * fields in a fixed order and passes an InstallationRecord to writeInstallation, closing with 1.
 * Cancela closes with 2, and a successful TMigraServidor run closes with kJoined.
 */
#include "shell/installation/t_configura_instalacao.h"

#include "base/application.h"
#include "base/clock.h"
#include "base/cnpj.h"
#include "base/dialogs.h"
#include "data/data_source.h"
#include "dialogs/run_modal.h"
#include "shell/installation/installation_record.h"
#include "shell/installation/t_migra_servidor.h"
#include "shell/member_stores/t_edita_lojas.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace tivra {

namespace {

const QString kTitle = QStringLiteral("Configuração da instalação");

// Creates a named line edit capped at `length` characters: 3 for the central code, 6 for a store
// code and 60 for the names.
QLineEdit *edit(const QString &name, int length, QWidget *parent)
{
    auto *line = new QLineEdit(parent);
    line->setObjectName(name);
    line->setMaxLength(length);
    return line;
}

void refocus(QWidget *control)
{
    // The focus change waits for the event loop, so it happens after the current handler returns.
    // Because `control` is the timer's context, the call is dropped if the control is deleted
    // first.
    QTimer::singleShot(0, control, [control] { control->setFocus(); });
}

} // namespace

TConfiguraInstalacao::TConfiguraInstalacao(TBQSADSDataSource &ds, const TLoginXPZ *servers, QWidget *parent)
    : TForm(QStringLiteral("TConfiguraInstalacao"), parent), ds_(ds), servers_(servers)
{
    setWindowTitle(kTitle);
    auto *intro = new QLabel(QStringLiteral("Informe os dados que a sua central de negócios enviou: o código da "
                                            "central, seus nomes e o código de cada associado desta instalação."),
                             this);
    intro->setWordWrap(true);

    auto *centralBox = new QGroupBox(QStringLiteral("Central"), this);
    auto *centralForm = new QFormLayout(centralBox);
    central_ = edit(QStringLiteral("central"), 3, centralBox);
    central_->setMaximumWidth(central_->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    razao_ = edit(QStringLiteral("razao"), 60, centralBox);
    fantasia_ = edit(QStringLiteral("fantasia"), 60, centralBox);
    razao_->setMinimumWidth(razao_->fontMetrics().horizontalAdvance(QString(40, u'A')));
    centralForm->addRow(QStringLiteral("Código da central:"), central_);
    centralForm->addRow(QStringLiteral("Razão Social:"), razao_);
    centralForm->addRow(QStringLiteral("Nome de Fantasia:"), fantasia_);

    auto *storesGroup = new QGroupBox(QStringLiteral("Associados desta instalação"), this);
    auto *storesLayout = new QVBoxLayout(storesGroup);
    auto *scroll = new QScrollArea(storesGroup);
    scroll->setWidgetResizable(true);
    storesBox_ = new QWidget(scroll);
    storesGrid_ = new QGridLayout(storesBox_);
    scroll->setWidget(storesBox_);
    storesLayout->addWidget(scroll, 1);
    auto *add = new QPushButton(QStringLiteral("&Incluir associado"), storesGroup);
    add->setObjectName(QStringLiteral("btnIncluir"));
    auto *addRow = new QHBoxLayout;
    addRow->addWidget(add);
    addRow->addStretch();
    storesLayout->addLayout(addRow);

    auto *cancel = new QPushButton(QStringLiteral("Cancela"), this);
    cancel->setObjectName(QStringLiteral("btnCancela"));
    auto *save = new QPushButton(QStringLiteral("&Gravar"), this);
    save->setObjectName(QStringLiteral("btnGravar"));
    // None of the buttons is auto-default, so pressing Enter in a code box does not press Gravar
    // or any other button.
    save->setAutoDefault(false);
    cancel->setAutoDefault(false);
    add->setAutoDefault(false);
    // A new station of an installation already on a database server joins it instead.
    auto *join = new QPushButton(QStringLiteral("&Usar uma instalação já existente num servidor"), this);
    join->setObjectName(QStringLiteral("btnUsarExistente"));
    join->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(join);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(save);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(centralBox);
    layout->addWidget(storesGroup, 1);
    layout->addLayout(buttons);
    resize(640, 480);

    connect(add, &QPushButton::clicked, this, &TConfiguraInstalacao::Incluir);
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(join, &QPushButton::clicked, this, [this] {
        TMigraServidor window(Application(), this);
        // TMigraServidor returns 1 only after a successful join or migration. In either case this
        // window closes with kJoined, which is 3.
        if (runModal(window) == 1)
            done(kJoined);
    });
    connect(save, &QPushButton::clicked, this, &TConfiguraInstalacao::Gravar);
    // loadStores must run after fantasia_ exists, because its tab chain starts from that field.
    loadStores();
    QTimer::singleShot(0, central_, [this] { central_->setFocus(); });
}

void TConfiguraInstalacao::loadStores()
{
    // Codes typed but not yet saved survive a reload, keyed by sr_recno. For example, a row with
    // recno 12 showing "0045" still shows "0045" after a store is added, instead of the code
    // stored in lojas.
    QHash<qint64, QString> typed;
    for (const Row &row : std::as_const(rows_))
        typed.insert(row.recno, row.code->text());
    // Deleting each item's widget removes the old headers, code boxes and empty-table notice.
    // rows_ is cleared right after, since its code pointers now point at deleted boxes.
    while (QLayoutItem *item = storesGrid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    rows_.clear();
    storesGrid_->addWidget(new QLabel(QStringLiteral("<b>Código</b>"), storesBox_), 0, 0);
    storesGrid_->addWidget(new QLabel(QStringLiteral("<b>CNPJ</b>"), storesBox_), 0, 1);
    storesGrid_->addWidget(new QLabel(QStringLiteral("<b>Nome de Fantasia</b>"), storesBox_), 0, 2);
    const sql::Result stores =
        ds_.QueryArray(QStringLiteral("SELECT sr_recno, codigo, cnpj, fantasia FROM lojas ORDER BY sr_recno"));
    QWidget *previous = fantasia_;
    for (const QVariantList &store : stores.rows) {
        Row row{store.at(0).toLongLong(), store.at(2).toString().trimmed(), nullptr};
        row.code = edit(QStringLiteral("codigo_") + QString::number(rows_.size() + 1), 6, storesBox_);
        row.code->setMaximumWidth(row.code->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 16);
        // typed.value falls back to the stored code, so only rows that existed before the reload
        // keep text the user typed.
        row.code->setText(typed.value(row.recno, store.at(1).toString().trimmed()));
        const int line = int(rows_.size()) + 1;
        storesGrid_->addWidget(row.code, line, 0);
        storesGrid_->addWidget(new QLabel(cnpjFormatted(row.cnpj), storesBox_), line, 1);
        storesGrid_->addWidget(new QLabel(store.at(3).toString().trimmed(), storesBox_), line, 2);
        // Each code box follows the previous one in tab order, and the first follows fantasia_.
        setTabOrder(previous, row.code);
        previous = row.code;
        rows_.append(row);
    }
    if (rows_.isEmpty())
        storesGrid_->addWidget(new QLabel(QStringLiteral("Nenhum associado cadastrado: use \"Incluir associado\"."),
                                          storesBox_),
                               1, 0, 1, 3);
    storesGrid_->setColumnStretch(2, 1);
    // The stretch on a row below the last store keeps the store rows at the top of the scroll
    // area.
    storesGrid_->setRowStretch(int(rows_.size()) + 2, 1);
}

void TConfiguraInstalacao::Incluir()
{
    TEditaLojas editor(ds_, 0, this);
    // Any answer other than 1 from the editor leaves the grid and positions_ unchanged.
    if (editor.ShowModal() != 1)
        return;
    // The position typed in the editor is kept by recno until Gravar copies it into that store's
    // record.
    positions_.insert(editor.store().recno, editor.store().sequen);
    loadStores();
    // Focus goes to the last row, which has the highest sr_recno because of the query's order.
    if (!rows_.isEmpty())
        refocus(rows_.last().code);
}

void TConfiguraInstalacao::Gravar()
{
    InstallationRecord record;
    record.central = central_->text().trimmed().toUpper();
    record.razao = razao_->text();
    record.fantasia = fantasia_->text();
    // The checks run in order and stop at the first problem, focusing the field at fault: the
    // central code, its entry in the server directory, both names, at least one store, then each
    // store's code in row order.
    if (const QString problem = centralCodeProblem(record.central); !problem.isEmpty()) {
        MsgAlert(problem, kTitle);
        refocus(central_);
        return;
    }
    if (const QString problem =
            directoryProblem(record.central, servers_, today.isValid() ? today : clock::today());
        !problem.isEmpty()) {
        MsgAlert(problem, kTitle);
        refocus(central_);
        return;
    }
    // The names are checked trimmed but stored as typed.
    if (record.razao.trimmed().isEmpty() || record.fantasia.trimmed().isEmpty()) {
        MsgAlert(QStringLiteral("Informe a razão social e o nome de fantasia da central."), kTitle);
        refocus(record.razao.trimmed().isEmpty() ? razao_ : fantasia_);
        return;
    }
    if (rows_.isEmpty()) {
        MsgAlert(QStringLiteral("Inclua ao menos um associado com \"Incluir associado\"."), kTitle);
        return;
    }
    for (const Row &row : std::as_const(rows_)) {
        if (const QString problem = storeCodeProblem(row.code->text()); !problem.isEmpty()) {
            MsgAlert(QStringLiteral("CNPJ ") + cnpjFormatted(row.cnpj) + QStringLiteral(": ") + problem, kTitle);
            refocus(row.code);
            return;
        }
        // A store with no entry in positions_ gets position 0 from QHash::value. The two brace
        // fields are left default-constructed.
        record.stores.append({row.recno, row.code->text(), row.cnpj, {}, {}, positions_.value(row.recno)});
    }
    QString error;
    // On failure the window stays open with everything still typed, and the error text appears
    // below the message.
    if (!writeInstallation(ds_, record, error)) {
        MsgStop(QStringLiteral("A configuração não foi gravada.\r\n") + error, kTitle);
        return;
    }
    done(1);
}

void TConfiguraInstalacao::showEvent(QShowEvent *event)
{
    TForm::showEvent(event);
    // centred_ limits the centring to the first show, so later shows keep any position the user
    // gave the window.
    if (centred_)
        return;
    centred_ = true;
    // A fresh installation shows this before the main window is on the screen: centred on the
    // screen, once its size is settled, not over where that window would be.
    const QPointer<TConfiguraInstalacao> self(this);
    // The call is queued so it runs after the show has finished and the frame geometry is final.
    // The QPointer makes it return quietly if the window was destroyed in the meantime.
    QMetaObject::invokeMethod(
        this, [self] {
            if (!self)
                return;
            // Falls back to the primary screen when the window has none yet, and does nothing if
            // there is no screen at all.
            const QScreen *on = self->screen() ? self->screen() : QGuiApplication::primaryScreen();
            if (!on)
                return;
            QRect frame = self->frameGeometry();
            frame.moveCenter(on->availableGeometry().center());
            self->move(frame.topLeft());
        },
        Qt::QueuedConnection);
}

} // namespace tivra
