/*
 * Builds a small options dialog with two radio groups, whether to print the typed quantities and
 * in which order, preset from the [ImpSol] section of the settings file it is given. Each group's
 * choice is read as 1 or 2 through qtde() and ordem(). "Continuar >>" writes both values back to
 * the file and closes with result 1, while "Cancelar" closes with 2 and leaves the file as it was.
 * A caller with no order to offer hides that group with hideOrder() after construction.
 */
#include "requests/t_imp_sol_opcoes.h"

#include "base/ini_file.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tivra {

namespace {

const QString kSection = QStringLiteral("ImpSol");

// Creates a radio button owned by parent, names it so it can be found by object name, and appends
// it to layout; buttons sharing a parent box are exclusive with each other, so each box forms its
// own group.
QRadioButton *radio(const char *name, const QString &caption, QWidget *parent, QLayout *layout)
{
    auto *r = new QRadioButton(caption, parent);
    r->setObjectName(QString::fromLatin1(name));
    layout->addWidget(r);
    return r;
}

} // namespace

TImpSolOpcoes::TImpSolOpcoes(IniFile &ini, QWidget *parent) : TForm(QStringLiteral("TImpSolOpcoes"), parent), ini_(ini)
{
    setWindowTitle(QStringLiteral("Impressão da solicitação de compra em andamento"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Opções"), this));
    auto *qtdeBox = new QGroupBox(QStringLiteral("Imprimir quantidades digitadas?"), this);
    qtdeBox->setObjectName(QStringLiteral("Qtde"));
    auto *qtdeLayout = new QVBoxLayout(qtdeBox);
    qtdeSim_ = radio("qtdeSim", QStringLiteral("Sim"), qtdeBox, qtdeLayout);
    qtdeNao_ = radio("qtdeNao", QStringLiteral("Não"), qtdeBox, qtdeLayout);
    layout->addWidget(qtdeBox);
    ordemBox_ = new QGroupBox(QStringLiteral("Ordem de Impressão"), this);
    ordemBox_->setObjectName(QStringLiteral("Ordem"));
    auto *ordemLayout = new QVBoxLayout(ordemBox_);
    ordemSeq_ = radio("ordemSeq", QStringLiteral("na sequência de inclusão"), ordemBox_, ordemLayout);
    ordemDescr_ = radio("ordemDescr", QStringLiteral("Descrição do produto"), ordemBox_, ordemLayout);
    layout->addWidget(ordemBox_);
    auto *buttons = new QHBoxLayout;
    auto *go = new QPushButton(QStringLiteral("Continuar >>"), this);
    go->setObjectName(QStringLiteral("btnContinuar"));
    go->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("btnCancelar"));
    cancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(go);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    (ini_.value(kSection, QStringLiteral("Qtde"), QStringLiteral("1")).trimmed() == u"2" ? qtdeNao_ : qtdeSim_)->setChecked(true);
    (ini_.value(kSection, QStringLiteral("Ordem"), QStringLiteral("1")).trimmed() == u"2" ? ordemDescr_ : ordemSeq_)->setChecked(true);
    // Each group was preset just above: only a stored "2", after trimming, picks the second
    // button, so a missing key or any other text picks the first. The file is written only on this
    // path, before closing with 1.
    connect(go, &QPushButton::clicked, this, [this] {
        keep();
        done(1);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
}

// Returns 2 only while "Não" is checked; one button of the group is always checked after
// construction, so every other case gives 1.
int TImpSolOpcoes::qtde() const { return qtdeNao_->isChecked() ? 2 : 1; }
int TImpSolOpcoes::ordem() const { return ordemDescr_->isChecked() ? 2 : 1; }
// Hiding leaves the checked button alone, so ordem() and keep() still return and store the order
// last saved.
void TImpSolOpcoes::hideOrder() { ordemBox_->hide(); }

// Stores both values as "1" or "2", the same text the constructor compares against, then saves the
// file.
void TImpSolOpcoes::keep()
{
    ini_.setValue(kSection, QStringLiteral("Qtde"), QString::number(qtde()));
    ini_.setValue(kSection, QStringLiteral("Ordem"), QString::number(ordem()));
    ini_.save();
}

} // namespace tivra
