/*
 * Builds and drives the purchase-request entry window. The constructor reads the newest agenda and
 * the store order, and decides whether the window may open at all. If it may, it fills the header,
 * the filters, the item list and the totals. buildControls lays out every control and wires the
 * buttons, filter boxes and search boxes to the entry methods. When a refusal was recorded,
 * OnStarting shows it and closes the window once start-up is over. Otherwise eventFilter reorders
 * and refilters the item list as the user enters a search box, and routes Enter and Ctrl+Break
 * from the grids. Printing hands the request in progress to the entry-sheet printer.
 */
#include "requests/t_solicitacao.h"

#include "base/clock.h"
#include "base/dialogs.h"
#include "base/main_form.h"
#include "dialogs/run_modal.h"
#include "data/data_source.h"
#include "base/application.h"
#include "reports/printer.h"
#include "requests/elided_label.h"
#include "requests/entry_sheet.h"
#include "requests/t_imp_sol_opcoes.h"
#include "ui/grid/array_data_set.h"
#include "ui/grid/flat_data_set.h"
#include "ui/grid/t_db_browse.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace tivra {

namespace {

// Sets the object name so the label can be found by name, and bolds the label's current font. It
// returns the same label, so creating a label and placing it in a layout fit in one expression.
QLabel *bold(QLabel *label, const char *name)
{
    label->setObjectName(QString::fromLatin1(name));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// A plain bold label, for short values such as codes and dates.
QLabel *valueLabel(const char *name, QWidget *parent) { return bold(new QLabel(parent), name); }

// Names and terms from the central may be long: cut, never widening the window.
QLabel *textLabel(const char *name, QWidget *parent) { return bold(new ElidedLabel(parent), name); }

QPushButton *button(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Three font heights leave room for the buttons whose captions hold a line break.
    b->setMinimumHeight(b->fontMetrics().height() * 3); // two-line captions and one-line ones alike
    return b;
}

// Focus coming back when a dialog or a popup closes is no entering of the box: the list keeps
// its order and the row the last step selected.
bool enteredByTheUser(Qt::FocusReason reason)
{
    // Any other reason, such as Tab, a mouse click or an explicit setFocus, counts as the user
    // entering the box. That runs the box's reorder and refilter in eventFilter.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

// The checks run in order and only the first failing one is kept in refusal_. The window is still
// built in full, so that OnStarting can show the reason and close it.
TSolicitacao::TSolicitacao(TBQSADSDataSource &ds, QWidget *parent)
    : TForm(QStringLiteral("TSolicitacao"), parent), ds_(ds), work_(ds.connection())
{
    // Without a main window, cID stays empty.
    if (MainForm *main = mainForm())
        cID = main->cID;
    setWindowTitle(QStringLiteral("Solicitação de Compras"));
    buildControls();
    AutoSave = true;
    AddGrid(QStringLiteral("oBrwItems"));

    // Both are read before any check, because every refusal below depends on one of them.
    agenda_ = newestAgenda(ds_.connection());
    stores_ = storeOrder(ds_.connection());
    // An invalid agenda means there is no imported agenda. More stores than WorkRequest::kColumns
    // cannot be held by the request in progress, and the message then gives both the limit and the
    // actual count.
    if (!agenda_.isValid())
        refusal_ = QStringLiteral("Não há pauta importada: não é possível fazer uma solicitação de compras.");
    else if (stores_.isEmpty())
        refusal_ = QStringLiteral("Nenhum associado cadastrado: não é possível fazer uma solicitação de compras.");
    else if (stores_.size() > WorkRequest::kColumns)
        refusal_ = QStringLiteral("A solicitação de compras aceita no máximo %1 associados; há %2 cadastrados.")
                       .arg(WorkRequest::kColumns)
                       .arg(stores_.size());
    else if (!work_.hold())
        refusal_ = QStringLiteral("A solicitação de compras em andamento está aberta em outra estação.\r\n"
                                  "Feche-a lá e tente novamente.");
    // On refusal nothing below runs, so the labels, the filters and both grids stay empty.
    if (!refusal_.isEmpty())
        return;

    // The item filter is tied to this agenda's code, so the list only shows this agenda's items.
    filter_.agenda = agenda_.code;
    lbNome_->setText(agenda_.name);
    lbCodigo_->setText(agenda_.code);
    lbValida_->setText(agenda_.end.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + agenda_.endHour);
    // Past closing time the validity date is shown in red, and OnStarting also warns about it.
    if (agenda_.closedAt(clock::now()))
        lbValida_->setStyleSheet(QStringLiteral("color: red"));
    // The request in progress is given the current store codes first. If the agenda's end has
    // already passed today, the leftover request is then cleared.
    work_.adoptStores(storeCodes(stores_));
    if (agenda_.expiredOn(clock::today()))
        work_.clear();
    // The filters are filled first, then the list under them, then the totals.
    fillFilters();
    FiltraItems();
    AtualizaTotal();
}

void TSolicitacao::buildControls()
{
    // Every widget pointer member is assigned inside these layout calls, so they are all set
    // before the constructor uses them.
    auto *layout = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("Produtos Disponíveis na"), this));
    header->addWidget(lbNome_ = textLabel("lbPauta", this));
    header->addWidget(new QLabel(QStringLiteral("Código"), this));
    header->addWidget(lbCodigo_ = valueLabel("lbCodigo", this));
    header->addWidget(new QLabel(QStringLiteral("Válida até"), this));
    header->addWidget(lbValida_ = valueLabel("lbValida", this));
    header->addStretch();
    layout->addLayout(header);

    // Captions over the controls, so that the row fits a small screen.
    auto *filters = new QGridLayout;
    cbMarcas_ = new QComboBox(this);
    cbMarcas_->setObjectName(QStringLiteral("cbMarcas"));
    cbMarcas_->setToolTip(QStringLiteral("Filtra por marca"));
    cbPrazo_ = new QComboBox(this);
    cbPrazo_->setObjectName(QStringLiteral("cbPrazo"));
    cbClassif_ = new QComboBox(this);
    cbClassif_->setObjectName(QStringLiteral("cbClassif"));
    // column carries across both loops. The combos take columns 0 to 2 with stretch 1. The caption
    // "Procurar" sits in column 3, and the three boxes take columns 3 to 5 with stretch 2 each.
    int column = 0;
    for (auto [combo, caption] : {std::pair{cbMarcas_, "Marcas"}, std::pair{cbPrazo_, "Condição de Pagamento"},
                                  std::pair{cbClassif_, "Classificação"}}) {
        // A long brand or term shows whole in the open list; the closed box gives way.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // About 12 average characters wide, so the closed box can shrink but stays usable.
        combo->setMinimumWidth(combo->fontMetrics().averageCharWidth() * 12);
        filters->addWidget(new QLabel(QString::fromUtf8(caption), this), 0, column);
        filters->addWidget(combo, 1, column);
        filters->setColumnStretch(column++, 1);
    }
    filters->addWidget(new QLabel(QStringLiteral("Procurar"), this), 0, column);
    // Each box gets a placeholder instead of a caption above it. The window filters the boxes'
    // events so that it can handle focus-in in eventFilter.
    for (auto [box, name, caption] : {std::tuple{&edCodigo_, "edCodigo", "Código"},
                                      std::tuple{&edDescricao_, "edDescricao", "Descrição"},
                                      std::tuple{&edEan_, "edEan", "EAN"}}) {
        *box = new QLineEdit(this);
        (*box)->setObjectName(QString::fromLatin1(name));
        (*box)->setPlaceholderText(QString::fromUtf8(caption));
        (*box)->setMinimumWidth((*box)->fontMetrics().averageCharWidth() * 10);
        (*box)->installEventFilter(this);
        filters->addWidget(*box, 1, column);
        filters->setColumnStretch(column++, 2);
    }
    layout->addLayout(filters);

    itemData_ = new FlatDataSet(this);
    itemData_->setSearchField(IcDescri); // the column typed into
    itemGrid_ = new TDBBrowse(this);
    itemGrid_->setObjectName(QStringLiteral("oBrwItems"));
    setupItemGrid();
    itemGrid_->installEventFilter(this);
    // The item grid has stretch 3 and the request grid has stretch 2, so extra height is shared
    // between them in that ratio.
    layout->addWidget(itemGrid_, 3);

    auto *detail = new QGridLayout;
    column = 0;
    // The lbMarca caption is empty, so that value stands without a heading. These labels are
    // elided, so long values never widen the window.
    for (auto [label, name, caption] :
         {std::tuple{&lbPrazo_, "lbPrazo", "Prazo"}, std::tuple{&lbMarca_, "lbMarca", ""},
          std::tuple{&lbTipo_, "lbTipo", "Tipo"}, std::tuple{&lbEntrega_, "lbEntrega", "Data de Entrega"},
          std::tuple{&lbFrete_, "lbFrete", "Frete"}, std::tuple{&lbLote_, "lbLote", "Lote Min"}}) {
        detail->addWidget(new QLabel(QString::fromUtf8(caption), this), 0, column);
        detail->addWidget(*label = textLabel(name, this), 1, column++);
    }
    detail->setColumnStretch(column, 1); // packed to the left
    // The buyer's note is read whole: the full width, wrapped, two lines kept for it so that
    // most notes move nothing when the selection does.
    auto *note = new QHBoxLayout;
    note->addWidget(new QLabel(QStringLiteral("Observações"), this), 0, Qt::AlignTop);
    note->addWidget(lbObs_ = bold(new QLabel(this), "lbObs"), 1);
    lbObs_->setTextFormat(Qt::PlainText);
    lbObs_->setWordWrap(true);
    lbObs_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbObs_->setMinimumWidth(lbObs_->fontMetrics().averageCharWidth() * 20);
    lbObs_->setMinimumHeight(lbObs_->fontMetrics().lineSpacing() * 2);
    layout->addLayout(detail);
    layout->addLayout(note);

    auto *title = new QLabel(QStringLiteral("MINHA SOLICITAÇÃO DE COMPRA"), this);
    title->setObjectName(QStringLiteral("lbMinhaSolicitacao"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    // The title is 1.3 times the label's normal point size.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    title->setFont(titleFont);
    auto *subtitle = new QLabel(QStringLiteral("Produtos que estou pedindo"), this);
    subtitle->setObjectName(QStringLiteral("lbSubtitulo"));
    layout->addWidget(title);
    layout->addWidget(subtitle);
    // Small screens keep the room for the grids.
    if (screen() && screen()->size().height() < 600) {
        title->hide();
        subtitle->hide();
    }
    requestData_ = new ArrayDataSet(this);
    requestGrid_ = new TDBBrowse(this);
    requestGrid_->setObjectName(QStringLiteral("oBrwSol"));
    setupRequestGrid();
    requestGrid_->installEventFilter(this);
    layout->addWidget(requestGrid_, 2);

    auto *totals = new QHBoxLayout;
    for (auto [label, name, caption] :
         {std::tuple{&lbCaixas_, "lbQtdeCaixas", "Qtde Caixas"}, std::tuple{&lbItens_, "lbQtdeItems", "Qtde Items"},
          std::tuple{&lbTotal_, "lbTotal", "Total R$"}, std::tuple{&lbPeso_, "lbPeso", "Peso Total"},
          std::tuple{&lbVariacao_, "lbVariacao", "Variação"}}) {
        totals->addWidget(new QLabel(QString::fromUtf8(caption), this));
        totals->addWidget(*label = valueLabel(name, this));
        totals->addSpacing(24);
    }
    lbPeso_->setToolTip(QStringLiteral("O peso aqui demonstrado deve ser usado apenas como \r\nreferência já que a "
                                       "ordem de chegada dos produtos não obece \r\nnenhum regra pré-estabelecida."));
    totals->addStretch();
    layout->addLayout(totals);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnIncluir_ = button("btnIncluir", QStringLiteral("Incluir\n Item"), this));
    buttons->addWidget(btnAltera_ = button("btnAltera", QStringLiteral("Altera a Qtde\n do item"), this));
    buttons->addWidget(btnRemover_ = button("btnRemover", QStringLiteral("Remover\n Item"), this));
    buttons->addWidget(btnImprimir_ = button("btnImprimir", QStringLiteral("Imprimir \nselecionados"), this));
    buttons->addWidget(btnGravar_ = button("btnGravar", QStringLiteral("&Gravar e\n Enviar"), this));
    buttons->addWidget(btnSair_ = button("btnSair", QStringLiteral("Sair sem gravar"), this));
    layout->addLayout(buttons);

    edCodigo_->setFocus(); // the first search box: typing on opening searches, never filters
    // Both buttons go through IncluiItem. Mode 1 adds or edits the selected agenda item, and mode
    // 2 edits the selected row of the request.
    connect(btnIncluir_, &QPushButton::clicked, this, [this] { IncluiItem(1); });
    connect(btnAltera_, &QPushButton::clicked, this, [this] { IncluiItem(2); });
    connect(btnRemover_, &QPushButton::clicked, this, &TSolicitacao::RemoveItem);
    connect(btnImprimir_, &QPushButton::clicked, this, &TSolicitacao::ImprimeSelecionados);
    connect(btnGravar_, &QPushButton::clicked, this, &TSolicitacao::GravaSolicitacaoClick);
    connect(btnSair_, &QPushButton::clicked, this, &QDialog::reject);
    // activated fires only on a user's choice, not when the combos are filled or changed by code,
    // so filling them does not refilter the list.
    for (QComboBox *combo : {cbMarcas_, cbPrazo_, cbClassif_})
        connect(combo, &QComboBox::activated, this, [this] { FiltraItems(); });
    for (QLineEdit *box : {edCodigo_, edDescricao_, edEan_}) {
        // Any typing ends the pending second-Enter state before the search runs.
        connect(box, &QLineEdit::textEdited, this, [this, box] {
            addedFromSearch_.clear();
            searchTyped(box);
        });
        // Example with several stores: the first Enter adds item X with no quantities and
        // remembers X. The add empties the box, so on the second Enter the box is empty but X is
        // still selected. second is then true, the empty-box check is passed, and IncluiItem finds
        // X already in the request and opens its quantities.
        connect(box, &QLineEdit::returnPressed, this, [this, box] {
            const QString selected = selectedItem().value(IcCodigo).toString().trimmed();
            const bool second = !addedFromSearch_.isEmpty() && addedFromSearch_ == selected;
            addedFromSearch_.clear();
            // An empty box with nothing pending does nothing, so a stray Enter adds no item.
            if (box->text().trimmed().isEmpty() && !second)
                return;
            const bool wasInRequest = aItems().contains(selected);
            IncluiItem(1);
            // The item is remembered only when there are several stores and this Enter really
            // added a new row. With a single store, the quantity dialog has already run.
            if (!second && !wasInRequest && stores_.size() > 1 && aItems().contains(selected))
                addedFromSearch_ = selected;
        });
    }
}

void TSolicitacao::OnStarting()
{
    if (!refusal_.isEmpty()) {
        MsgAlert(refusal_, CNOMEUSU());
        // The start-up step must end before the window may close.
        QTimer::singleShot(0, this, [this] { forceClose(); });
        return;
    }
    // Past closing time the window still opens, with a warning; canWork checks every entry on its
    // own.
    if (agenda_.closedAt(clock::now()))
        MsgAlert(QStringLiteral("A data e hora de fechamento da pauta já passou."), QStringLiteral("BQS"));
}

bool TSolicitacao::OnClose()
{
    // With no rows the window closes without asking. Otherwise answering No keeps it open.
    if (rows_.isEmpty())
        return true;
    return MsgNoYes(QStringLiteral("Atenção: \r\nVocê já selecionou alguns produtos para pedir, se vc sair sem gravar "
                                   "estes items não serão enviados.\r\nÉ recomendável que vc clique no botão 'Gravar "
                                   "e enviar solicitação' antes de sair desta tela porém vc deixar em aberto para "
                                   "continuar esta solicitação mais tarde\r\n\r\nDeseja sair mesmo assim?"),
                    QStringLiteral("BQS"));
}

void TSolicitacao::setVisible(bool visible)
{
    // Opens maximised, whatever layout an earlier session left.
    if (visible && !isVisible())
        setWindowState(windowState() | Qt::WindowMaximized);
    TForm::setVisible(visible);
}

void TSolicitacao::keyPressEvent(QKeyEvent *event)
{
    // Enter belongs to the control that has the focus: a search box adds the item, a grid adds or
    // changes its row, a button clicks. Passed on here it would press the default button too and
    // do it all again.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    TForm::keyPressEvent(event);
}

bool TSolicitacao::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && enteredByTheUser(static_cast<QFocusEvent *>(event)->reason())) {
        addedFromSearch_.clear();
        if (watched == edCodigo_) {
            edCodigo_->clear();
            edDescricao_->clear();
            filter_.order = QStringLiteral("a.ccdprod, a.codunid");
            FiltraItems();
        } else if (watched == edDescricao_) {
            edCodigo_->clear();
            filter_.order = QStringLiteral("b.descr");
            FiltraItems();
        } else if (watched == edEan_) {
            edCodigo_->clear();
            edDescricao_->clear();
            FiltraItems();
        }
    } else if (event->type() == QEvent::KeyPress && (watched == itemGrid_ || watched == requestGrid_)) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        const int key = keyEvent->key();
        if ((key == Qt::Key_Pause || key == Qt::Key_Cancel) && keyEvent->modifiers().testFlag(Qt::ControlModifier)) {
            close(); // Ctrl+Break
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the item list adds or edits the selected item, and Enter in the request
            // grid edits the selected row. Returning true stops the key here, so the grid never
            // sees it.
            IncluiItem(watched == itemGrid_ ? 1 : 2);
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

QString TSolicitacao::storeName(const QString &code) const
{
    // If no store has the code, the code itself is returned, so messages still name something.
    for (const StoreSlot &s : stores_)
        if (s.code == code)
            return s.name;
    return code;
}

} // namespace tivra

namespace tivra {

void TSolicitacao::ImprimeSelecionados()
{
    // Nothing prints unless the options dialog returns 1. The sheet then takes every row of the
    // request in progress, with the chosen quantity and order options.
    TImpSolOpcoes options(*Application().oIni, this);
    if (runModal(options) != 1)
        return;
    EntrySheet sheet{cID, agenda_, stores_, work_.rows()};
    printEntrySheet(ds_.connection(), sheet, EntrySheetOptions{options.qtde(), options.ordem()}, Printer());
}

} // namespace tivra
