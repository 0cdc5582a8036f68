/*
 * Builds the main window's controls and keeps the panels that show table data up to date.
 * buildMenus creates the window's vertical layout and puts the menu bar on it. buildToolbar,
 * buildPanels and buildStatusBar then append to that same layout, so buildMenus must run first.
 * Every menu entry and toolbar button is registered by its member name in entries_ or buttons_,
 * which is how the start-up and other windows find and hide, enable or trigger them. The two
 * refresh methods fill the agenda labels and the statement grid from the shell tables. Each then
 * queues widenLeftPanel, which widens the left side of the splitter to fit the new contents.
 */
#include "shell/menu_principal.h"

#include "base/application.h"
#include "base/dialogs.h"
#include "base/main_form_functions.h"
#include "exchange/internet_helpers.h"
#include "shell/collapsible_group.h"
#include "shell/icons.h"
#include "shell/shell_tables.h"
#include "shell/toggle_splitter.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tivra {

namespace {

const QString kNotice = QStringLiteral("Este é o edital da reunião mais recente.");

// Returns a label already parented to the given widget, its font made bold.
QLabel *boldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

} // namespace

void TMenuPrincipal::addEntry(QMenu *menu, const QString &member, const QString &caption,
                              std::function<void()> action)
{
    // The entry's object name is the member name, so it can be found by name both through entries_
    // and through Qt's object lookup.
    QAction *entry = menu->addAction(caption);
    entry->setObjectName(member);
    // The action is moved into the slot, and the connection ends with this window. Inserting a
    // member name that is already in entries_ replaces the earlier entry in the hash.
    connect(entry, &QAction::triggered, this, [action = std::move(action)] { action(); });
    entries_.insert(member, entry);
}

void TMenuPrincipal::buildMenus()
{
    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("oMenuBar"));
    // open turns a class name into a handler that opens that window modally through openWindow.
    // The name is copied into a QString once, when the menu is built.
    const auto open = [this](const char *className) {
        return [this, name = QString::fromLatin1(className)] { openWindow(name); };
    };

    QMenu *cadastros = bar->addMenu(QStringLiteral("&Cadastros"));
    addEntry(cadastros, QStringLiteral("MenuItem1_1"), QStringLiteral("&Produtos "), open("TCadastroProduto"));
    addEntry(cadastros, QStringLiteral("MenuItem1_4"), QStringLiteral("Pautas - &Reuniões "), open("TConsultaLista"));
    cadastros->addSeparator();
    addEntry(cadastros, QStringLiteral("MenuItem1_2"), QStringLiteral("&Associados"), open("TCadLojas"));
    addEntry(cadastros, QStringLiteral("MenuItem1_3"), QStringLiteral("&Ficha da Associacao"), open("TCentral"));

    QMenu *movimentos = bar->addMenu(QStringLiteral("&Movimentos"));
    addEntry(movimentos, QStringLiteral("mSolicitacoes"), QStringLiteral("&Solicitações de Compra"), [this] { Solicitacao(); });
    movimentos->addSeparator();
    addEntry(movimentos, QStringLiteral("mNotasFiscais"), QStringLiteral("&Notas Fiscais"),
             [this] { openConsultation(QStringLiteral("TConsultaNFSaida"), QStringLiteral("NFSAIDA")); });
    movimentos->addSeparator();
    // Bank slips open only after the CONTAAPAGAR data passes its update check, and only after the
    // cancelled items have been shown.
    addEntry(movimentos, QStringLiteral("mBoletos"), QStringLiteral("&Boletos Bancários"), [this] {
        if (!CheckAtualizacao(QStringLiteral("CONTAAPAGAR")))
            return;
        MostraCancelados();
        openWindow(QStringLiteral("TBoletos"));
    });
    movimentos->addSeparator();
    // payables opens a consultation window tied to the CONTAAPAGAR topic, so the window goes
    // through that topic's update handling.
    const auto payables = [this](const char *className) {
        return [this, name = QString::fromLatin1(className)] { openConsultation(name, QStringLiteral("CONTAAPAGAR")); };
    };
    addEntry(movimentos, QStringLiteral("mContasPagar"), QStringLiteral("&Contas a Pagar"), payables("TContasPagar"));
    addEntry(movimentos, QStringLiteral("mContasPagasVencto"), QStringLiteral("Contas Pagas-Por &Vencto"), payables("TContasPagas1"));
    addEntry(movimentos, QStringLiteral("mContasPagasPagto"), QStringLiteral("Contas Pagas-Por &Data Pagto"), payables("TContasPagas1"));
    movimentos->addSeparator();
    addEntry(movimentos, QStringLiteral("mPreDefinidas"), QStringLiteral("Solicitações &Pré-Definidas"), open("TConsultaPreDef"));
    // The invoice entries follow the marker file, asked each time the menu opens.
    connect(movimentos, &QMenu::aboutToShow, this, [this] { entries_.value(QStringLiteral("mNotasFiscais"))->setEnabled(TemCD); });

    QMenu *relatorios = bar->addMenu(QStringLiteral("&Relatórios"));
    addEntry(relatorios, QStringLiteral("rSolicitacoes"), QStringLiteral("&Solicitações de Compra"), open("TImprimeSol"));
    relatorios->addSeparator();
    addEntry(relatorios, QStringLiteral("rNotasFiscais"), QStringLiteral("&Notas Fiscais de Saída"), open("TImprimeNFS"));
    relatorios->addSeparator();
    addEntry(relatorios, QStringLiteral("rBoletos"), QStringLiteral("&Boletos"), open("TImprimeBoletos"));
    relatorios->addSeparator();
    addEntry(relatorios, QStringLiteral("rContasPagar"), QStringLiteral("&Contas a Pagar"), open("TImprimeAPAG"));
    addEntry(relatorios, QStringLiteral("rContasPagas"), QStringLiteral("Contas Pa&gas"), open("TImprimePagas"));
    relatorios->addSeparator();
    QMenu *follow = relatorios->addMenu(QStringLiteral("&Acompanhamento de Produtos"));
    addEntry(follow, QStringLiteral("rProdPedidos"), QStringLiteral("Produtos &Solicitados"), open("tProdPedidos"));
    addEntry(follow, QStringLiteral("rProdEntregues"), QStringLiteral("Produtos que chegaram para &atender solicitação"), open("tProdEntregues"));
    addEntry(follow, QStringLiteral("rProdEntregues1"), QStringLiteral("Produtos que chegaram se&m ter solicitação"), open("tprodEntregues1"));
    follow->addSeparator();
    addEntry(follow, QStringLiteral("rProdCancelados"), QStringLiteral("Produtos &Cancelados  ou Transferidos"), open("tprodCancelados"));
    addEntry(follow, QStringLiteral("rProdEsperando"), QStringLiteral("Produtos aguardando atendimento do &Fornecedor"), open("tprodEsperando"));
    relatorios->addSeparator();
    addEntry(relatorios, QStringLiteral("rProdutos"), QStringLiteral("&Produtos "), open("TImprimeProduto"));
    relatorios->addSeparator();
    addEntry(relatorios, QStringLiteral("rItensPropostas"), QStringLiteral("&Listar itens solicitados em propostas"), [this] {
        if (USAPROPOSTA())
            openWindow(QStringLiteral("TFmListaItensSolicitados"));
        else
            MsgInfo(QStringLiteral("A central desta instalação não trabalha com propostas de fornecedores: não há "
                                   "itens solicitados em propostas para listar."));
    });
    // The report entry for invoices follows TemCD in the same way as the entry in Movimentos.
    connect(relatorios, &QMenu::aboutToShow, this, [this] { entries_.value(QStringLiteral("rNotasFiscais"))->setEnabled(TemCD); });

    QMenu *utilitarios = bar->addMenu(QStringLiteral("&Utilitários"));
    addEntry(utilitarios, QStringLiteral("uSuporte"), QStringLiteral("Solicitar &Assistência Remota"), open("TFmConectaSuporte"));
    utilitarios->addSeparator();
    addEntry(utilitarios, QStringLiteral("uXML"), QStringLiteral("Gerar &XML das Solicitações - Integração retaguarda"), open("TFmGeralXML"));
    utilitarios->addSeparator();
    addEntry(utilitarios, QStringLiteral("uLimpaBD"), QStringLiteral("&Reconstruir Banco de Dados do TIVRA"), [this] { LimpaBD(); });
    utilitarios->addSeparator();
    addEntry(utilitarios, QStringLiteral("uLogins"), QStringLiteral("Atualizar arquivo de &Logins"), [this] { PegaArquivo(); });
    utilitarios->addSeparator();
    addEntry(utilitarios, QStringLiteral("uExtrato"), QStringLiteral("Força baixar &Extrato novamente"), [this] { forceStatementDownload(); });
    addEntry(utilitarios, QStringLiteral("uPauta"), QStringLiteral("Força baixar &Pauta mais recente"), [this] { forceAgendaDownload(); });
    utilitarios->addSeparator();
    addEntry(utilitarios, QStringLiteral("uConexao"), QStringLiteral("&Configurar conexão do TIVRA"), [this] {
        // With an editor set in the Internet settings, that editor is used; otherwise the
        // TConfigInternet window opens.
        TCFGInternet &settings = Application().InternetCFG;
        if (settings.editor)
            settings.Edit();
        else
            openWindow(QStringLiteral("TConfigInternet"));
    });
    addEntry(utilitarios, QStringLiteral("uEmail"), QStringLiteral("Configurar con&ta de e-mail"), open("TConfigEmail"));
    addEntry(utilitarios, QStringLiteral("uInstalacao"), QStringLiteral("Configurar &instalação (central e associados)"),
             [this] { ConfiguraInstalacao(); });
    addEntry(utilitarios, QStringLiteral("uMargens"), QStringLiteral("Configura &Margens da impressora"), open("TCfgImp"));
    addEntry(utilitarios, QStringLiteral("uEnviaBD"), QStringLiteral("Enviar &Banco de Dados para Análise"), open("TEnviaBD"));
    addEntry(utilitarios, QStringLiteral("uServidorBD"), QStringLiteral("Mover o banco de dados para um ser&vidor"),
             open("TMigraServidor"));
    utilitarios->addSeparator();
    addEntry(utilitarios, QStringLiteral("oMLive"), QStringLiteral("Live&Update-Atualizar o programa TIVRA"), [this] { LiveUpdate(); });

    QMenu *ajuda = bar->addMenu(QStringLiteral("&Ajuda"));
    ajuda->addSeparator();
    addEntry(ajuda, QStringLiteral("aEstatisticas"), QStringLiteral("&Estatísticas do TIVRA-Server"), open("TFmEstatisticaVIRIVAverov"));
    ajuda->addSeparator();
    addEntry(ajuda, QStringLiteral("aSite"), QStringLiteral("&Visite nossa página"), [] { visitPage(); });

    // Finalizar sits directly on the menu bar as an action, not inside a menu. It is still
    // registered in entries_ under mFinalizar, and it closes the window, which goes through
    // OnClose.
    QAction *finish = bar->addAction(QStringLiteral("&Finalizar Sistema"));
    finish->setObjectName(QStringLiteral("mFinalizar"));
    entries_.insert(finish->objectName(), finish);
    connect(finish, &QAction::triggered, this, [this] { close(); });

    // This layout is the only one of the window. The other build steps reach it through layout(),
    // so they depend on it existing.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(bar);
}

QToolButton *TMenuPrincipal::addButton(const QString &member, const QString &caption, const QString &tip,
                                       const QIcon &icon, std::function<void()> action)
{
    auto *button = new QToolButton(this);
    button->setObjectName(member);
    button->setText(caption);
    // With no tip given, the caption is used with its line breaks turned into spaces. For example,
    // "Solicitação de \nCompra" becomes "Solicitação de  Compra".
    button->setToolTip(tip.isEmpty() ? QString(caption).replace(QLatin1Char('\n'), QLatin1Char(' ')) : tip);
    button->setIcon(icon);
    button->setIconSize(QSize(32, 32));
    // A button without a caption shows only its icon and has a minimum width of 48. A button with
    // a caption shows the text under the icon and has a minimum width of 86.
    button->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setMinimumWidth(caption.isEmpty() ? 48 : 86);
    connect(button, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
    // The button is registered before it is returned, so the caller can add it to a row and still
    // find it later by name.
    buttons_.insert(member, button);
    return button;
}

void TMenuPrincipal::buildToolbar()
{
    auto *band = new QFrame(this);
    band->setObjectName(QStringLiteral("oToolBand"));
    // The style sheet applies to this band and its children only, so its QToolButton rules leave
    // the other windows' buttons unchanged.
    band->setStyleSheet(QStringLiteral(
        "#oToolBand { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #cfe3f7);"
        " border-bottom: 1px solid #9fb8d4; }"
        "QToolButton { color: #123; padding: 2px 4px; } QToolButton:hover { background: #e3eefa;"
        " border: 1px solid #9fb8d4; border-radius: 4px; }"));
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(6, 3, 6, 3);
    row->setSpacing(2);
    using K = icons::Kind;
    const auto payables = [this](const char *className) {
        return [this, name = QString::fromLatin1(className)] { openConsultation(name, QStringLiteral("CONTAAPAGAR")); };
    };
    row->addWidget(addButton(QStringLiteral("oBtnBmp5"), QStringLiteral("Solicitação de \nCompra"),
                             QStringLiteral("Fazer nova solicitação de Compra.\r\nSolicitação de Compra=Pedido"),
                             icons::icon(K::Request), [this] { Solicitacao(); }));
    row->addWidget(addButton(QStringLiteral("BtnProposta"), QStringLiteral("Propostas"),
                             QStringLiteral("Consultar Propostas de Fornecedores"), icons::icon(K::Proposals), [this] {
                                 // When the service provides a proposals connection, it is called
                                 // with false. The start-up's own call in OnStarting passes true.
                                 if (services_.conectarPropostas)
                                     services_.conectarPropostas(*this, false);
                                 else
                                     openWindow(QStringLiteral("TFmSelecionaProposta"));
                             }));
    row->addWidget(addButton(QStringLiteral("oBtnBmp6"), QStringLiteral("Consulta \n Solicitações"),
                             QStringLiteral("Consultar a situação de cada Solicitação de Compra feita."),
                             icons::icon(K::FollowUp),
                             [this] { openConsultation(QStringLiteral("TConsultaSol1"), QString()); }));
    row->addWidget(addButton(QStringLiteral("btnConsultaOnline"), QStringLiteral("Consulta Estoque (OnLine)"), {},
                             icons::icon(K::Stock), [this] { openWindow(QStringLiteral("TEstoque")); }));
    row->addWidget(addButton(QStringLiteral("oBtnBmp7"), QStringLiteral("Notas Fiscais"),
                             QStringLiteral("Consulta as Nota Fiscais emitidas pela Associação para este mercado."),
                             icons::icon(K::Invoices),
                             [this] { openConsultation(QStringLiteral("TConsultaNFSaida"), QStringLiteral("NFSAIDA")); }));
    row->addWidget(addButton(QStringLiteral("oBtnBmp8"), QStringLiteral("Contas a Pagar"),
                             QStringLiteral("Consulta do seu Contas a Pagar  na Associação."), icons::icon(K::Payables),
                             payables("TContasPagar")));
    // The bank slips button triggers the Boletos menu entry, so both take the same path through
    // the update check and the cancelled-items notice.
    row->addWidget(addButton(QStringLiteral("oBtnBmp9"), QStringLiteral("Boletos Bancários"),
                             QStringLiteral("Consulta os Boletos Bancários referentes ao seu contas a pagar  na Associação."),
                             icons::icon(K::Bills), [this] { entries_.value(QStringLiteral("mBoletos"))->trigger(); }));
    row->addWidget(addButton(QStringLiteral("oBtnBmp11"), QStringLiteral("Contas Pagas"),
                             QStringLiteral("Consulta as Contas Pagas na Associação.\r\n  Consulta pela data do pagamento."),
                             icons::icon(K::Paid), payables("TContasPagas")));
    row->addWidget(addButton(QStringLiteral("BtnReservas"), QStringLiteral("Produtos \n Disponíveis"),
                             QStringLiteral("Consulta Reservas"), icons::icon(K::Available),
                             [this] { openWindow(QStringLiteral("TFmConsultaReservas")); }));
    row->addWidget(addButton(QStringLiteral("oBtnBmp12"), QStringLiteral("Campanhas"), {}, icons::icon(K::Campaigns),
                             [this] { openWindow(QStringLiteral("TFmCampanhas")); }));
    // The member price board's only opener, never shown.
    row->addWidget(addButton(QStringLiteral("BtnCotacoes"), QStringLiteral("Cotações de Associados"), {},
                             icons::icon(K::Proposals), [this] { openWindow(QStringLiteral("fmCotacaoAssociado")); }));
    buttons_.value(QStringLiteral("BtnCotacoes"))->hide();
    // The stretch pushes the exit button to the right end of the band.
    row->addStretch(1);
    row->addWidget(addButton(QStringLiteral("oBtnBmp10"), QString(), QStringLiteral("Sair do TIVRA"),
                             icons::icon(K::Exit), [this] { close(); }));
    layout()->addWidget(band);
}

void TMenuPrincipal::buildPanels()
{
    // The splitter is kept in splitter_ so that the double-click handler and widenLeftPanel can
    // read and set its sizes.
    auto *splitter = new ToggleSplitter(Qt::Horizontal, this);
    splitter_ = splitter;
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->setChildrenCollapsible(false);

    auto *left = new QWidget(splitter);
    left->setObjectName(QStringLiteral("oPanelEsquerdo"));
    // The left panel can shrink to 10 pixels. That width is what the double-click fold uses and
    // what widenLeftPanel treats as folded away.
    left->setMinimumWidth(10);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(4, 4, 2, 4);

    auto *info = new CollapsibleGroup(QStringLiteral("Informações"), left);
    infoPanel_ = info;
    groupInfo_ = new QGroupBox(info);
    groupInfo_->setFlat(true);
    groupInfo_->setObjectName(QStringLiteral("grpInformacoes"));
    info->body()->addWidget(groupInfo_);
    auto *infoLayout = new QGridLayout(groupInfo_);
    infoLayout->addWidget(boldLabel(QStringLiteral("Pauta Atual"), groupInfo_), 0, 0);
    agendaCode_ = boldLabel(QString(), groupInfo_);
    agendaCode_->setObjectName(QStringLiteral("oPautaCodigo"));
    infoLayout->addWidget(agendaCode_, 0, 1);
    agendaName_ = new QLabel(groupInfo_);
    agendaName_->setObjectName(QStringLiteral("oPautaNome"));
    agendaName_->setToolTip(QStringLiteral("Nome da Pauta atual"));
    agendaName_->setWordWrap(true);
    infoLayout->addWidget(agendaName_, 1, 0, 1, 2);
    infoLayout->addWidget(new QLabel(QStringLiteral("Inicio"), groupInfo_), 2, 0);
    agendaStart_ = new QLabel(groupInfo_);
    agendaStart_->setToolTip(QStringLiteral("Inicio da Pauta atual"));
    infoLayout->addWidget(agendaStart_, 2, 1);
    infoLayout->addWidget(new QLabel(QStringLiteral("Válida até"), groupInfo_), 3, 0);
    agendaEnd_ = new QLabel(groupInfo_);
    agendaEnd_->setObjectName(QStringLiteral("oPautaFim"));
    agendaEnd_->setToolTip(QStringLiteral("Fim da Pauta atual."));
    infoLayout->addWidget(agendaEnd_, 3, 1);
    auto *print = new QPushButton(icons::icon(icons::Kind::Print), QStringLiteral("Imprimir Pauta"), groupInfo_);
    print->setObjectName(QStringLiteral("btnImprimirPauta"));
    print->setToolTip(QStringLiteral("Clique aqui para Imprimir a Pauta atual"));
    connect(print, &QPushButton::clicked, this, [this] { openWindow(QStringLiteral("TImprimePauta")); });
    infoLayout->addWidget(print, 4, 0, 1, 2);
    leftLayout->addWidget(info);

    auto *generated = new CollapsibleGroup(QStringLiteral("Informações geradas em"), left);
    // The grid starts with no rows. refreshStatementGrid sets the row count from the stores, one
    // row per store.
    statementGrid_ = new QTableWidget(0, 3, generated);
    statementGrid_->setObjectName(QStringLiteral("oBrowseExtratos"));
    statementGrid_->setHorizontalHeaderLabels({QStringLiteral("Associado"), QStringLiteral("Data"), QStringLiteral("Hora")});
    statementGrid_->verticalHeader()->hide();
    statementGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    statementGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is read-only with single whole-row selection, so its current row always names
    // exactly one store.
    statementGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    statementGrid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    statementGrid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    statementGrid_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    statementGrid_->setWordWrap(false);
    // Row height follows the font plus 8 pixels, so rows stay readable under larger system fonts.
    statementGrid_->verticalHeader()->setDefaultSectionSize(statementGrid_->fontMetrics().height() + 8);
    statementGrid_->setAlternatingRowColors(true);
    statementGrid_->setMinimumHeight(110);
    // currentCellChanged sends -1 when no cell is current, and qMax turns that into 0. The side
    // panel's store therefore never goes negative.
    connect(statementGrid_, &QTableWidget::currentCellChanged, this, [this](int row) { currentStore_ = qMax(0, row); });
    generated->body()->addWidget(statementGrid_);
    leftLayout->addWidget(generated, 1);

    auto *online = new CollapsibleGroup(QStringLiteral("Mensagem ON-Line"), left);
    auto *messageArea = new QFrame(online);
    messageArea->setObjectName(QStringLiteral("oBevel9"));
    messageArea->setStyleSheet(QStringLiteral("#oBevel9 { background: white; border: 1px solid #b8c7d9; }"));
    messageArea->setMinimumHeight(80);
    online->body()->addWidget(messageArea);
    leftLayout->addWidget(online, 1);

    auto *rightPanel = new QWidget(splitter);
    auto *rightPanelLayout = new QVBoxLayout(rightPanel);
    rightPanelLayout->setContentsMargins(2, 4, 4, 4);
    auto *notice = new CollapsibleGroup(QStringLiteral("Edital da Reunião"), rightPanel);
    notice->setObjectName(QStringLiteral("grpEdital"));
    rightPanelLayout->addWidget(notice);
    // The notice browser goes into the collapsible group's content widget, with the group's body
    // layout as its layout.
    QWidget *right = notice->content();
    auto *rightLayout = notice->body();
    edital_ = new QTextBrowser(right);
    edital_->setObjectName(QStringLiteral("EDITAL"));
    edital_->setFrameShape(QFrame::NoFrame);
    edital_->setFont(QFont(QStringLiteral("Arial"), 10));
    edital_->setToolTip(kNotice);
    edital_->document()->setDocumentMargin(12);
    rightLayout->addWidget(edital_);

    splitter->addWidget(left);
    splitter->addWidget(rightPanel);
    splitter->setStretchFactor(1, 1);
    // The starting sizes add up to 941, the window width set in the constructor. The stretch
    // factor gives any extra width to the notice side.
    splitter->setSizes({297, 644});
    splitter->onDoubleClick = [this] {
        const QList<int> sizes = splitter_->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        // A double-click toggles the left side between folded and open. For example, {297, 644}
        // (total 941) becomes {10, 931}, and a second double-click gives {297, 644} back. Any
        // width above 10 counts as open.
        const int left = sizes.value(0) > 10 ? 10 : 297;
        splitter_->setSizes({left, total - left});
    };
    layout()->addWidget(splitter);
    // The cast holds because the window's layout is the QVBoxLayout made in buildMenus. The
    // stretch gives the splitter all the height left by the bars.
    static_cast<QVBoxLayout *>(layout())->setStretchFactor(splitter, 1);
}

void TMenuPrincipal::buildStatusBar()
{
    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("oStatusBar"));
    bar->setSizeGripEnabled(false);
    const QFont tahoma(QStringLiteral("Tahoma"), 10, QFont::Bold);
    // The central code label starts with cID as it stands at this point. takeCentral sets it again
    // later.
    centralCode_ = new QLabel(cID, bar);
    centralCode_->setObjectName(QStringLiteral("oDBLabelCodigo"));
    centralCode_->setFont(tahoma);
    oDBLabel1_ = new QLabel(bar);
    oDBLabel1_->setObjectName(QStringLiteral("oDBLabel1"));
    oDBLabel1_->setFont(tahoma);
    centralCode_->setStyleSheet(QStringLiteral("QLabel { padding: 2px 8px; color: #0a2a8a; }"));
    oDBLabel1_->setStyleSheet(QStringLiteral("QLabel { padding: 2px 8px; }"));
    bar->addWidget(centralCode_);
    bar->addWidget(oDBLabel1_, 1);

    ticker_ = new QLabel(QStringLiteral("Mantenha o TIVRA atualizado"), bar);
    ticker_->setObjectName(QStringLiteral("oLabel8"));
    ticker_->setFont(QFont(QStringLiteral("Courier New"), 11, QFont::Bold));
    ticker_->setStyleSheet(QStringLiteral("QLabel { color: yellow; background: #0a2a8a; padding: 2px 6px; }"));
    ticker_->setToolTip(QStringLiteral("<b>Verificador de Atualizações do TIVRA</b>"));
    ticker_->setCursor(Qt::PointingHandCursor);
    // The minimum width fits kWidth + 1 wide characters in the ticker's font, so the status bar
    // does not change size as the scrolling text changes.
    ticker_->setMinimumWidth(ticker_->fontMetrics().horizontalAdvance(QString(TickerText::kWidth + 1, QLatin1Char('M'))));
    // The window filters the ticker's events, and its eventFilter starts a live update when the
    // ticker is clicked.
    ticker_->installEventFilter(this);
    bar->addPermanentWidget(ticker_);

    bevel8_ = new QFrame(bar);
    bevel8_->setObjectName(QStringLiteral("oBevel8"));
    auto *bevelLayout = new QHBoxLayout(bevel8_);
    bevelLayout->setContentsMargins(0, 0, 0, 0);
    progresso_ = new QProgressBar(bevel8_);
    progresso_->setObjectName(QStringLiteral("Progresso"));
    progresso_->setTextVisible(false);
    progresso_->setMinimumWidth(240);
    bevelLayout->addWidget(progresso_);
    // The progress band starts hidden. It is handed out through oBevel8 and Progresso, so other
    // code can show it during transfers.
    bevel8_->hide();
    bar->addPermanentWidget(bevel8_);
    layout()->addWidget(bar);

    tickerTimer_ = new QTimer(ticker_);
    // Each 200 ms tick takes the next frame of the ticker text, five steps a second. The timer is
    // parented to the ticker label, so it goes away with the label.
    tickerTimer_->setInterval(200);
    connect(tickerTimer_, &QTimer::timeout, this, [this] { labelTimer(); });
    tickerTimer_->start();

    // The central's code and trade name are shown as soon as the bar exists. This is why tables_
    // must already be made when buildControls runs.
    if (const auto central = tables_->central()) {
        centralCode_->setText(central->codigo);
        oDBLabel1_->setText(central->fantasia);
    }
}

void TMenuPrincipal::labelTimer() { ticker_->setText(tickerText_.next()); }

// Before the status bar is built the trade name is empty. After that it is whatever the central
// label currently shows.
QString TMenuPrincipal::tradeName() const { return oDBLabel1_ ? oDBLabel1_->text() : QString(); }

void TMenuPrincipal::buildTray()
{
    tray_ = new QSystemTrayIcon(icons::icon(icons::Kind::Program), this);
    tray_->setToolTip(QStringLiteral("TIVRA"));
    auto *menu = new QMenu(this);
    // Only Abrir and Sair in the tray menu are connected to handlers.
    menu->addAction(QStringLiteral("&Abrir TIVRA"), this, [this] { MostraTIVRA(); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("&Configurar"));
    menu->addSeparator();
    menu->addAction(QStringLiteral("&Receber Agora"));
    menu->addSeparator();
    menu->addAction(QStringLiteral("&Sair do TIVRA"), this, [this] { SaiTIVRA(); });
    tray_->setContextMenu(menu);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a double-click on the tray icon acts. It hides the window when it is visible and
        // brings it back maximised otherwise.
        if (reason != QSystemTrayIcon::DoubleClick)
            return;
        if (isVisible()) {
            hide();
        } else {
            MostraTIVRA();
        }
    });
    trayTimer_ = new QTimer(this);
    // The single-shot timer is started by FormInitialize in tray mode. Half a second later it
    // hides the window, but only when the tray can be used, so a station without a notification
    // area keeps its window.
    trayTimer_->setSingleShot(true);
    trayTimer_->setInterval(500);
    connect(trayTimer_, &QTimer::timeout, this, [this] {
        if (trayUsable())
            hide();
    });
}

void TMenuPrincipal::refreshAgendaPanel()
{
    const auto agenda = tables_->newestAgenda();
    // An invalid date shows as empty text instead of a formatted date.
    const auto date = [](const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); };
    // With no agenda, all four labels are cleared, so a previous agenda's values never stay on
    // screen.
    agendaCode_->setText(agenda ? agenda->codigo : QString());
    agendaName_->setText(agenda ? agenda->descri : QString());
    agendaStart_->setText(agenda ? date(agenda->datacr) : QString());
    agendaEnd_->setText(agenda ? date(agenda->datafim) : QString());
    // Widening is queued so it runs after the layout has taken in the new label texts.
    QTimer::singleShot(0, this, [this] { widenLeftPanel(); });
}

void TMenuPrincipal::refreshStatementGrid()
{
    const auto stores = tables_->stores();
    // Rows are replaced on every call. A store list that got shorter drops the rows beyond its
    // size.
    statementGrid_->setRowCount(int(stores.size()));
    for (int i = 0; i < stores.size(); ++i) {
        const auto &s = stores.at(i);
        statementGrid_->setItem(i, 0, new QTableWidgetItem(s.fantasia));
        // A store without a statement date shows an empty cell in the Data column.
        statementGrid_->setItem(i, 1, new QTableWidgetItem(s.exdata.isValid() ? s.exdata.toString(QStringLiteral("dd/MM/yyyy")) : QString()));
        statementGrid_->setItem(i, 2, new QTableWidgetItem(s.exhora));
    }
    // The current store is clamped into the new row range. With no stores it becomes 0, and with 2
    // stores a value of 4 becomes 1.
    currentStore_ = qBound(0, currentStore_, qMax(0, int(stores.size()) - 1));
    QTimer::singleShot(0, this, [this] { widenLeftPanel(); });
}

void TMenuPrincipal::widenLeftPanel()
{
    // sizes holds the left and right widths, in that order.
    const QList<int> sizes = splitter_->sizes();
    QWidget *left = splitter_->widget(0);
    // Folded away by the user, or not laid out yet: nothing to widen.
    if (!isVisible() || sizes.value(0) <= 10 || !left)
        return;
    // The store names of the statements whole beside their date and hour, and the agenda's code
    // beside its caption; the notice keeps at least half the window.
    QHeaderView *header = statementGrid_->horizontalHeader();
    QFont caption = header->font();
    caption.setBold(true); // the caption of a selected row's column
    // The names column gets at least the bold Associado caption plus 16 pixels, even when every
    // store name is shorter.
    const int names = qMax(static_cast<const QAbstractItemView *>(statementGrid_)->sizeHintForColumn(0),
                           QFontMetrics(caption).horizontalAdvance(QStringLiteral("Associado")) + 16);
    // The grid needs the name column, the date and hour columns, and the space the left panel
    // spends outside the grid's viewport (its margins, frame and scroll bar).
    const int grid = names + header->sectionSize(1) + header->sectionSize(2)
                     + (left->width() - statementGrid_->viewport()->width());
    // The information group needs its minimum width plus the same kind of surrounding space in the
    // left panel.
    const int info = groupInfo_->minimumSizeHint().width() + (left->width() - groupInfo_->width());
    const int total = sizes.value(0) + sizes.value(1);
    // The left side grows to the larger of the two needs but never past half the total, and it is
    // never shrunk. For example, with {297, 644}, a grid need of 350 and an info need of 200, it
    // becomes {350, 591}. A grid need of 600 is capped at 470.
    const int wanted = qMin(qMax(sizes.value(0), qMax(grid, info)), total / 2);
    if (wanted > sizes.value(0))
        splitter_->setSizes({wanted, total - wanted});
}

} // namespace tivra
