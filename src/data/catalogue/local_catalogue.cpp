/*
 * Declares the structure of every local table into a TChkStru: for each table its file and
 * description, its fields as (name, type, length, decimals, description) and its index files with
 * tags made by tag and uniqueTag. Tables are declared in call order, grouped by subject, and
 * declareLocalTables is the single entry that runs the groups and then four further declarations.
 * localDeclaration builds one checker from it per process. keyMatch compiles these tag keys and
 * uses the declared field lengths to pad compared values with PADR.
 */
#include "data/catalogue/local_catalogue.h"

#include "data/catalogue/catalogue_tags.h"
#include "data/structure/chk_stru.h"

namespace tivra {

namespace {

using namespace catalogue;

void declareStores(TChkStru &chk)
{
    // Types follow xBase letters: C text, D date stored in 8, N numeric with length and decimals,
    // L logical, M memo.
    TWStruct &lojas = chk.declare("lojas.dbf");
    lojas.NaoApaga = true;
    lojas.AddFields({{"CODIGO", u'C', 6, 0, "Tipo da Conta"},
                     {"CNPJ", u'C', 14, 0, "Tipo da Conta"},
                     {"RAZAO", u'C', 60, 0, "Descrição do Tipo da Conta"},
                     {"FANTASIA", u'C', 60, 0, "Código da Conta Gerencial"},
                     {"EXDATA", u'D', 8, 0, "Data do Extrato"},
                     {"EXHORA", u'C', 8, 0, "Hora do Extrato"}});
    // The store table has a single tag, on its 6-character code.
    lojas.AddIndex("lojas.cdx", {tag("001", "CODIGO")});
    lojas.OnChange(2, [](int, TWStruct &) {}); // AJUSTALOJAS: nothing to adjust yet

    TWStruct &iprosel = chk.declare("IProSel.dbf", "Items selecionados das propostas ");
    // Item ids of the central run to 15 digits.
    iprosel.AddFields({{"IDITEM", u'N', 15, 0, "código IDItemProposta"}});
    // STR(IDITEM ,15) turns the 15-digit id into 15 characters of right-aligned text, so the tag
    // orders ids by number.
    iprosel.AddIndex("IProSel.cdx", {tag("001", "STR(IDITEM ,15)")});

    TWStruct &lojseq = chk.declare("LOJSEQ.DBF", "Sequência para controle interno da Loja");
    lojseq.NaoApaga = true;
    lojseq.AddFields({{"CODIGO", u'C', 6, 0, "Tipo da Conta"},
                      {"SEQUEN", u'N', 2, 0, "Sequência para emissão de solicitações de compra"}});
    // LOJSEQ can be found by store code or by its two-digit sequence, which is formatted to 2
    // characters to match the field's width.
    lojseq.AddIndex("LOJSEQ.CDX", {tag("001", "CODIGO"), tag("002", "Str(SEQUEN,2)")});

    TWStruct &central = chk.declare("Central.Dbf");
    central.NaoApaga = true;
    central.AddFields({{"CODIGO", u'C', 3, 0, {}},
                       {"RAZAO", u'C', 60, 0, {}},
                       {"FANTASIA", u'C', 60, 0, {}}});
    // The central's code is only 3 characters, unlike the 6 of the store code.
    central.AddIndex("Central.cdx", {tag("001", "CODIGO")});
}

void declareAccounts(TChkStru &chk)
{
    TWStruct &finarec = chk.declare("finARec.Dbf");
    finarec.AddFields({{"CCODIG", u'C', 7, 0, {}},
                       {"DDTDOC", u'D', 8, 0, {}},
                       {"NVALOR", u'N', 19, 2, {}},
                       {"CDOCUM", u'C', 24, 0, {}},
                       {"CDESCR", u'C', 50, 0, {}},
                       {"CCDFIC", u'C', 6, 0, {}},
                       {"CSITAP", u'C', 1, 0, {}},
                       {"CSITPG", u'C', 1, 0, {}},
                       {"CODMOV", u'C', 7, 0, "Código da NFS"},
                       {"CCDDTB", u'C', 8, 0, "Código da Distribuição"}});
    // DTOS gives a date as YYYYMMDD text, so text order is date order. Tags 003 and 004 share that
    // key, 003 descending and 004 ascending, so either end of the history is reached first.
    finarec.AddIndex("finARec.CDX", {tag("001", "CCODIG"), tag("002", "CODMOV"),
                                     tag("003", "DTOS(DDTDOC)", kDesc), tag("004", "DTOS(DDTDOC)")});

    TWStruct &agrup = chk.declare("agrupNos.dbf");
    agrup.AddFields({{"CODIGO", u'C', 10, 0, {}},
                     {"CNOSSO", u'C', 15, 0, {}},
                     {"VENCTO", u'D', 8, 0, {}},
                     {"NVALOR", u'N', 10, 2, {}},
                     {"CCDBCO", u'C', 3, 0, {}},
                     {"CCDFIC", u'C', 6, 0, {}},
                     {"impAsso", u'L', 1, 0, {}},
                     {"CSITPG", u'C', 1, 0, {}},
                     {"CSITAP", u'C', 1, 0, {}},
                     {"STATUS", u'N', 1, 0, {}},
                     {"Revisar", u'L', 1, 0, {}},
                     {"DataCan", u'D', 8, 0, {}}});
    // Same arrangement as finARec: code, then due date descending (002) and ascending (003).
    agrup.AddIndex("agrupNos.cdx", {tag("001", "CODIGO"), tag("002", "DTOS(VENCTO)", kDesc),
                                    tag("003", "DTOS(VENCTO)")});

    TWStruct &nosso = chk.declare("tbNosso.dbf");
    nosso.AddFields({{"CCDAGRUP", u'C', 10, 0, {}}, {"CCDAREC", u'C', 7, 0, {}}});
    // Tag 001 joins both link columns; for a comparison on both, keyMatch pads the two values to
    // 10 and 7 characters, their declared lengths, before joining them. Tags 002 and 003 give each
    // column alone.
    nosso.AddIndex("tbNosso.cdx", {tag("001", "CCDAGRUP+CCDAREC"), tag("002", "CCDAGRUP"),
                                   tag("003", "CCDAREC")});
}

void declareStock(TChkStru &chk)
{
    TWStruct &saldo = chk.declare("SaldoAss.dbf", "Cadastro dos itens da Solicitação");
    saldo.AddFields({{"CCDPROD", u'C', 7, 0, "Código do Produto"},
                     {"CODUNID", u'C', 3, 0, "Unidade Pedida"},
                     {"DESCR", u'C', 100, 0, {}},
                     {"CCDMARCA", u'C', 4, 0, {}},
                     {"QTDE", u'N', 10, 0, "Qtde"},
                     {"QTDECX", u'N', 10, 0, "Qtde"},
                     {"PRECO", u'N', 19, 2, "Preco"},
                     {"RESERVA", u'L', 1, 0, "Preco"},
                     {"UNIDADE", u'C', 4, 0, "Unidade"},
                     {"SDVALIDO", u'N', 12, 2, "SD Valido"},
                     {"VALIDO", u'D', 8, 0, "Validade"},
                     {"MENSAGEM", u'M', 10, 0, {}},
                     {"NCOMPENSA", u'N', 1, 0, "Compensa"},
                     {"VVERBA", u'N', 19, 2, "Valor da verba"},
                     {"QTDECXS", u'N', 10, 0, "Qtde"}});
    // Tag 002 is the same product-and-unit key as in Produto, 7 plus 3 characters; tag 003 on the
    // brand is declared unique.
    saldo.AddIndex("SaldoAss.cdx", {tag("001", "DESCR"), tag("002", "CCDPROD+CODUNID"),
                                    uniqueTag("003", "CCDMARCA")});

    TWStruct &cns = chk.declare("cnsProd.DBF", "Cadastro dos itens da Solicitação");
    cns.AddFields({{"CCDPROD", u'C', 7, 0, "Código do Produto"},
                   {"CODUNID", u'C', 3, 0, "Unidade Pedida"},
                   {"STATUS", u'N', 1, 0, "Unidade Pedida"},
                   {"DESCRI", u'C', 100, 0, "Descrição do Produto"},
                   {"CODIGO", u'C', 11, 0, "Cód.Prd.Abreviatura"}});
    // STR(STATUS,1) turns the one-digit status into text so it can be a key.
    cns.AddIndex("cnsProd.cdx", {tag("001", "DESCRI"), tag("002", "CODIGO"), tag("003", "STR(STATUS,1)")});
}

void declareProducts(TChkStru &chk)
{
    TWStruct &marcas = chk.declare("Marcas.dbf");
    marcas.AddFields({{"CODIGO", u'C', 4, 0, {}}, {"DESCRI", u'C', 61, 0, {}}});
    marcas.AddIndex("Marcas.cdx", {tag("001", "CODIGO"), tag("002", "DESCRI"), tag("003", "DESCRI")});

    TWStruct &produto = chk.declare("Produto.dbf", "Cadastro de Produtos");
    produto.AddFields({{"CCDPROD", u'C', 7, 0, {}},
                       {"CODUNID", u'C', 3, 0, {}},
                       {"DESCR", u'C', 100, 0, {}},
                       {"CCDMARCA", u'C', 4, 0, {}},
                       {"QTDE", u'N', 15, 0, "Qtde na embalagem"},
                       {"IPI", u'N', 19, 4, "% IPI"},
                       {"PESO", u'N', 19, 3, {}},
                       {"SKU", u'C', 20, 0, {}},
                       {"COTADO", u'N', 1, 0, "Flag para indicar se possui cotação no site"}});
    // Products are found by code and unit (001), by description (002), or by brand then
    // description (003), which lists a brand's products alphabetically.
    produto.AddIndex("Produto.cdx", {tag("001", "CCDPROD+CODUNID"), tag("002", "DESCR"),
                                     tag("003", "CCDMARCA+DESCR")});

    TWStruct &lista = chk.declare("Lista.Dbf", "Lista de Produtos");
    lista.AddFields({{"CODIGO", u'C', 10, 0, "Código da Lista de Preços"},
                     {"DESCRI", u'C', 50, 0, "Nome da Lista"},
                     {"DATACR", u'D', 8, 0, "Data da criação da Pauta"},
                     {"HORACR", u'C', 5, 0, "Hora da criação da Pauta"},
                     {"DATAFIM", u'D', 8, 0, "Data de Programada para Fim da Pauta"},
                     {"HORAFIM", u'C', 5, 0, "Hora de Programada para Fim da Pauta"},
                     {"DATAINI", u'D', 8, 0, "Data INICIAL"},
                     {"HORAINI", u'C', 5, 0, "Hora INICIAL"}});
    // Price lists have only one tag, on their 10-character code.
    lista.AddIndex("Lista.cdx", {tag("001", "CODIGO")});

    TWStruct &item = chk.declare("ItemLST.dbf", "Lista de Produtos");
    item.AddFields({{"CCDLIS", u'C', 10, 0, {}},
                    {"CODIGO", u'C', 10, 0, {}},
                    {"CCDPROD", u'C', 7, 0, {}},
                    {"CODUNID", u'C', 3, 0, {}},
                    {"CODUC", u'C', 11, 0, {}},
                    {"DESCRI", u'C', 80, 0, {}},
                    {"CCDMARCA", u'C', 4, 0, {}},
                    {"NUMDIAS", u'C', 3, 0, {}},
                    {"DESCRID", u'C', 35, 0, {}},
                    {"PRECO", u'N', 19, 2, {}},
                    {"PRECONF", u'N', 19, 2, {}},
                    {"PRECOAN", u'N', 19, 2, {}},
                    {"PRECOVAR", u'N', 19, 2, {}},
                    {"FRETE", u'C', 3, 0, {}},
                    {"LOTE", u'C', 10, 0, {}},
                    {"OBSER", u'C', 160, 0, {}},
                    {"CCDPRA", u'C', 5, 0, {}},
                    {"CLASSIF", u'N', 2, 0, "Classificação da Cotação: 0-Cotação Normal"}});
    // Every tag but 001 begins with the list code, so a list's items can be walked by package
    // code, description, brand or the CCDPRA field. 006 repeats 004's key but is declared unique.
    item.AddIndex("ItemLst.cdx", {tag("001", "CODIGO"), tag("002", "CCDLIS+CODUC"),
                                  tag("003", "CCDLIS+DESCRI"), tag("004", "CCDLIS+CCDMARCA"),
                                  tag("005", "CCDLIS+CCDPRA"), uniqueTag("006", "CCDLIS+CCDMARCA")});
}

void declareRequests(TChkStru &chk)
{
    TWStruct &sol = chk.declare("solicit.Dbf", "Cadastro das Solicitações de Compras");
    sol.AddFields(
        {{"CODIGO", u'C', 10, 0, "Código da Solicitação"},
         {"CCDFIC", u'C', 6, 0, "Código do Mercado"},
         {"CCDLIS", u'C', 10, 0, "Referente a lista número:"},
         {"TOTAL", u'N', 17, 2, "Total da Solicitação"},
         {"DATA", u'D', 8, 0, "Data de Emissão da Solicitação"},
         {"ORIGEM", u'N', 1, 0,
          "Origem da Solicitação0-ZadErozodi1-Digitado2-Gerado por análise3-WWW4-Pré-Aprovada"},
         {"OBSERV", u'M', 10, 0, "Observação da Solicitação"},
         {"CCDTIV", u'C', 6, 0, "Código do Solicitação no TIV"},
         {"DTIMPORT", u'D', 8, 0, "Data da Importação"},
         {"HORIMPOR", u'C', 8, 0, "Hora da Imporação"},
         {"USERIMPO", u'C', 10, 0, "Usuário que fez a importação"},
         {"NITEMS", u'N', 3, 0, "Número de Itens na Solicitacao"},
         {"NITEMSA", u'N', 3, 0, "Número de Itens analisados da Solicitação"},
         {"STATUS", u'N', 1, 0, "Status da Solicitação qto ao envio"},
         {"SITUACAO", u'N', 1, 0, "Status da Solicitação qto ao envio"}});
    // Tag 002 mixes text columns with STR(ORIGEM, 1,0), so the origin digit becomes the last
    // character of the key. Tags 005 and 006 give the CCDTIV order both ways.
    sol.AddIndex("Solicit.cdx", {tag("001", "CODIGO"), tag("002", "CCDFIC + CCDLIS + CCDTIV + STR(ORIGEM, 1,0)"),
                                 tag("003", "CCDLIS + CCDFIC"), tag("004", "Str(Status,1,0)+CCDFIC"),
                                 tag("005", "CCDTIV"), tag("006", "CCDTIV", kDesc)});

    TWStruct &ponteiro = chk.declare("Ponteiro.Dbf", "Ponteiro de Registros");
    ponteiro.NaoApaga = true;
    // Ponteiro gets no index file at all.
    ponteiro.AddFields({{"CCDSOL", u'C', 10, 0, "Código das Solicitações de Compra"}});

    TWStruct &def = chk.declare("DefCnd.Dbf", "Definição de Condições Padrão por Associado");
    def.AddFields({{"CODIGO", u'C', 10, 0, "Código da Tabela"},
                   {"CCDFIC", u'C', 6, 0, "Código do Mercado TIV"},
                   {"CCDLIS", u'C', 10, 0, "Código da Pauta"},
                   {"CODLPROM", u'C', 10, 0, "Código do Item na Pauta"},
                   {"QTDE", u'N', 10, 0, "Qtde Mínima"},
                   {"PARTIC", u'N', 8, 3, "Participação"},
                   {"STATUS", u'N', 1, 0,
                    "0:Pendente1:Cancelado a Pedido do Associado2:Cancelado pela Associação3:Solicitação "
                    "Gerada automáticamente4.Solicitação criada no TIVRA"},
                   {"CCDSOL", u'C', 6, 0, "Código das Solicitações de Compra"},
                   {"CCDISOL", u'C', 3, 0, "Item da Solicitação"}});
    // Conditions are found by code, by list item then store, by list then store, or by request and
    // request item.
    def.AddIndex("defCnd.cdx", {tag("001", "CODIGO"), tag("002", "CODLPROM+CCDFIC"),
                                tag("003", "CCDLIS+CCDFIC"), tag("004", "CCDSOL+CCDISOL")});

    TWStruct &cnd = chk.declare("bCndFor.dbf", "Prazo Tabela Condições");
    cnd.AddFields({{"CODIGO", u'C', 5, 0, "Código da Condição"},
                   {"CODFORN", u'C', 6, 0, "Código do Fornecedor"},
                   {"PRAZO", u'C', 30, 0, "Prazo"},
                   {"OBSER", u'C', 100, 0, "Observações"},
                   {"VALIDA", u'D', 8, 0, "Validade"},
                   {"ENTREGA", u'D', 8, 0, "Data de Entrega"},
                   {"LOTE", u'N', 19, 2, "Lote Minimo em Valor"},
                   {"FRETE", u'C', 3, 0, "Tipo do Frete"}});
    // Tags 003 and 004 key on upper(PRAZO), so terms differing only in case sort together; 003 is
    // declared unique.
    cnd.AddIndex("bCndFor.cdx", {tag("001", "CODIGO"), tag("002", "CODFORN+CODIGO", kDesc),
                                 uniqueTag("003", "upper(PRAZO)"), tag("004", "upper(PRAZO)")});

    TWStruct &tmp = chk.declare("tmpSol.dbf", "Cadastro dos itens da Solicitação");
    tmp.AddFields({{"NSEQUE", u'N', 10, 0, "Sequencia de inclusão do Item"},
                   {"CCDLIS", u'C', 10, 0, "Código da Solicitação"},
                   {"CODIGO", u'C', 10, 0, {}},
                   {"CCDPROD", u'C', 7, 0, "Código do Produto"},
                   {"CODUNID", u'C', 3, 0, "Unidade Pedida"},
                   {"CODUC", u'C', 11, 0, "Unidade Pedida"},
                   // The product's description whole: the entry takes it from Produto's 100.
                   {"DESCRI", u'C', 100, 0, {}}});
    for (int i = 1; i <= 10; ++i)
        tmp.AddField({QStringLiteral("QTDE%1").arg(i), u'N', 12, 0, QStringLiteral("Quantidade Pedida")});
    tmp.AddFields({{"QTDETT", u'N', 12, 0, "Quantidade Pedida"},
                   {"PRECO", u'N', 12, 2, "Valor Unitário"},
                   {"SUBTOT", u'N', 12, 2, "Valor Unitário"},
                   {"PRAZO", u'N', 3, 0, "Condição de Pagamento"},
                   {"PESO", u'N', 19, 3, "Peso do produto"},
                   {"PRECOVAR", u'N', 19, 2, "Preço do Varejo"},
                   {"MARCA", u'C', 61, 0, "Campo para por em ordem de marca"},
                   {"OBSER", u'M', 10, 0, "Observação de cotações"},
                   {"PRIORIDADE", u'N', 1, 0, {}}});
    // Tag 001 names the field in lower case; key_match compares field names without case.
    tmp.AddIndex("tmpSol.cdx", {tag("001", "nseque"), tag("002", "CODIGO"), tag("003", "MARCA + DESCRI"),
                                tag("004", "CCDLIS")});

    TWStruct &clas = chk.declare("cotClas.Dbf", "Classificação das Cotações");
    clas.AddFields({{"CODIGO", u'C', 6, 0, "Código da Natureza de Operação"},
                    {"CODIDENT", u'N', 2, 0, "Código da Natureza de Operação"},
                    {"DESCRI", u'C', 60, 0, "Descrição da Natureza de Operação"}});
    // Classifications are found by code, by description without case, or by the two-digit
    // identifier turned into text.
    clas.AddIndex("cotClas.Cdx", {tag("001", "CODIGO"), tag("002", "UPPER(DESCRI)"),
                                  tag("003", "STR(CODIDENT, 2, 0)")});

    TWStruct &ana = chk.declare("itemAna.Dbf", "Analise dos itens solicitados");
    ana.AddFields({{"CODIGO", u'C', 7, 0, "Código do Item da Analise"},
                   {"CCDANA", u'C', 7, 0, "Código da Análise"},
                   {"CCDNFE", u'C', 6, 0, "Codigo da NFE"},
                   {"CCDNFS", u'C', 9, 0, "CODIGO DA NFS"},
                   {"CCDSOL", u'C', 6, 0, "Código da Solicitação"},
                   {"CCDISOL", u'C', 3, 0, "Item da Solicitação"},
                   {"CCDFIC", u'C', 6, 0, "CODIGO FICHARIO"},
                   {"CCDFICT", u'C', 6, 0, "Codigo de Fichario da transferencia solicitante primario"},
                   {"CCDPROD", u'C', 7, 0, "Código do Produto"},
                   {"CODUNID", u'C', 3, 0, "Código da unidade de [DUN14]"},
                   {"CODLPROM", u'C', 10, 0, "Código do Item na Lista/Reunião"},
                   {"CDOCUM", u'C', 10, 0, "Documento vinculado à análise"},
                   {"TIPO_REG", u'C', 3, 0, "Tipo do Registro"},
                   {"QTDE", u'N', 12, 0, "Quantidade do Movimento"},
                   {"REGTRAN", u'L', 1, 0, "Flag de Registro Transferencia"},
                   {"__USUAR__", u'C', 10, 0, "USUARUIO"}});
    POEFLAG(ana);
    ana.AddFields({{"TIPOENT", u'N', 1, 0, {}}});
    // Analysis items are found by code, by request and request item then code, or by the outgoing
    // invoice code.
    ana.AddIndex("itemAna.cdx", {tag("001", "CODIGO"), tag("002", "CCDSOL+CCDISOL+CODIGO"), tag("003", "CCDNFS")});
}

} // namespace

void declareLocalTables(TChkStru &checker)
{
    declareStores(checker);
    declareAccounts(checker);
    declareStock(checker);
    declareProducts(checker);
    declareRequests(checker);
    // After the groups above, four more declaration functions add their tables into the same
    // checker.
    DBF_ITEMSOL(checker);
    DBF_NFSAIDA(checker);
    DBF_INFS(checker);
    DBF_BOLSA(checker);
}

} // namespace tivra
