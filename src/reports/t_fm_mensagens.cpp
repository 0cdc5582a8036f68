/*
 * Builds the alert window: a red heading band, a grid over an in-memory dataset of messages, and a
 * footer with the count and the Imprimir, Continua and Cancela buttons. Callers fill it with Add,
 * and Mostra then binds the grid to the dataset and runs the window modally; the button pressed
 * becomes result(). Printing copies the messages into a second dataset that is handed to the
 * shared report engine. MSGLIST wraps the whole sequence for a list of texts.
 */
#include "reports/t_fm_mensagens.h"

#include "base/main_form.h"
#include "data/mem_data_set.h"
#include "dialogs/run_modal.h"
#include "reports/t_bqs_fast_report.h"
#include "ui/grid/data_set_adapter.h"
#include "ui/grid/t_db_browse.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tivra {

namespace {

// Builds a bold label with the given point size and text colour, used for both heading lines.
QLabel *label(const QString &text, QWidget *parent, int points, const QString &colour)
{
    auto *l = new QLabel(text, parent);
    QFont font = l->font();
    font.setPointSize(points);
    font.setBold(true);
    l->setFont(font);
    l->setStyleSheet(QStringLiteral("color: ") + colour);
    return l;
}

} // namespace

TFmMensagens::TFmMensagens(QWidget *parent)
    : TForm(QStringLiteral("TFmMensagens"), parent), messages_(std::make_unique<TMemDataSet>())
{
    setWindowTitle(QStringLiteral("Alertas do Sistema"));
    // Field 1 is the message, limited to 300 characters; Add cuts longer texts to the same length.
    messages_->AddField(QStringLiteral("descricao"), QStringLiteral("C"), 300);
    messages_->AddField(QStringLiteral("Selecionado"), QStringLiteral("L"));
    messages_->Open();
    adapter_ = std::make_unique<DataSetAdapter>(*messages_);

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("faixaAlerta"));
    top->setStyleSheet(QStringLiteral("#faixaAlerta { background: red; }"));
    auto *topLayout = new QVBoxLayout(top);
    topLayout->addWidget(label(QStringLiteral("ATENÇÃO"), top, 14, QStringLiteral("#ffff80")));
    oLabel2 = label(QStringLiteral("Revise todas as mensagens abaixo antes de prosseguir"), top, 12, QStringLiteral("white"));
    oLabel2->setObjectName(QStringLiteral("oLabel2"));
    topLayout->addWidget(oLabel2);

    grid_ = new TDBBrowse(this);
    grid_->setObjectName(QStringLiteral("oBrw"));
    grid_->AutoOrder = true;
    TBrwColumn message;
    message.cHeader = QStringLiteral("Mensagem");
    message.cFieldName = QStringLiteral("descricao");
    message.nWidth = 648;
    TBrwColumn mark;
    mark.cHeader = QStringLiteral("*");
    mark.nWidth = 21;
    mark.noSort = true;
    // The narrow mark column shows empty text on every row.
    mark.OnGetData = [](int) { return QVariant(QString()); };
    grid_->setColumns({message, mark});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setWordWrap(true);
    // Rows are three text lines high plus 4 pixels, so a wrapped message shows up to three lines.
    grid_->verticalHeader()->setDefaultSectionSize(3 * grid_->fontMetrics().lineSpacing() + 4);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("faixaRodape"));
    bottom->setStyleSheet(QStringLiteral("#faixaRodape { background: rgb(214, 214, 214); }"));
    auto *bottomLayout = new QHBoxLayout(bottom);
    auto *counter = new QVBoxLayout;
    counter->addWidget(new QLabel(QStringLiteral("Qtde de Ocorrências"), bottom));
    count_ = new QLabel(bottom);
    count_->setObjectName(QStringLiteral("lbQtde"));
    counter->addWidget(count_);
    bottomLayout->addLayout(counter);
    bottomLayout->addStretch();
    auto *print = new QPushButton(QStringLiteral("Imprimir"), bottom);
    print->setObjectName(QStringLiteral("btnImprimir"));
    print->setAutoDefault(false);
    auto *goOn = new QPushButton(QStringLiteral("Continua"), bottom);
    goOn->setObjectName(QStringLiteral("btnContinua"));
    goOn->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("Cancela"), bottom);
    cancel->setObjectName(QStringLiteral("btnCancela"));
    QFont bold = cancel->font();
    bold.setBold(true);
    cancel->setFont(bold);
    // Cancela is the default button, so Enter cancels; auto-default is off on the other buttons,
    // so focusing one of them does not take Enter away.
    cancel->setDefault(true);
    bottomLayout->addWidget(goOn);
    bottomLayout->addWidget(cancel);
    bottomLayout->addWidget(print);
    // Continua closes the window with 1 and Cancela with 2; MSGLIST returns these values.
    connect(goOn, &QPushButton::clicked, this, [this] { done(1); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(print, &QPushButton::clicked, this, &TFmMensagens::imprimir);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    layout->addWidget(grid_, 1);
    layout->addWidget(bottom);
    resize(720, 420);
}

TFmMensagens::~TFmMensagens() = default;

void TFmMensagens::Add(const QString &message, bool noDuplicates)
{
    if (noDuplicates) {
        const QString wanted = message.trimmed();
        // Rows are numbered from 1. The scan compares trimmed texts, so messages that differ only
        // in outer blanks count as duplicates, and its cost grows with the number of rows.
        for (int row = 1; row <= messages_->RowCount(); ++row)
            if (messages_->RowValue(row, 1).toString().trimmed() == wanted)
                return;
    }
    messages_->AddNew();
    messages_->FieldPut(1, message.left(300));
    messages_->Update();
}

int TFmMensagens::count() const { return messages_->RowCount(); }

// With no messages nothing is shown, and false tells the caller there was nothing to review.
bool TFmMensagens::Mostra()
{
    if (count() == 0)
        return false;
    count_->setText(QString::number(count()));
    // The grid is bound to the dataset only when the window is shown, so every message added
    // before Mostra appears.
    grid_->SetDataSet(adapter_.get(), true, true);
    runModal(*this);
    return true;
}

void TFmMensagens::imprimir()
{
    TBqsFastReport *report = FastReport();
    if (!report)
        return;
    report->Clean();
    // The layout file name joins the window's object name, the suffix in Fr3Nome and the .fr3
    // extension.
    report->SetFileName(objectName() + Fr3Nome + QStringLiteral(".fr3"));
    // A copy, so the report moves through rows of its own.
    TMemDataSet copy;
    copy.AddField(QStringLiteral("descricao"), QStringLiteral("C"), 300);
    copy.AddField(QStringLiteral("Selecionado"), QStringLiteral("L"));
    copy.Open();
    for (int row = 1; row <= messages_->RowCount(); ++row) {
        copy.AddNew();
        copy.FieldPut(1, messages_->RowValue(row, 1));
        copy.Update();
    }
    // The copy lives in this stack frame, so the report must run and be cleaned before the method
    // returns.
    report->AddQuery(QStringLiteral("Dados"), &copy);
    report->Run();
    report->Clean();
}

int MSGLIST(const QStringList &texts, const QString &caption, const QString &heading)
{
    MainForm *main = mainForm();
    // The window is parented to the main window when there is one, and it exists only for this
    // call.
    TFmMensagens window(main ? main->window() : nullptr);
    window.setWindowTitle(caption);
    window.oLabel2->setText(heading);
    for (const QString &text : texts)
        window.Add(text);
    window.Mostra();
    // The result is 1 for Continua, 2 for Cancela, or the window's initial result when no text was
    // given.
    return window.result();
}

} // namespace tivra
