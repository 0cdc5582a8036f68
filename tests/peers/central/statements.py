"""Writing a store's statement lines, record group by record group.

The central numbers its requests, events, invoices, receivables, bills
and movements from running counters (`Codes`), so codes never collide
between the fixture history and the answers to uploaded orders.
"""


from . import layouts_statement as L
from .forms import Forms

CODE_STARTS = {
    "request": 500001,      # CCDTIV, 6 digits
    "event": 1000001,       # itemana CODIGO, 7 digits
    "invoice": 300001,      # nfsaida CODIGO, 6 digits
    "receivable": 4000001,  # finarec CCODIG, 7 digits
    "bill": 5000000001,     # agrupnos CODIGO, 10 digits
    "movement": 6000001,    # bolsa CCODIG, 7 digits
}


class Codes:
    def __init__(self):
        self._next = dict(CODE_STARTS)

    def take(self, kind):
        value = self._next[kind]
        self._next[kind] = value + 1
        return value


class StatementWriter:
    """Accumulates the lines of one statement of one store."""

    def __init__(self, store, codes, today, time="10:00:00", forms=None):
        self.store = store
        self.forms = forms or Forms()
        self.codes = codes
        self.today = today
        self.time = time
        self.lines = []

    def request(self, ccdtiv, date, agenda, origin, code, items, analysed, total,
                situation=0):
        self.lines.append(L.REQUEST.write(
            CCDTIV=ccdtiv, DATA=date, CCDLIS=agenda, ORIGEM=origin, CODIGO=code,
            DTIMPORT=self.today, HORIMPOR=self.time, NITEMS=items, NITEMSA=analysed,
            TOTAL=total, SITUACAO=situation))

    def item(self, ccdtiv, seq, product_key, quantity, price, days, status, reference):
        self.lines.append(L.REQUEST_ITEM.write(
            CCDTIV=ccdtiv, CCDITIV=seq, PRODUTO=self.forms.key(product_key), QTDEPED=quantity,
            PRECO=price, PRAZO=days, STATUS=status, REFERENCIA=reference))

    def event(self, kind, quantity, ccdsol, ccdisol, code=None, invoice=None,
              delivery=0, document="", date=None):
        """An analysis event; returns its code (also its CCDANA).  `invoice`
        (a store invoice code) fills CCDNFS as that code followed by "001"."""
        code = code or self.codes.take("event")
        self.lines.append(L.EVENT.write(
            TIPO_REG=kind.ljust(3), QTDE=quantity, CODIGO=code,
            CCDANA=code, CCDSOL=ccdsol, CCDISOL=ccdisol,
            CCDNFS="%06d001" % invoice if invoice else "", CDOCUM=document,
            DTALTER=date or self.today, HORALTER=self.time, TIPOENT=delivery))
        return code

    def invoice(self, items, code=None, left=None):
        """Invoice 06 with its 04 items [(product key, quantity, price)];
        returns (code, total)."""
        code = code or self.codes.take("invoice")
        total = round(sum(q * p for _, q, p in items), 2)
        amounts = {name: 0.0 for name in L.INVOICE_AMOUNTS}
        amounts.update(VLRPROD=total, VLRTOTAL=total, BASEICMS=total,
                       VLRICMS=round(total * 0.18, 2))
        self.lines.append(L.INVOICE.write(
            CODIGO=code, CCDFIC=self.store, DATA=self.today, CCDCFOP="5102",
            DOCUM="NF %06d" % code, DTEMI=self.today, DATARET=left,
            PESOBRUTO=0.0, **amounts))
        for seq, (key, quantity, price) in enumerate(items, 1):
            self.lines.append(L.INVOICE_ITEM.write(
                CCDNF=code, PRODUTO=self.forms.key(key), QTDE=quantity, PRECO=price, IPI=0,
                ICMS=18.0, REDUCAO=0.0, SITUA="000", ITEMSEQ=seq, Verba=0.0,
                PrecoDec=price, Recup=0.0))
        return code, total

    def receivable(self, amount, document, with_bill=True, code=None, bill=None,
                   invoice=None, paid=False):
        """Receivable 10, with a bank bill in LINHA when asked; returns its code.
        An invoice's account carries "X" and the invoice's code in CODMOV; CSITPG
        is "*" once paid and blank while open."""
        code = code or self.codes.take("receivable")
        linha = ""
        if with_bill:
            bill = bill or self.codes.take("bill")
            # The bill is due when its account is (DDTDOC is the account's due date).
            linha = L.bank_bill(VENCTO=self.today, NVALOR=amount, CNOSSO=bill * 10 + 7, CCDBCO=1)
        self.lines.append(L.RECEIVABLE.write(
            DDTDOC=self.today, NVALOR=amount, CSITPG="*" if paid else "", CSITAP="",
            LINHA=linha,
            CDESCR="DUPLICATA %s" % document, CDOCUM=document, CCODIG=code,
            CODMOV="X%06d" % invoice if invoice else "", CCDDTB=1, CCDAGRUP=bill if with_bill else None,
            CCDFIC=self.store))
        return code

    def movement(self, amount, account, date=None):
        """A payment of the receivable whose CCODIG is `account`."""
        code = self.codes.take("movement")
        self.lines.append(L.MOVEMENT.write(
            CCODIG=code, CDCONTA=account, CDMVTO=code, DDTMOV=date or self.today,
            NVALOR=amount, NACRES=0.0, NDECRE=0.0))
        return code

    def deletion(self, tag, key, record="16"):
        layout = L.DELETION if record == "16" else L.DELETION_17
        self.lines.append(layout.write(TAG=tag, KEY=key))

    def product(self, product, record="19"):
        if record == "19":
            self.lines.append(L.PRODUCT_19.write(
                CCDPROD=product.code, CODUNID=product.unit, DESCR=product.descr,
                CCDMARCA=product.brand, QTDE=product.qtde, IPI=product.ipi,
                PESO=product.peso))
        else:
            self.lines.append(L.PRODUCT_50.write(
                KEY=self.forms.key(product.key), SKU=product.sku, DESCR=product.descr,
                QTDE=product.qtde, CCDMARCA=product.brand, IPI=product.ipi,
                PESO=product.peso))
