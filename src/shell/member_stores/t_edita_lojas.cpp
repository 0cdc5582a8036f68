/*
 * Edits one member store in a modal form: CNPJ, legal and trade names, and a two-digit position.
 * Values are read through StoreRecords and written back only from confirm. A new store starts at
 * record 0. An existing one is loaded by record number, and its CNPJ is locked. The CNPJ and the
 * position are checked through zero-delay timers when their fields lose focus, and again in
 * confirm. confirm saves, puts the store's code in Cargo and closes with result 1; Cancela closes
 * with result 2.
 */
#include "shell/member_stores/t_edita_lojas.h"

#include "base/application.h"
#include "base/class_registry.h"
#include "base/cnpj.h"
#include "base/dialogs.h"
#include "dialogs/run_modal.h"
#include "base/win_path.h"
#include "ui/controls/t_edit.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tivra {

namespace {

const QString kTitle = QStringLiteral("BQS");

TEdit *upperCaseEdit(const QString &name, QWidget *parent)
{
    auto *edit = new TEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(60);
    // textEdited, unlike textChanged, is not raised by setText, so the upper-casing does not
    // trigger itself again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        // The cursor is restored because setText moves it to the end.
        const int at = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(at);
    });
    return edit;
}

bool supportInstalled()
{
    const TApplication *app = currentApplication();
    // The remote support button shows only when an ultravnc folder exists in the application's
    // directory.
    return app && QDir(resolvePath(app->cDirectory, QStringLiteral("ultravnc"))).exists();
}

} // namespace

TEditaLojas::TEditaLojas(TBQSADSDataSource &ds, qint64 recno, QWidget *parent)
    : TForm(QStringLiteral("TEditaLojas"), parent), records_(ds)
{
    setWindowTitle(QStringLiteral("Cadastro de Associado"));
    cnpj_ = new TEdit(this);
    cnpj_->setObjectName(QStringLiteral("cnpj"));
    cnpj_->setPicture(QStringLiteral("@R 99.999.999/9999-99"));
    // The base may carry letters since the alphanumeric CNPJ; the check digits stay digits.
    cnpj_->setInputMask(QStringLiteral(">nn.nnn.nnn/nnnn-00"));
    razao_ = upperCaseEdit(QStringLiteral("razao"), this);
    fantasia_ = upperCaseEdit(QStringLiteral("fantasia"), this);
    sequen_ = new TEdit(this);
    sequen_->setObjectName(QStringLiteral("sequen"));
    // Positions run from 0 to 99; an empty field reads as 0, no position.
    sequen_->setInputMask(QStringLiteral("00"));
    sequen_->setMaximumWidth(sequen_->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    sequen_->setToolTip(QStringLiteral("Númeração sequência do mercado para por em ordem na solicitação de compra. "
                                       "(Campo numérico)"));

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("CNPJ:"), cnpj_);
    fields->addRow(QStringLiteral("Razão Social:"), razao_);
    fields->addRow(QStringLiteral("Nome de Fantasia:"), fantasia_);

    auto *group = new QGroupBox(QStringLiteral("Para controle do Associado"), this);
    auto *groupLayout = new QVBoxLayout(group);
    auto *position = new QHBoxLayout;
    position->addWidget(new QLabel(QStringLiteral("Identificação"), group));
    position->addWidget(sequen_);
    position->addWidget(new QLabel(QStringLiteral("*"), group));
    position->addStretch();
    groupLayout->addLayout(position);
    auto *note = new QLabel(QStringLiteral("Usar preferencialmente se possuir mais de um Associado cadastrado neste sistema."), group);
    note->setStyleSheet(QStringLiteral("color: red;"));
    note->setWordWrap(true);
    groupLayout->addWidget(note);

    auto *band = new QWidget(this);
    band->setAutoFillBackground(true);
    band->setStyleSheet(QStringLiteral("background-color: #404040; color: white;"));
    auto *buttons = new QHBoxLayout(band);
    support_ = new QPushButton(QStringLiteral("Solicitar suporte remoto"), band);
    support_->setObjectName(QStringLiteral("btnSuporte"));
    support_->setVisible(supportInstalled());
    auto *cancel = new QPushButton(QStringLiteral("Cancela"), band);
    cancel->setObjectName(QStringLiteral("btnCancela"));
    confirm_ = new QPushButton(QStringLiteral("&Continua >>"), band);
    confirm_->setObjectName(QStringLiteral("btnContinua"));
    buttons->addWidget(support_);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(confirm_);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(group);
    layout->addWidget(band);
    // Room for a legal name as the network writes it.
    razao_->setMinimumWidth(razao_->fontMetrics().horizontalAdvance(QString(40, u'A')));

    connect(support_, &QPushButton::clicked, this, &TEditaLojas::askSupport);
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(confirm_, &QPushButton::clicked, this, &TEditaLojas::confirm);
    cnpj_->installEventFilter(this);
    sequen_->installEventFilter(this);

    if (recno != 0) {
        if (const auto found = records_.store(recno))
            store_ = *found;
        cnpj_->setText(store_.cnpj);
        razao_->setText(store_.razao);
        fantasia_->setText(store_.fantasia);
        // A saved store's CNPJ is shown but cannot be edited, and it is not checked again.
        cnpj_->setEnabled(false);
        if (!store_.codigo.isEmpty())
            confirm_->setText(QStringLiteral("G&ravar"));
    }
    // Example: position 7 shows as 07, and no position shows as 00.
    sequen_->setText(QStringLiteral("%1").arg(store_.sequen, 2, 10, QLatin1Char('0')));
    // Deferred until the window exists; with the CNPJ locked, focus goes to the legal name.
    QTimer::singleShot(0, this, [this] { (cnpj_->isEnabled() ? cnpj_ : razao_)->setFocus(); });
}

QString TEditaLojas::bareCnpj() const
{
    QString bare;
    // Keeps only letters and digits, upper-cased: 12.345.678/0001-95 becomes 12345678000195.
    for (const QChar c : cnpj_->text())
        if (c.isLetterOrNumber())
            bare += c.toUpper();
    return bare;
}

void TEditaLojas::refocus(QWidget *control)
{
    // Deferred so the focus change already under way finishes first, then this control takes the
    // focus back.
    QTimer::singleShot(0, control, [control] { control->setFocus(); });
}

bool TEditaLojas::cnpjAccepted()
{
    if (cnpjValid(bareCnpj()))
        return true;
    MsgAlert(QStringLiteral("O CNPJ foi digitado incorretamente..."), kTitle);
    return false;
}

bool TEditaLojas::sequenceAccepted()
{
    // The store's own code is passed, so keeping its current position is no clash. An empty field
    // reads as 0, which is always free.
    const auto owner = records_.positionOwner(sequen_->text().toInt(), store_.codigo);
    if (!owner)
        return true;
    MsgAlert(QStringLiteral("ATENÇÃO: O número que você acabou de informar já está sendo usando pelo associado: ") + *owner,
             kTitle);
    return false;
}

bool TEditaLojas::eventFilter(QObject *watched, QEvent *event)
{
    // Only focus leaving a field of the visible form matters here.
    if (event->type() != QEvent::FocusOut || !isVisible())
        return TForm::eventFilter(watched, event);
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    // Switching windows or opening a popup does not leave the field, so no check runs.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return TForm::eventFilter(watched, event);
    // The new focus is already set when the old control hears it is left.
    QWidget *next = QApplication::focusWidget();
    // Checked after the focus change, never inside it; the confirm button checks by itself.
    if (watched == cnpj_ && cnpj_->isEnabled() && next != support_ && next != confirm_) {
        QTimer::singleShot(0, this, [this] {
            // Visibility is tested again because the form may have closed before the timer fires.
            if (isVisible() && !cnpjAccepted())
                refocus(cnpj_);
        });
    } else if (watched == sequen_ && next != confirm_) {
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && !sequenceAccepted())
                refocus(sequen_);
        });
    }
    return TForm::eventFilter(watched, event);
}

void TEditaLojas::confirm()
{
    const QString cnpj = bareCnpj();
    // An empty CNPJ gets its own message before the validity check.
    if (cnpj.isEmpty()) {
        MsgAlert(QStringLiteral("Informe o CNPJ"));
        refocus(cnpj_);
        return;
    }
    // Checked again here: the button can be reached straight from the field.
    if (cnpj_->isEnabled() && !cnpjAccepted()) {
        refocus(cnpj_);
        return;
    }
    if (razao_->text().trimmed().isEmpty() || fantasia_->text().trimmed().isEmpty()) {
        MsgAlert(QStringLiteral("Informe a razão social e nome de Fantasia"));
        refocus(razao_);
        return;
    }
    // The position is checked against the other stores' rows in the table.
    if (!sequenceAccepted()) {
        refocus(sequen_);
        return;
    }
    // Changes go into a copy: save may fill in a new record number, and a failed save leaves
    // store_ as loaded.
    MemberStore edited = store_;
    edited.cnpj = cnpj;
    edited.razao = razao_->text().trimmed().toUpper();
    edited.fantasia = fantasia_->text().trimmed().toUpper();
    edited.sequen = sequen_->text().toInt();
    // On failure the form stays open with its input; the data source reports the error.
    if (!records_.save(edited))
        return;
    store_ = edited;
    // Cargo gets the saved code, which is empty for a store added here because the code is saved
    // as loaded.
    Cargo = store_.codigo;
    done(1);
}

void TEditaLojas::askSupport()
{
    // The support window opens only when TFmConectaSuporte is registered; it runs modally and is
    // deleted afterwards.
    if (ClassRegistry::instance().hasWindow(QStringLiteral("TFmConectaSuporte"))) {
        QWidget *window = ClassRegistry::instance().createWindow(QStringLiteral("TFmConectaSuporte"), this);
        if (auto *dialog = qobject_cast<QDialog *>(window))
            runModal(*dialog);
        // Deleting a null result does nothing.
        delete window;
    }
    cnpj_->setFocus();
}

} // namespace tivra
