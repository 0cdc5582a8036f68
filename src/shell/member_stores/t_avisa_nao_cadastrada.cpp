/*
 * Builds a fixed-size notice: a red header, the wrapped warning text and one Continuar button,
 * which closes the dialog with result 1. Each time it is shown, the notice centres itself on the
 * usable area of its screen.
 */
#include "shell/member_stores/t_avisa_nao_cadastrada.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tivra {

TAvisaNaoCadastrada::TAvisaNaoCadastrada(QWidget *parent) : TForm(QStringLiteral("TAvisaNaoCadastrada"), parent)
{
    setWindowTitle(QStringLiteral("Atenção - Nenhum associado cadastrado"));
    auto *header = new QLabel(QStringLiteral(" ATENÇÃO"), this);
    header->setObjectName(QStringLiteral("header"));
    header->setAutoFillBackground(true);
    header->setStyleSheet(QStringLiteral("background-color: red; color: #ffffc0; font-size: 24pt; font-weight: bold;"));
    auto *text = new QLabel(QStringLiteral("Não foi encontrado nenhum Associado cadastrado neste sistema, você será "
                                           "conduzido à tela do cadastro de Associados. Por favor, cadastre pelo menos "
                                           "um para que possa usar este produto com segurança e conforto."),
                            this);
    text->setObjectName(QStringLiteral("text"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    QFont bold = text->font();
    bold.setBold(true);
    text->setFont(bold);
    auto *proceed = new QPushButton(QStringLiteral("Continuar >>"), this);
    proceed->setObjectName(QStringLiteral("btnContinuar"));
    connect(proceed, &QPushButton::clicked, this, [this] { done(1); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(proceed);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    // Stretch factor 1 gives the text the height left over by the header and the buttons.
    layout->addWidget(text, 1);
    layout->addLayout(buttons);
    // Fixed size: the wrapped text never resizes the window.
    setFixedSize(480, 260);
}

void TAvisaNaoCadastrada::showEvent(QShowEvent *event)
{
    // TForm's own show handling runs before the window is moved.
    TForm::showEvent(event);
    // At a first start the main window may not be on screen yet: centre on the screen itself.
    if (const QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        // Available geometry leaves out areas such as the taskbar, so the notice is centred on the
        // usable area.
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

} // namespace tivra
