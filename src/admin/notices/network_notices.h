#pragma once
#include "data/notice_board.h"
#include "pages/page.h"
#include "ui/form.h"

class QLineEdit;
class QSpinBox;

namespace tivra::db {
class Connection;
}

namespace tivra {

// "Nova mensagem": a notice for every computer of the installation.
class TFmNovaMensagem : public TForm
{
    Q_OBJECT
public:
    explicit TFmNovaMensagem(QWidget *parent = nullptr);

    QLineEdit *texto = nullptr;
    QLineEdit *autor = nullptr;
    QSpinBox *dias = nullptr;
};

// One notice this computer has not confirmed: "Imprimir", "&Ok" (confirmed) and "Demorar"
// (shown again next time). Its result is 1 for "&Ok", 2 otherwise.
class TFmMensagemRede : public TForm
{
    Q_OBJECT
public:
    explicit TFmMensagemRede(const NetworkNotice &notice, QWidget *parent = nullptr);
};

// The caption a notice is shown and printed under.
QString noticeCaption(const NetworkNotice &notice);
// The printed notice: the caption centred, then the text wrapped at 80 characters.
PageDocument noticePrintout(const NetworkNotice &notice);

// NEWMSG2ALL, MSG2ALL and MSG2ALLPRN over the installation's database; `mark` is the computer's
// (computerMark() of its addresses unless given). False with a message shown on failure.
bool NEWMSG2ALL(db::Connection &db);
bool MSG2ALL(db::Connection &db, const QString &mark = {});
void MSG2ALLPRN(const NetworkNotice &notice);

// Registers the three functions by name over the main data source.
void registerNetworkNotices();

} // namespace tivra
