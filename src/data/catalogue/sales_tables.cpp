/*
 * Declares four tables of the sales and settlement side into the checker. Each function registers
 * a file with its description and adds its fields. Each field is given as name, type letter,
 * width, decimals and description. The function then adds one index file, whose tags are key
 * expressions over those fields. Each function answers the declaration the checker holds, so the
 * caller can add to it.
 */
#include "data/catalogue/catalogue_tags.h"
#include "data/catalogue/local_catalogue.h"
#include "data/structure/chk_stru.h"

namespace tivra {

using namespace catalogue;

// The description of STATUS lists the codes 0 to 5 it holds. Tags 005 and 006 share the key
// CCDPROD+CODUNID+STR(STATUS,1), but only 005 is unique. A unique order shows just the lowest
// record of each key, so 005 gives one row per product, unit and status, while 006 shows them all.
// STR(STATUS,1) turns status 2 into "2". So product "0001234" with unit "CX " keys as "0001234CX
// 2", which is 7+3+1 = 11 characters.
TWStruct &DBF_ITEMSOL(TChkStru &checker)
{
    TWStruct &t = checker.declare("itemsol.dbf", "Cadastro dos itens da Solicitação");
    t.AddFields({{"CCDSOL", u'C', 10, 0, "Código da Solicitação"},
                 {"ITEMSEQ", u'C', 3, 0, "Sequência do Item no Solicitação"},
                 {"TVSITEM", u'C', 4, 0, "Sequência do Item no Solicitação-ZADEROZODI"},
                 {"CCDPROD", u'C', 7, 0, "Código do Produto"},
                 {"CODUNID", u'C', 3, 0, "Unidade Pedida"},
                 {"QTDEPED", u'N', 12, 0, "Quantidade Pedida"},
                 {"PRECO", u'N', 12, 2, "Valor Unitário"},
                 {"PRAZO", u'N', 3, 0, "Condição de Pagamento"},
                 {"CCDANA", u'C', 7, 0, "Número da Análise"},
                 {"STATUS", u'N', 1, 0,
                  "0-Não Analisado\r\n1-Já Pedido (existe ped compra)\r\n2-Já Reservado (existe produto no "
                  "estoque, separação feita)3-Já Faturado (Nota Fisca de saida emitida)\r\n4-Pedido Adiado "
                  "(próxima pauta)\r\n5-Pedido Cancelado (não vai mais pedir)"},
                 {"CCDTIV", u'C', 6, 0, "Código da Solicitação no TIV"},
                 {"CCDITIV", u'C', 3, 0, "Código do Item no TIV"},
                 {"CODLPROM", u'C', 10, 0, "Código do Item na Lista de Promoção da semana..."},
                 {"FCODLPROM", u'C', 10, 0, "Código pelo qual o item foi atendido"},
                 {"DTALTER", u'D', 8, 0, "Data de alteração do cadastro de produtos"},
                 {"HORALTER", u'C', 8, 0, "Hora da alteração no cadastro de produtos"},
                 {"CCDCND", u'C', 10, 0, "Código da Pré-Definida"},
                 {"TIPOENT", u'N', 1, 0, {}},
                 {"OBSER", u'M', 10, 0, {}},
                 {"PRIORIDADE", u'N', 1, 0, {}}});
    // Tag 007 is descending, so for one product and unit the highest CCDSOL comes first, and ties
    // fall by reversed record number.
    t.AddIndex("itemsol.cdx",
               {tag("001", "CCDSOL+ITEMSEQ+TVSITEM"), tag("002", "CCDANA+CCDSOL"),
                tag("003", "CODLPROM+CCDPROD+CODUNID"), tag("004", "CCDTIV+CCDITIV"),
                uniqueTag("005", "CCDPROD+CODUNID+STR(STATUS,1)"), tag("006", "CCDPROD+CODUNID+STR(STATUS,1)"),
                tag("007", "CCDPROD+CODUNID+CCDSOL", kDesc), tag("008", "STR(STATUS,1)+CCDSOL+ITEMSEQ+TVSITEM")});
    return t;
}

// chaveNFe is 44 characters wide. The money columns are N 17,2, while PESOBRUTO keeps four
// decimals. STATUS here is a one-character text, not a number as in itemsol.
TWStruct &DBF_NFSAIDA(TChkStru &checker)
{
    TWStruct &t = checker.declare("NFSaida.dbf", "Cadastro das Notas Fiscais de Saida");
    t.AddFields({{"CODIGO", u'C', 6, 0, "Código da NF"},
                 {"DATA", u'D', 8, 0, "Data da Digitação"},
                 {"chaveNFe", u'C', 44, 0, "Chave do documento fiscal"},
                 {"CCDFIC", u'C', 6, 0, "Código do Destinatário da NF"},
                 {"CCDCFOP", u'C', 4, 0, "Código Operação Fiscal"},
                 {"DOCUM", u'C', 20, 0, "Número da Nota Fiscal"},
                 {"DTEMI", u'D', 8, 0, "Data de Emissão da NF"},
                 {"BASEICMS", u'N', 17, 2, "Base de Calculo do ICMS"},
                 {"VLRICMS", u'N', 17, 2, "Valor do ICMS"},
                 {"BASEICMSS", u'N', 17, 2, "Base de Calculo do ICMS SUBSTITUIÇÃO"},
                 {"VLRICMSS", u'N', 17, 2, "Valor do ICMS Substituição"},
                 {"VLRPROD", u'N', 17, 2, "Valor Total dos Produtos"},
                 {"VLRFRETE", u'N', 17, 2, "Valor do Frete"},
                 {"VLRSEGUR", u'N', 17, 2, "Valor do Seguro"},
                 {"VLROUTRA", u'N', 17, 2, "Outras Despesas Acessórias"},
                 {"VLRIPI", u'N', 17, 2, "Valor Total do IPI"},
                 {"VLRDESCO", u'N', 17, 2, "Valor do Desconto na NOTA"},
                 {"VLRTOTAL", u'N', 17, 2, "Valor Total da Nota"},
                 {"NOMEUSU", u'C', 10, 0, "Nome do Usuário que deu entrada na Nota"},
                 {"TIPOFRE", u'N', 1, 0, "Frete por Conta: 1-Emitente 2-Destinatário"},
                 {"CODTRANS", u'C', 6, 0, "Código da Transportadora"},
                 {"PLACA", u'C', 10, 0, "Placa do veículo da Transportadora"},
                 {"UFPLACA", u'C', 2, 0, "UF da Placa do veículo da Transportadora"},
                 {"PESOBRUTO", u'N', 19, 4, "PESO BRUTO DA NOTA"},
                 {"STATUS", u'C', 1, 0, "Status da Nota 1-Impressa com sucesso/2-Cancelada/3-Devolvida"},
                 {"DIRETO", u'L', 1, 0,
                  "     Falso - Caixa de Saida que gerou a NFVerdadeiro - Criado diretamente na NFS"},
                 {"VLRPRODB", u'N', 17, 2, "Valor Total dos Produtos(BASE sem margem de lucro)"},
                 {"DataRet", u'D', 8, 0, "Saida da Associação"},
                 {"DtRetirada", u'D', 8, 0, "Retirada da Mercadoria"}});
    // CODIGO is indexed both ways: 001 ascending and 005 descending. DTOS(DTEMI) turns the date
    // into YYYYMMDD text, so tag 004 sorts by issue date in calendar order.
    t.AddIndex("nfsaida.cdx", {tag("001", "CODIGO"), tag("002", "CCDFIC"), tag("003", "DOCUM", kDesc),
                               tag("004", "DTOS(DTEMI)"), tag("005", "CODIGO", kDesc)});
    return t;
}

// Quantity and unit price carry four decimals here, against two for PRECO in itemsol. Icms and
// Reducao are N 7,3.
TWStruct &DBF_INFS(TChkStru &checker)
{
    TWStruct &t = checker.declare("itemnfs.dbf", "Items Referentes a Nota Fiscal de Saída");
    t.AddFields({{"ccdNf", u'C', 6, 0, "Código da Nota Fiscal de Saída"},
                 {"ItemSEq", u'C', 3, 0, "Sequência do Item "},
                 {"CCDCFOP", u'C', 4, 0, "Código Operação Fiscal"},
                 {"ccdProd", u'C', 7, 0, "Código"},
                 {"codUnid", u'C', 3, 0, "Código da Unidade relacionada ao produto"},
                 {"Qtde", u'N', 12, 4, "Quantidade"},
                 {"Preco", u'N', 12, 4, "Valor Unitário"},
                 {"IPI", u'N', 19, 4, "IPI"},
                 {"Icms", u'N', 7, 3, "ICMS"},
                 {"Reducao", u'N', 7, 3, "REDUCAO"},
                 // The tax situation as the central sends it: origin and code, three digits.
                 {"Situa", u'C', 3, 0, "Situação Tributária"},
                 {"Recup", u'N', 19, 4, "Recuperações de Custo"},
                 {"Verba", u'N', 19, 2, "Verba"}});
    // Tag 003 lists the notes of one product and unit from the highest ccdNf down.
    t.AddIndex("ItemNFS.cdx", {tag("001", "CCDNF+ITEMSEQ"), tag("002", "CCDNF+CCDPROD+CODUNID"),
                               tag("003", "CCDPROD+CODUNID+CCDNF", kDesc)});
    return t;
}

// CCODIG and CDCONTA are both seven-character text and share one description. Only those two carry
// descriptions; the other six have none.
TWStruct &DBF_BOLSA(TChkStru &checker)
{
    TWStruct &t = checker.declare("bolsa.dbf", "Relaciomento entre a Conta X Movto de Baixa");
    t.AddFields({{"CCODIG", u'C', 7, 0, "Código da NF"},
                 {"CDCONTA", u'C', 7, 0, "Código da NF"},
                 {"CDMVTO", u'C', 7, 0, {}},
                 {"DDTMOV", u'D', 8, 0, {}},
                 {"NVALOR", u'N', 11, 2, {}},
                 {"NACRES", u'N', 11, 2, {}},
                 {"NDECRE", u'N', 11, 2, {}},
                 {"CCDFIC", u'C', 6, 0, {}}});
    // Tags 003 and 004 share the key dtos(DDTMOV), ascending and descending, so a cursor can walk
    // the movements by date either way.
    t.AddIndex("bolsa.cdx", {tag("001", "CCODIG"), tag("002", "CDCONTA"), tag("003", "dtos(DDTMOV)"),
                             tag("004", "dtos(DDTMOV)", kDesc)});
    return t;
}

} // namespace tivra
