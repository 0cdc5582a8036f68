/*
 * Builds the newer-version notice: a white header, the read-only description of the changes, and a
 * footer whose wording and buttons depend on whether the update is mandatory. The first button
 * closes the dialog with 1 and the second with 2. The mandatory notice hides the second button, so
 * its buttons can only end it with 1. OnStarting, run when the form starts, puts the focus on the
 * button that suits the case.
 */
#include "admin/t_fm_check_atualizacao.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tivra {

TFmCheckAtualizacao::TFmCheckAtualizacao(const QString &news, bool mandatory, QWidget *parent)
    : TForm(QStringLiteral("TFmCheckAtualizacao"), parent), mandatory_(mandatory)
{
    setWindowTitle(QStringLiteral("LiveUpdate-Automático"));
    auto *layout = new QVBoxLayout(this);

    auto *header = new QWidget(this);
    header->setAutoFillBackground(true);
    header->setStyleSheet(QStringLiteral("background: white;"));
    auto *headerLayout = new QVBoxLayout(header);
    auto *attention = new QLabel(QStringLiteral("ATENÇÃO"), header);
    attention->setStyleSheet(QStringLiteral("color: red; font-weight: bold; font-size: 20pt;"));
    headerLayout->addWidget(attention);
    headerLayout->addWidget(new QLabel(QStringLiteral("Está disponível uma versão mais recente deste sistema."), header));
    headerLayout->addWidget(new QLabel(QStringLiteral("Recomendamos que você o mantenha atualizado."), header));
    layout->addWidget(header);

    auto *banner = new QLabel(QStringLiteral("Descrição das atualizações"), this);
    banner->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(banner);
    oMemo = new QPlainTextEdit(this);
    oMemo->setObjectName(QStringLiteral("oMemo"));
    oMemo->setFrameShape(QFrame::NoFrame);
    oMemo->setReadOnly(true);
    // Windows-style line ends in the description become single newlines before the text is shown.
    oMemo->setPlainText(QString(news).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    layout->addWidget(oMemo, 1);

    auto *footer = new QHBoxLayout;
    oRodape = new QLabel(mandatory ? QStringLiteral("Por segurança este sistema fará uma tentativa de se atualizar "
                                                    "antes de prosseguir")
                                   : QStringLiteral("Atualizar antes de continuar?"),
                         this);
    oRodape->setObjectName(QStringLiteral("oRodape"));
    oRodape->setWordWrap(true);
    footer->addWidget(oRodape, 1);
    btnSim = new QPushButton(mandatory ? QStringLiteral("OK") : QStringLiteral("&Sim"), this);
    btnSim->setObjectName(QStringLiteral("btnSim"));
    btnNao = new QPushButton(QStringLiteral("&Não"), this);
    btnNao->setObjectName(QStringLiteral("btnNao"));
    // The mandatory notice offers no way to decline; its only button confirms.
    btnNao->setVisible(!mandatory);
    footer->addWidget(btnSim);
    footer->addWidget(btnNao);
    layout->addLayout(footer);
    // Callers read these result codes, 1 for the first button and 2 for the second, whichever
    // wording the buttons carry.
    connect(btnSim, &QPushButton::clicked, this, [this] { done(1); });
    connect(btnNao, &QPushButton::clicked, this, [this] { done(2); });
    resize(520, 420);
}

void TFmCheckAtualizacao::OnStarting()
{
    (mandatory_ ? btnSim : btnNao)->setFocus();
}

} // namespace tivra
