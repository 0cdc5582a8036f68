/*
 * Builds the XML of an authorised NF-e, wrapped in nfeProc with its protocol, with as many det
 * items as the caller asks, so tests can make documents of any length. The header, parties, totals
 * and protocol are fixed text; only the access key and the items vary.
 */
#pragma once
#include <QByteArray>
#include <QString>

// An authorised NF-e in the national layout with as many items as asked, for page-flow tests
// and the benchmark.
namespace tivra::test {

// The default key is the one the report tests look for, letter for letter, when they replace the
// Id attribute, so the two must stay equal.
inline QByteArray manyItemNfe(int items, const QString &key = QStringLiteral("35260612345678000195550010000012341102030403"))
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                     "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe><infNFe Id=\"NFe"
                     + key.toLatin1()
                     + "\" versao=\"4.00\"><ide><cUF>35</cUF><natOp>VENDA DE MERCADORIA</natOp><mod>55</mod>"
                       "<serie>1</serie><nNF>1234</nNF><dhEmi>2026-06-15T09:30:00-03:00</dhEmi><tpNF>1</tpNF></ide>"
                       "<emit><CNPJ>12345678000195</CNPJ><xNome>CENTRAL DE COMPRAS TESTE LTDA</xNome><enderEmit>"
                       "<xLgr>RUA DAS FLORES</xLgr><nro>100</nro><xBairro>CENTRO</xBairro><xMun>SAO PAULO</xMun>"
                       "<UF>SP</UF><CEP>01001000</CEP></enderEmit><IE>111222333444</IE></emit>"
                       "<dest><CNPJ>98765432000198</CNPJ><xNome>MERCADO BOA COMPRA LTDA</xNome></dest>";
    for (int i = 1; i <= items; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Item i gets cProd padded to seven digits, quantity i and unit price 1.25. vProd is i
        // times 1.25 worked out in integer cents: i = 3 gives 375, so "3" and "75" make "3.75"; i
        // = 4 gives 500, printed as "5.00".
        xml += "<det nItem=\"" + n + "\"><prod><cProd>" + n.rightJustified(7, '0') + "</cProd><xProd>PRODUTO DE TESTE NUMERO "
               + n + "</xProd><NCM>10063021</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>" + n
               + ".0000</qCom><vUnCom>1.2500000000</vUnCom><vProd>" + QByteArray::number(i * 125 / 100) + "."
               + QByteArray::number(i * 125 % 100).rightJustified(2, '0')
               + "</vProd></prod><imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST><vBC>1.00</vBC>"
                 "<pICMS>18.00</pICMS><vICMS>0.18</vICMS></ICMS00></ICMS></imposto></det>";
    }
    // The totals are fixed text at 100.00, the same whatever the item count.
    xml += "<total><ICMSTot><vProd>100.00</vProd><vNF>100.00</vNF></ICMSTot></total><transp><modFrete>0</modFrete>"
           "</transp><infAdic><infCpl>ENTREGA PROGRAMADA</infCpl></infAdic></infNFe></NFe><protNFe versao=\"4.00\">"
           "<infProt><dhRecbto>2026-06-15T09:31:12-03:00</dhRecbto><nProt>135260000123456</nProt><cStat>100</cStat>"
           "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>";
    return xml;
}

} // namespace tivra::test
