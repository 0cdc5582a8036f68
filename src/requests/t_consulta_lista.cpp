/*
 * Browses agendas: the items of the selected agenda under a brand and an applied text filter, the
 * purchase requests for the current item, and actions on the agenda or the item. Filtra is the
 * only path that loads items. It rebuilds the brand list only when the agenda has changed, and the
 * item grid's row changes then drive showRequests. Two flags guard re-entry: NaoFiltra holds
 * Filtra off while combos are filled or edited, and Executando marks a running load or deletion,
 * during which updateButtons disables the actions and combos. Deletion is checked both before and
 * after the user confirms.
 */
#include "requests/t_consulta_lista.h"

#include "base/clock.h"
#include "base/dialogs.h"
#include "dialogs/run_modal.h"
#include "data/data_source.h"
#include "reports/list_helpers.h"
#include "requests/agenda_browse.h"
#include "requests/t_imprime_pauta.h"
#include "requests/t_visualiza_edital.h"
#include "requests/t_visualiza_item_pauta.h"
#include "ui/grid/array_data_set.h"
#include "ui/grid/t_db_browse.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tivra {

namespace {

const QString kTitle = QStringLiteral("BQS");
const QString kMoney = QStringLiteral("@E 999,999.99");

// Same column builder as the product catalogue: the field name is the 1-based position, a picture
// right-aligns, and sorting is off.
TBrwColumn column(const QString &header, int field, int width, const QString &picture = {})
{
    TBrwColumn c;
    c.cHeader = header;
    c.cFieldName = QString::number(field + 1);
    c.cPicture = picture;
    c.nWidth = width;
    if (!picture.isEmpty())
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    c.noSort = true;
    return c;
}

QPushButton *button(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false); // Enter in the filter box filters, it presses no button
    return b;
}

} // namespace

TConsultaLista::TConsultaLista(TBQSADSDataSource &ds, QWidget *parent)
    : TForm(QStringLiteral("TConsultaLista"), parent), ds_(ds)
{
    setWindowTitle(QStringLiteral("Consulta Pautas"));
    auto *layout = new QVBoxLayout(this);

    auto *choices = new QHBoxLayout;
    choices->addWidget(new QLabel(QStringLiteral("Selecione a Pauta/Reunião"), this));
    cmbLista_ = new QComboBox(this);
    cmbLista_->setObjectName(QStringLiteral("cmbLista"));
    choices->addWidget(cmbLista_, 2);
    choices->addWidget(new QLabel(QStringLiteral("Marca"), this));
    cmbMarca_ = new QComboBox(this);
    cmbMarca_->setObjectName(QStringLiteral("cmbMarca"));
    choices->addWidget(cmbMarca_, 1);
    btnExclui_ = button("btnExcluir", QStringLiteral("Excluir Pauta/Reunião"), this);
    btnExclui_->setToolTip(QStringLiteral(
        "Para melhorar a velocidade do filtro nas solicitações de compra você pode excluir as Listas mais antigas.\r\n"
        "Para excluir selecione-a abaixo depois clique neste botão."));
    choices->addWidget(btnExclui_);
    layout->addLayout(choices);

    // First page: the buttons over the item grid; second page: the text filter.
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("oPages"));
    auto *first = new QWidget(pages_);
    auto *firstRow = new QHBoxLayout(first);
    firstRow->setContentsMargins(0, 0, 0, 0);
    btnFiltra_ = button("btnFiltra", QStringLiteral("Filtra"), first);
    btnFiltra_->setToolTip(QStringLiteral("Filtra items da pauta"));
    btnVisualiza_ = button("btnVisualiza", QStringLiteral("Visualiza"), first);
    btnEdital_ = button("btnEdital", QStringLiteral("Visualiza EDITAL"), first);
    btnImprime_ = button("btnImprime", QStringLiteral("Imprime"), first);
    btnImprime_->setToolTip(QStringLiteral("Imprime a pauta"));
    for (QPushButton *b : {btnFiltra_, btnVisualiza_, btnEdital_, btnImprime_})
        firstRow->addWidget(b);
    firstRow->addStretch();
    auto *second = new QWidget(pages_);
    auto *secondRow = new QHBoxLayout(second);
    secondRow->setContentsMargins(0, 0, 0, 0);
    secondRow->addWidget(new QLabel(QStringLiteral(" Filtrar"), second));
    secondRow->addWidget(new QLabel(QStringLiteral("Contendo o Texto"), second));
    edTexto_ = new QLineEdit(second);
    edTexto_->setObjectName(QStringLiteral("edTexto"));
    secondRow->addWidget(edTexto_, 1);
    btnFiltrar_ = button("btnFiltrar", QStringLiteral("FILTRAR"), second);
    btnCancela_ = button("btnCancela", QStringLiteral("Cancela"), second);
    btnLimpa_ = button("btnLimpa", QStringLiteral("Limpa o Filltro"), second);
    for (QPushButton *b : {btnFiltrar_, btnCancela_, btnLimpa_})
        secondRow->addWidget(b);
    pages_->addWidget(first);
    pages_->addWidget(second);
    layout->addWidget(pages_);

    itemGrid_ = new TDBBrowse(this);
    itemGrid_->setObjectName(QStringLiteral("oBrwItens"));
    itemData_ = new ArrayDataSet(this);
    itemGrid_->setColumns({column(QStringLiteral("Código"), AiCoduc, 90),
                           column(QStringLiteral("Descrição"), AiDescr, 320),
                           column(QStringLiteral("R$"), AiPreco, 80, kMoney),
                           column(QStringLiteral("R$ NF"), AiPrecoNf, 80, kMoney),
                           column(QStringLiteral("R$ Anterior"), AiPrecoAn, 80, kMoney),
                           column(QStringLiteral("R$ Varejo"), AiPrecoVar, 80, kMoney),
                           column(QStringLiteral("Frete"), AiFrete, 50),
                           column(QStringLiteral("Lote"), AiLote, 70),
                           column(QStringLiteral("Observação"), AiObser, 200),
                           column(QStringLiteral("CCDPRA"), AiCondition, 60),
                           column(QStringLiteral("CLASSIF"), AiClassif, 60)});
    itemGrid_->SetDataSet(itemData_);
    layout->addWidget(itemGrid_, 3);

    lbSolicitacoes_ = new QLabel(QStringLiteral(" Solicitações de Compra"), this);
    layout->addWidget(lbSolicitacoes_);
    requestGrid_ = new TDBBrowse(this);
    requestGrid_->setObjectName(QStringLiteral("oBrwSol"));
    requestData_ = new ArrayDataSet(this);
    requestGrid_->setColumns({column(QStringLiteral("Data"), 0, 90), column(QStringLiteral("Código"), 1, 100),
                              column(QStringLiteral("Qtde"), 2, 70), column(QStringLiteral("Status"), 3, 50)});
    requestGrid_->SetDataSet(requestData_);
    layout->addWidget(requestGrid_, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    btnRetorna_ = button("btnRetorna", QStringLiteral("Retorna"), this);
    btnRetorna_->setToolTip(QStringLiteral("Retorna à tela principal do TIVRA"));
    bottom->addWidget(btnRetorna_);
    layout->addLayout(bottom);
    AddGrid(QStringLiteral("oBrwItens"));
    AddGrid(QStringLiteral("oBrwSol"));

    connect(cmbLista_, &QComboBox::currentIndexChanged, this, [this] { Filtra(); });
    connect(cmbMarca_, &QComboBox::currentIndexChanged, this, [this] { Filtra(); });
    connect(itemData_, &BoundDataSet::currentRowChanged, this, [this] { showRequests(); });
    connect(itemData_, &BoundDataSet::rowsReset, this, [this] { showRequests(); });
    connect(btnFiltra_, &QPushButton::clicked, this, [this] { showFilterPage(true); });
    connect(btnFiltrar_, &QPushButton::clicked, this, &TConsultaLista::applyText);
    connect(edTexto_, &QLineEdit::textChanged, this, [this] { btnFiltrar_->setEnabled(!edTexto_->text().isEmpty()); });
    connect(btnCancela_, &QPushButton::clicked, this, [this] { showFilterPage(false); });
    connect(btnLimpa_, &QPushButton::clicked, this, &TConsultaLista::clearText);
    connect(btnExclui_, &QPushButton::clicked, this, &TConsultaLista::excluirPauta);
    connect(btnEdital_, &QPushButton::clicked, this, &TConsultaLista::visualizaEdital);
    connect(btnVisualiza_, &QPushButton::clicked, this, &TConsultaLista::visualizaItem);
    connect(btnImprime_, &QPushButton::clicked, this, &TConsultaLista::imprime);
    connect(btnRetorna_, &QPushButton::clicked, this, [this] { done(1); });
    edTexto_->installEventFilter(this);
    btnFiltrar_->setEnabled(false);

    // ADDPAUTAS fills the agenda combo and receives the address of NaoFiltra, the flag that holds
    // Filtra off. Filtra then runs once for the initial selection. cLista starts at a value unlike
    // the selected code, so this first run builds the brand list.
    ADDPAUTAS(ds_.connection(), cmbLista_, &NaoFiltra);
    Filtra();
}

QString TConsultaLista::selectedAgenda() const { return comboCode(cmbLista_); }

// Reads AiCodigo, which is not one of the displayed columns.
QString TConsultaLista::selectedItem() const
{
    const int row = itemData_->currentRow();
    return row >= 0 && row < itemData_->rowCount() ? itemData_->value(row, AiCodigo).toString() : QString();
}

void TConsultaLista::fillBrands()
{
    // The caller's NaoFiltra is saved and restored rather than reset to false. Clearing and
    // refilling the combo emits currentIndexChanged, and that signal must not start a new Filtra
    // from inside the current one.
    const bool was = NaoFiltra;
    NaoFiltra = true;
    cmbMarca_->clear();
    // The leading " Todas" entry has an empty code, and index 0 selects it whenever the brand list
    // is rebuilt.
    cmbMarca_->addItem(QStringLiteral(" Todas"), QString());
    for (const CodeName &b : agendaBrands(ds_.connection(), selectedAgenda()))
        cmbMarca_->addItem(b.name, b.code);
    cmbMarca_->setCurrentIndex(0);
    NaoFiltra = was;
}

void TConsultaLista::Filtra()
{
    // Executando also stops re-entry while a load is under way, because the combo signals lead
    // back here.
    if (NaoFiltra || Executando)
        return;
    Executando = true;
    updateButtons();
    // Worked case: picking another brand leaves selectedAgenda() equal to cLista, so the brand
    // choice stays. Picking another agenda rebuilds the brands and resets the choice to the first
    // entry, whose empty code is then used to load the items.
    if (selectedAgenda() != cLista) {
        cLista = selectedAgenda();
        fillBrands();
    }
    bool ok = true;
    itemData_->setRows(agendaItems(ds_.connection(), cLista, comboCode(cmbMarca_), lastText_, &ok));
    // The SQL error is reported, but whatever rows came back are still shown.
    if (!ok)
        ds_.ShowSQLError();
    itemGrid_->setFocus();
    Executando = false;
    updateButtons();
    // Runs after the flag is cleared, so the request grid matches the new item rows, and it is
    // emptied when there are none.
    showRequests();
}

void TConsultaLista::showRequests()
{
    QList<QVariantList> found;
    const QString item = selectedItem();
    if (!item.isEmpty()) {
        for (QVariantList r : agendaItemRequests(ds_.connection(), item)) {
            r[0] = r.value(0).toDate().toString(QStringLiteral("dd/MM/yyyy"));
            found << r;
        }
    }
    requestData_->setRows(found);
}

void TConsultaLista::updateButtons()
{
    // Item actions need both an idle form and the first page. The combos depend only on
    // Executando, so they stay usable while the filter page is open.
    const bool idle = !Executando && pages_->currentIndex() == 0;
    for (QPushButton *b : {btnVisualiza_, btnImprime_, btnExclui_, btnEdital_})
        b->setEnabled(idle);
    cmbLista_->setEnabled(!Executando);
    cmbMarca_->setEnabled(!Executando);
}

void TConsultaLista::showFilterPage(bool show)
{
    pages_->setCurrentIndex(show ? 1 : 0);
    requestGrid_->setVisible(!show);
    lbSolicitacoes_->setVisible(!show);
    updateButtons();
    if (show)
        edTexto_->setFocus();
    else
        itemGrid_->setFocus();
}

void TConsultaLista::applyText()
{
    // The typed text becomes the filter only here. Cancel and Escape keep the previous lastText_.
    lastText_ = edTexto_->text();
    showFilterPage(false);
    Filtra();
}

void TConsultaLista::clearText()
{
    edTexto_->clear();
    applyText();
}

bool TConsultaLista::eventFilter(QObject *watched, QEvent *event)
{
    // Escape and Enter are consumed in the text box. Escape closes the page without applying, and
    // Enter applies only when Filtrar is enabled, that is, when the box has text.
    if (watched == edTexto_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            showFilterPage(false);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (btnFiltrar_->isEnabled())
                applyText();
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

void TConsultaLista::excluirPauta()
{
    const QString agenda = selectedAgenda();
    if (agenda.isEmpty())
        return;
    // The first combo entry is refused as the newest agenda without any query. Every other agenda
    // is checked against today's date.
    AgendaDeletion refusal = cmbLista_->currentIndex() == 0
                                 ? AgendaDeletion::Newest
                                 : agendaDeletionRefusal(ds_.connection(), agenda, clock::today());
    const auto refuse = [](AgendaDeletion why) {
        if (why == AgendaDeletion::Newest)
            MsgAlert(QStringLiteral("Não é possível excluir esta lista\r\nEla é a mais recente."), kTitle);
        else if (why == AgendaDeletion::InForce)
            MsgAlert(QStringLiteral("Não é possível excluir esta Pauta/Reunião\r\nEla ainda está em vigência.\r\n\r\n"
                                    "Exclua somente pautas vencidas!!!"),
                     kTitle);
        else if (why == AgendaDeletion::Missing)
            MsgAlert(QStringLiteral("A pauta escolhida não foi encontrada. Feche esta janela e abra-a novamente."), kTitle);
    };
    if (refusal != AgendaDeletion::Allowed) {
        // A failed check shows the SQL error. refuse has no message for Failed, so nothing further
        // appears.
        if (refusal == AgendaDeletion::Failed)
            ds_.ShowSQLError();
        refuse(refusal);
        return;
    }
    if (!MsgNoYes(QStringLiteral("Tem certeza que deseja remover esta pauta?"), kTitle))
        return;
    Executando = true;
    updateButtons();
    // The grids are hidden and the actions disabled while deleteAgenda runs. It checks again with
    // today's date and returns the same kind of result.
    itemGrid_->hide();
    requestGrid_->hide();
    refusal = deleteAgenda(ds_.connection(), agenda, clock::today());
    const bool deleted = refusal == AgendaDeletion::Allowed;
    if (deleted) {
        // NaoFiltra keeps removeItem and the move to index 0 from reloading items. Filtra runs
        // once at the end instead, after Executando is cleared, because it returns early while
        // that flag is set.
        NaoFiltra = true;
        cmbLista_->removeItem(cmbLista_->currentIndex());
        cmbLista_->setCurrentIndex(0);
        NaoFiltra = false;
    }
    itemGrid_->show();
    requestGrid_->show();
    Executando = false;
    updateButtons();
    // After a successful deletion, refuse receives Allowed and shows nothing.
    if (refusal == AgendaDeletion::Failed)
        ds_.ShowSQLError();
    else
        refuse(refusal);
    Filtra();
}

void TConsultaLista::visualizaEdital()
{
    const QString agenda = selectedAgenda();
    // An empty file name, or a file that does not exist on disk, produces the alert. Otherwise the
    // agenda's name and end date come from its header and go to the viewer.
    const QString file = noticeFile(agenda);
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        MsgAlert(QStringLiteral("Não foi encontrado um edital para esta pauta"), kTitle);
        return;
    }
    const AgendaHead head = agendaHead(ds_.connection(), agenda);
    TVisualizaEdital view(file, agenda, head.name, head.end, this);
    runModal(view);
}

void TConsultaLista::visualizaItem()
{
    const QString item = selectedItem();
    if (item.isEmpty())
        return;
    TVisualizaItemPauta view(ds_.connection(), item, this);
    runModal(view);
    itemGrid_->setFocus();
}

void TConsultaLista::imprime()
{
    TImprimePauta printout(ds_, this);
    // The printout is handed this form's agenda combo position.
    printout.choosePauta(cmbLista_->currentIndex());
    runModal(printout);
}

} // namespace tivra
