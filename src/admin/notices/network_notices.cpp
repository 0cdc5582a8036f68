/*
 * Posts notices to every computer of the installation and shows each computer the notices it has
 * still to confirm. NEWMSG2ALL collects text, author and days of validity in a modal form and adds
 * them to the NoticeBoard. MSG2ALL asks the board which notices are pending for this computer's
 * mark on today's date, shows each in its own modal window, and confirms only those closed with
 * Ok. Printing builds a paged document from the caption and the wrapped text and opens it in the
 * preview.
 */
#include "admin/notices/network_notices.h"

#include "base/dialogs.h"
#include "base/function_registry.h"
#include "data/data_source.h"
#include "data/sql_helpers.h"
#include "dialogs/run_modal.h"
#include "pages/page_preview.h"
#include "platform/system_windows.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tivra {

namespace {

constexpr int kWrapAt = 80;

QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// Splits the text at each newline, then fills lines word by word up to `width`, so an empty
// paragraph still yields an empty line and runs of spaces collapse to one. Example at width 80: a
// 170-character word flushes the open line, gives two lines of 80, and leaves 10 characters to
// start the next line.
QStringList wrapped(const QString &text, int width)
{
    QStringList lines;
    for (const QString &paragraph : text.split(u'\n')) {
        QString line;
        for (QString word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            while (word.size() > width) { // a word longer than a line is cut, never lost
                if (!line.isEmpty())
                    lines << line;
                lines << word.left(width);
                word = word.mid(width);
                line.clear();
            }
            // A word that would push the line past `width` once its separating space is counted
            // starts a new line, so a line never begins with a space.
            if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
                lines << line;
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        lines << line;
    }
    return lines;
}

QPushButton *button(QWidget *parent, const QString &caption, const char *name)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

TFmNovaMensagem::TFmNovaMensagem(QWidget *parent) : TForm(QStringLiteral("TFmNovaMensagem"), parent)
{
    setWindowTitle(QStringLiteral("Nova mensagem"));
    texto = new QLineEdit(this);
    texto->setObjectName(QStringLiteral("eTexto"));
    // Lengths are capped at the board's own field sizes so typed text fits what is stored;
    // validity runs from 0 to 99 days and defaults to 10.
    texto->setMaxLength(NoticeBoard::kMessageLength);
    autor = new QLineEdit(this);
    autor->setObjectName(QStringLiteral("eAutor"));
    autor->setMaxLength(NoticeBoard::kFromLength);
    dias = new QSpinBox(this);
    dias->setObjectName(QStringLiteral("eDias"));
    dias->setRange(0, 99);
    dias->setValue(10);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Texto da mensagem"), texto);
    form->addRow(QStringLiteral("Autor"), autor);
    form->addRow(QStringLiteral("Valida "), dias);
    auto *ok = button(this, QStringLiteral("&Ok"), "btnOk");
    auto *cancel = button(this, QStringLiteral("&Cancelar"), "btnCancelar");
    ok->setDefault(true);
    // A notice without text would show every computer an empty window.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (texto->text().trimmed().isEmpty()) {
            MsgAlert(QStringLiteral("Informe o texto da mensagem."), QStringLiteral("Nova mensagem"));
            texto->setFocus();
            return;
        }
        // NEWMSG2ALL acts only on result 1; Cancelar answers 2.
        done(1);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(560, 150);
}

QString noticeCaption(const NetworkNotice &notice)
{
    return QStringLiteral("Mensaje de ") + notice.from + QStringLiteral("  ") + dateText(notice.date)
           + QStringLiteral("  ") + notice.time;
}

TFmMensagemRede::TFmMensagemRede(const NetworkNotice &notice, QWidget *parent)
    : TForm(QStringLiteral("TFmMensagemRede"), parent)
{
    setWindowTitle(noticeCaption(notice));
    auto *layout = new QVBoxLayout(this);
    auto *from = new QLabel(QStringLiteral("Mensaje de ") + notice.from, this);
    QFont bold = from->font();
    bold.setBold(true);
    from->setFont(bold);
    layout->addWidget(from);
    layout->addWidget(new QLabel(QStringLiteral("De fecha ") + dateText(notice.date) + QStringLiteral("  ") + notice.time,
                                 this));
    auto *text = new QPlainTextEdit(notice.message, this);
    text->setObjectName(QStringLiteral("mTexto"));
    text->setReadOnly(true);
    layout->addWidget(text, 1);
    auto *print = button(this, QStringLiteral("Imprimir"), "btnImprimir");
    auto *ok = button(this, QStringLiteral("&Ok"), "btnOk");
    auto *later = button(this, QStringLiteral("Demorar"), "btnDemorar");
    ok->setDefault(true);
    // The notice is captured by value, so printing does not depend on the caller's object
    // outliving the window.
    connect(print, &QPushButton::clicked, this, [notice] { MSG2ALLPRN(notice); });
    connect(ok, &QPushButton::clicked, this, [this] { done(1); });
    connect(later, &QPushButton::clicked, this, [this] { done(2); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(print);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(later);
    layout->addLayout(buttons);
    resize(520, 260);
}

PageDocument noticePrintout(const NetworkNotice &notice)
{
    PageDocument doc(noticeCaption(notice));
    const PageFont heading{QStringLiteral("Times New Roman"), 14, true, false, true};
    const PageFont body{QStringLiteral("Times New Roman"), 12};
    // Usable width is the paper width less the origin on both sides; the bottom stops one body
    // line short of the lower margin so the last line still fits.
    const double width = doc.paperSize().width() - 2 * doc.origin().x();
    const double bottom = doc.paperSize().height() - 2 * doc.origin().y() - body.lineHeight();
    Page *page = &doc.addPage();
    page->text(QRectF(0, 50, width, 0), noticeCaption(notice), heading, QColor(0, 0, 128), Qt::AlignHCenter | Qt::AlignTop);
    // Text starts two heading lines below the caption, and each line advances one body line
    // height. When the next line would cross `bottom`, a new page starts at 50 with no caption
    // repeated.
    double y = 50 + heading.lineHeight() * 2;
    for (const QString &line : wrapped(notice.message, kWrapAt)) {
        if (y + body.lineHeight() > bottom) {
            page = &doc.addPage();
            y = 50;
        }
        page->text(50, y, line, body);
        y += body.lineHeight();
    }
    return doc;
}

void MSG2ALLPRN(const NetworkNotice &notice)
{
    showPreview(noticePrintout(notice));
}

bool NEWMSG2ALL(db::Connection &db)
{
    TFmNovaMensagem window;
    if (runModal(window) != 1)
        return false;
    NoticeBoard board(db);
    if (!board.add(window.autor->text(), window.texto->text(), window.dias->value())) {
        MsgStop(board.error(), QStringLiteral("Nova mensagem"));
        return false;
    }
    return true;
}

bool MSG2ALL(db::Connection &db, const QString &mark)
{
    // An empty mark falls back to the mark computed from this computer's local address, which is
    // the key notices are confirmed under.
    const QString computer = mark.isEmpty() ? computerMark(sys::GETLOCALIP()) : mark;
    NoticeBoard board(db);
    const QList<NetworkNotice> notices = board.pending(computer, QDate::currentDate());
    // The board reports failures through error(), so an empty list alone cannot tell "nothing
    // pending" apart from a failed read.
    if (!board.error().isEmpty()) {
        MsgStop(board.error(), QStringLiteral("Mensagens"));
        return false;
    }
    for (const NetworkNotice &notice : notices) {
        TFmMensagemRede window(notice);
        // Only "&Ok" confirms a notice; "Demorar" leaves it pending for the next call. The first
        // failed confirmation ends the loop, so the remaining notices are not shown this time.
        if (runModal(window) == 1 && !board.confirm(notice.recno, computer)) {
            MsgStop(board.error(), QStringLiteral("Mensagens"));
            return false;
        }
    }
    return true;
}

void registerNetworkNotices()
{
    FunctionRegistry &f = FunctionRegistry::instance();
    f.add(QStringLiteral("NEWMSG2ALL"), [](const Args &) {
        TBQSADSDataSource *ds = MDATASOURCE();
        // With no main data source the function answers false without opening the form.
        return Value(ds && NEWMSG2ALL(ds->connection()));
    });
    f.add(QStringLiteral("MSG2ALL"), [](const Args &) {
        TBQSADSDataSource *ds = MDATASOURCE();
        return Value(ds && MSG2ALL(ds->connection()));
    });
    // With no notice given, prints the first this computer has still to confirm.
    f.add(QStringLiteral("MSG2ALLPRN"), [](const Args &) {
        TBQSADSDataSource *ds = MDATASOURCE();
        if (!ds)
            return Value(false);
        NoticeBoard board(ds->connection());
        const QList<NetworkNotice> notices = board.pending(computerMark(sys::GETLOCALIP()), QDate::currentDate());
        // Board errors are not checked here: an empty list simply gives false and nothing is
        // printed.
        if (!notices.isEmpty())
            MSG2ALLPRN(notices.first());
        return Value(!notices.isEmpty());
    });
}

} // namespace tivra
