"""Documents the central's server hands out on request: an invoice's NF-e XML
(command 055) and a bank bill's PDF (command 054).

Written from the NF-e layout and the command table alone. Both travel inside
one reply line of Windows-1252 text, so the documents are built as bytes that
survive that: the XML is UTF-8 whose bytes all have a Windows-1252 character
(other characters are written as character references), the PDF is plain
ASCII with CR LF line ends, which the line carries as Chr(18) Chr(15) NUL.
"""

import datetime
from xml.sax.saxutils import escape

NFE_NS = "http://www.portalfiscal.inf.br/nfe"
LINE_BREAK = "\x12\x0f\x00"


def check_digit(body):
    """Modulo 11 with weights 2..9 from the right; letters count as their
    code minus 48, as in the alphanumeric CNPJ."""
    weight, total = 2, 0
    for ch in reversed(body):
        total += (ord(ch.upper()) - 48) * weight
        weight = 2 if weight == 9 else weight + 1
    rest = total % 11
    return "0" if rest < 2 else str(11 - rest)


def nfe_key(issue_ddmmyyyy, cnpj, code):
    """The access key of an invoice: state 35, year and month of issue, the
    issuer's CNPJ, model 55, series 1, the number, form 1, the numeric code."""
    body = "35%s%s55001%09d1%08d" % (issue_ddmmyyyy[8:10] + issue_ddmmyyyy[3:5],
                                      cnpj, int(code), int(code))
    return body + check_digit(body)


def wrapped(code):
    """Even invoice codes come with their authorisation (nfeProc), odd ones bare."""
    return int(code) % 2 == 0


def _iso(ddmmyyyy):
    d = datetime.datetime.strptime(ddmmyyyy.strip(), "%d/%m/%Y").date()
    return d.isoformat()


def _amount(raw, places=2):
    return "%.*f" % (places, float(str(raw).strip() or 0))


def _el(name, value):
    return "<%s>%s</%s>" % (name, escape(str(value)), name)


def nfe_xml(invoice, items, issuer, recipient, product):
    """The NF-e of a statement invoice record ("06") and its item records
    ("04"). `issuer` and `recipient` have cnpj and razao; `product(key)` gives
    the product of an item's product key, or None."""
    code = invoice["CODIGO"].strip()
    key = nfe_key(invoice["DATA"], recipient.cnpj, code)
    issued = _iso(invoice["DTEMI"])
    parts = ['<infNFe Id="NFe%s" versao="4.00">' % key,
             "<ide>", _el("cUF", "35"), _el("cNF", "%08d" % int(code)),
             _el("natOp", "VENDA DE MERCADORIA ADQUIRIDA DE TERCEIROS"), _el("mod", "55"),
             _el("serie", "1"), _el("nNF", int("".join(ch for ch in invoice["DOCUM"] if ch.isdigit())[-9:] or code)),
             _el("dhEmi", issued + "T08:00:00-03:00"), _el("tpNF", "1"),
             _el("verProc", "central 1.0"), "</ide>",
             "<emit>", _el("CNPJ", issuer.cnpj), _el("xNome", issuer.razao),
             "<enderEmit>", _el("xLgr", "AVENIDA DAS NAÇÕES"), _el("nro", "1000"),
             _el("xBairro", "DISTRITO INDUSTRIAL"), _el("cMun", "3550308"),
             _el("xMun", "SAO PAULO"), _el("UF", "SP"), _el("CEP", "01001000"),
             "</enderEmit>", _el("IE", "111222333444"), _el("CRT", "3"), "</emit>",
             "<dest>", _el("CNPJ", recipient.cnpj), _el("xNome", recipient.razao),
             "<enderDest>", _el("xLgr", "RUA DO COMÉRCIO"), _el("nro", "10"),
             _el("xBairro", "CENTRO"), _el("cMun", "3509502"), _el("xMun", "CAMPINAS"),
             _el("UF", "SP"), _el("CEP", "13010000"), "</enderDest>",
             _el("indIEDest", "9"), "</dest>"]
    for n, item in enumerate(items, 1):
        p = product(item["PRODUTO"])
        prod_code = item["PRODUTO"].strip()
        qty = float(item["QTDE"].strip() or 0)
        price = float(item["PRECO"].strip() or 0)
        parts += ['<det nItem="%d">' % n, "<prod>", _el("cProd", prod_code),
                  _el("cEAN", "SEM GTIN"),
                  _el("xProd", p.descr if p is not None else "PRODUTO %s" % prod_code),
                  _el("NCM", "21069090"), _el("CFOP", invoice["CCDCFOP"].strip() or "5102"),
                  _el("uCom", "UN"), _el("qCom", "%.4f" % qty), _el("vUnCom", "%.10f" % price),
                  _el("vProd", "%.2f" % round(qty * price, 2)), _el("cEANTrib", "SEM GTIN"),
                  _el("uTrib", "UN"), _el("qTrib", "%.4f" % qty), _el("vUnTrib", "%.10f" % price),
                  _el("indTot", "1"), "</prod>",
                  "<imposto><ICMS><ICMS00>", _el("orig", "0"), _el("CST", "00"),
                  _el("modBC", "3"), _el("vBC", "%.2f" % round(qty * price, 2)),
                  _el("pICMS", _amount(item["ICMS"])), _el("vICMS", "0.00"),
                  "</ICMS00></ICMS></imposto></det>"]
    parts += ["<total><ICMSTot>", _el("vBC", _amount(invoice["BASEICMS"])),
              _el("vICMS", _amount(invoice["VLRICMS"])), _el("vBCST", _amount(invoice["BASEICMSS"])),
              _el("vST", _amount(invoice["VLRICMSS"])), _el("vProd", _amount(invoice["VLRPROD"])),
              _el("vFrete", _amount(invoice["VLRFRETE"])), _el("vSeg", _amount(invoice["VLRSEGUR"])),
              _el("vDesc", _amount(invoice["VLRDESCO"])), _el("vIPI", _amount(invoice["VLRIPI"])),
              _el("vOutro", _amount(invoice["VLROUTRA"])), _el("vNF", _amount(invoice["VLRTOTAL"])),
              "</ICMSTot></total>", "<transp>", _el("modFrete", "0"), "</transp>",
              "<infAdic>", _el("infCpl", "DOCUMENTO EMITIDO PELA CENTRAL DE COMPRAS;PEDIDO %s" % code),
              "</infAdic></infNFe>"]
    nfe = '<NFe xmlns="%s">%s</NFe>' % (NFE_NS, "".join(parts))
    if wrapped(code):
        proto = ('<protNFe versao="4.00"><infProt>%s%s%s%s%s%s</infProt></protNFe>'
                 % (_el("tpAmb", "1"), _el("chNFe", key),
                    _el("dhRecbto", issued + "T08:05:00-03:00"),
                    _el("nProt", "1352%011d" % int(code)), _el("cStat", "100"),
                    _el("xMotivo", "Autorizado o uso da NF-e")))
        doc = '<nfeProc xmlns="%s" versao="4.00">%s%s</nfeProc>' % (NFE_NS, nfe, proto)
    else:
        doc = nfe
    return '<?xml version="1.0" encoding="UTF-8"?>' + doc


def line_text(document_bytes):
    """Bytes as the characters of a Windows-1252 reply line. A byte without a
    character there never comes up: the documents are built to avoid it."""
    return document_bytes.decode("cp1252").replace("\r\n", LINE_BREAK)


def _passes(ch):
    try:
        ch.encode("utf-8").decode("cp1252")
        return True
    except UnicodeDecodeError:
        return False


def xml_line(xml):
    """The XML's UTF-8 bytes on the line; a character one of whose bytes the
    line cannot carry is written as a character reference instead."""
    safe = "".join(c if ord(c) < 128 or _passes(c) else "&#%d;" % ord(c) for c in xml)
    return line_text(safe.encode("utf-8"))


def bill_pdf(lines):
    """A one-page PDF showing the lines, ASCII with CR LF line ends."""
    def pdf_text(s):
        s = s.encode("latin-1", "replace").decode("latin-1")
        out = s.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")
        return "".join(c if ord(c) < 128 else "\\%03o" % ord(c) for c in out)
    content = "BT /F1 12 Tf 72 780 Td 16 TL " + " ".join(
        "(%s) '" % pdf_text(t) for t in lines) + " ET"
    objects = ["<< /Type /Catalog /Pages 2 0 R >>",
               "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] "
               "/Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
               "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
               "<< /Length %d >>\r\nstream\r\n%s\r\nendstream" % (len(content), content)]
    out = "%PDF-1.4\r\n"
    offsets = []
    for i, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += "%d 0 obj\r\n%s\r\nendobj\r\n" % (i, body)
    xref = len(out)
    out += "xref\r\n0 %d\r\n0000000000 65535 f\r\n" % (len(objects) + 1)
    out += "".join("%010d 00000 n\r\n" % o for o in offsets)
    out += "trailer\r\n<< /Size %d /Root 1 0 R >>\r\nstartxref\r\n%d\r\n%%%%EOF\r\n" % (
        len(objects) + 1, xref)
    return out.encode("ascii")
