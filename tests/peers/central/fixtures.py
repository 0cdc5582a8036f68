"""Lays out the exchange folder of one central: <root>/ZadErozodi/<code>/.

  PRODUTOS/L00000001.ZIP  old full list (first 10 products)    -> L00000001.LST
  PRODUTOS/L00000002.ZIP  full list (all products, 20 brands)  -> L00000002.LST
  PRODUTOS/A00000003.ZIP  partial: revision 1 of codes ending in 1 (at most
                          1000) and new product N+1             -> A00000003.LST
  PRODUTOS/A00000004.ZIP  partial: revision 2 of codes ending in 2 (at most
                          1000) and new product N+2             -> A00000004.LST
  PAUTAS/C00000001.ZIP    old agenda 0000000001 (ended)         -> C00000001.LST
  PAUTAS/C00000002.ZIP    current agenda 0000000002             -> C00000002.LST
  EDITAL/E0000000001.RTF, EDITAL/E0000000002.RTF  notices
  BD/<store>.ZIP          first statement (history)            -> <store>.TXT
  BD/<store>_2.ZIP        second statement (recent; the answers
                          to uploaded orders are added here)    -> <store>_2.TXT
  PEDIDOS/                empty, for the uploads
  PORTEIRA.TMP, 0000000002.POR  gate markers, only when asked

and <root>/lojas.txt (UTF-8, "code;cnpj;razao;fantasia" per store) so that
tests can register the stores the central knows.
"""

import datetime
import os

from . import layouts_lists as LL
from .layouts_statement import PRODUCT_50
from .statements import Codes, StatementWriter
from .forms import Forms, line_bytes
from .textfiles import write_zip

FOLDERS = ("PRODUTOS", "PAUTAS", "EDITAL", "BD", "PEDIDOS")
PARTIAL_LIMIT = 1000


class Exchange:
    def __init__(self, root, catalogue, statement_records=0):
        self.root = root
        self.cat = catalogue
        self.folder = os.path.join(root, "ZadErozodi", catalogue.code)
        self.codes = Codes()
        self.forms = Forms()      # the forms of what is published (forms.py)
        self.statement_records = statement_records
        self.history = {}         # store code -> fixture lines of <store>.TXT
        self.recent = {}          # store code -> fixture lines of <store>_2.TXT
        self.stamp = datetime.datetime.combine(catalogue.today, datetime.time(6, 0))

    def path(self, *parts):
        return os.path.join(self.folder, *parts)

    def layout(self):
        for name in FOLDERS:
            os.makedirs(self.path(name), exist_ok=True)
        self.product_lists()
        self.agendas()
        self.notices()
        self.statements()
        self.store_list()

    # -- publishing -------------------------------------------------------

    def _zip(self, folder, base, ext, lines):
        write_zip(self.path(folder, base + ".ZIP"), base + ext,
                  line_bytes(lines, self.forms.eol(base)), self.stamp)

    def product_lists(self):
        n = self.cat.product_count
        old = [self.cat.product(c) for c in range(1, min(10, n) + 1)]
        self._zip("PRODUTOS", "L00000001", ".LST", self._product_lines(old))
        self._zip("PRODUTOS", "L00000002", ".LST", self._product_lines(self.cat.products()))
        for seq, revision in (("A00000003", 1), ("A00000004", 2)):
            changed = [self.cat.product(c, revision)
                       for c in range(revision, n + 1, 10)][:PARTIAL_LIMIT]
            changed.append(self.cat.product(n + revision))
            self._zip("PRODUTOS", seq, ".LST", self._product_lines(changed, brands=False))

    def latest_products(self):
        """Every product as the last list published it: {code: Product}."""
        n = self.cat.product_count
        latest = {p.code: p for p in self.cat.products()}
        for revision in (1, 2):
            changed = [self.cat.product(c, revision)
                       for c in range(revision, n + 1, 10)][:PARTIAL_LIMIT]
            changed.append(self.cat.product(n + revision))
            latest.update((p.code, p) for p in changed)
        return latest

    def _product_lines(self, products, brands=True):
        lines = []
        if brands:
            lines = [LL.BRAND.write(CODIGO=c, DESCRI=name) for c, name in self.cat.brands()]
        lines.extend(LL.PRODUCT.write(KEY=self.forms.key(p.key), SKU=p.sku, DESCR=p.descr, QTDE=p.qtde,
                                      CCDMARCA=p.brand, IPI=p.ipi, PESO=p.peso)
                     for p in products)
        return lines

    def agendas(self):
        for agenda in self.cat.agendas:
            self._zip("PAUTAS", "C%08d" % agenda.number, ".LST", self.agenda_lines(agenda))

    def agenda_lines(self, a):
        t = self.cat.today
        # Without its optional tail a line ends before it: the header without HORAFIM
        # (columns 1-82, or cut after the description's text), a condition without ENTREGA.
        header = LL.AGENDA_HEADER.write(
            CODIGO=a.number, DATACR=a.created, HORACR=a.created_time, DATAFIM=a.end,
            DESCRI=a.descr, HORAFIM=a.end_time)
        if self.forms.pick("tails", a.number + 1) == "short-tails":
            header = header[:82] if a.number % 2 == 0 else header[:82].rstrip()
        lines = [header]
        for c in (1, 2, 3):
            condition = LL.CONDITION.write(
                CODIGO=c, CODFORN=100 + c, PRAZO="%d DIAS" % (7 * c),
                OBSER="CONDIÇÃO %d – PAGAMENTO EM BOLETO" % c,
                VALIDA=t + datetime.timedelta(days=30), LOTE=500.0 * c,
                ENTREGA=t + datetime.timedelta(days=10 + c))
            if self.forms.pick("tails", a.number + c) == "short-tails":
                condition = condition[:151]
            lines.append(condition)
        lines.append(LL.QUOTATION_CLASS.write(CODIGO=0, CODIDENT=0, DESCRI="COTAÇÃO NORMAL"))
        lines.append(LL.QUOTATION_CLASS.write(CODIGO=1, CODIDENT=1, DESCRI="COTAÇÃO ESPECIAL"))
        for i in a.items:
            lines.append(LL.AGENDA_ITEM.write(
                CODIGO=int(i.code), CODUC=self.forms.key(i.product.key), DESCRID=i.term_text,
                NUMDIAS=i.days, PRECO=i.price, PRECONF=i.price_nf, FRETE=i.freight,
                LOTE=i.lot, OBSER=i.note, PRECOAN=i.price_prev, CCDPRA=i.condition,
                PRECOVAR=i.price_retail, CLASSIF=i.klass))
        k = 0
        for store in self.cat.stores:
            for j, i in enumerate(a.items):
                if j % 5 == 0:
                    k += 1
                    lines.append(LL.PREDEFINED.write(
                        CCDFIC=store.code, CODLPROM=int(i.code),
                        CODIGO=a.number * 10 ** 7 + k, QTDE=1 + j % 7, PARTIC=12.5))
        return lines

    def notices(self):
        for a in self.cat.agendas:
            with open(self.path("EDITAL", "E%s.RTF" % a.code), "wb") as out:
                out.write(notice_rtf(a))

    # -- statements -------------------------------------------------------

    def statements(self):
        for store in self.cat.stores:
            first = StatementWriter(store.code, self.codes, self.cat.today, forms=self.forms)
            history(first, self.cat)
            filler(first, self.cat, self.statement_records)
            self.history[store.code] = first.lines
            self._zip("BD", store.code, ".TXT", first.lines)
            second = StatementWriter(store.code, self.codes, self.cat.today, "11:00:00",
                                     forms=self.forms)
            recent(second, first)
            self.recent[store.code] = second.lines
            self._zip("BD", store.code + "_2", ".TXT", second.lines)

    def store_list(self):
        with open(os.path.join(self.root, "lojas.txt"), "w", encoding="utf-8") as out:
            for s in self.cat.stores:
                out.write("%s;%s;%s;%s\n" % (s.code, s.cnpj, s.razao, s.fantasia))

    # -- gates ------------------------------------------------------------

    def gate_paths(self):
        return {"porteira": self.path("PORTEIRA.TMP"),
                "agenda": self.path(self.cat.current_agenda.code + ".POR")}

    def close_gate(self, kind):
        with open(self.gate_paths()[kind], "wb") as out:
            out.write(b"FECHADA\r\n")

    def open_gates(self):
        for path in self.gate_paths().values():
            if os.path.exists(path):
                os.remove(path)


def rtf_text(text):
    out = []
    for ch in text:
        if ch in "\\{}":
            out.append("\\" + ch)
        elif ord(ch) < 128:
            out.append(ch)
        else:
            out.append("\\'%02x" % ch.encode("cp1252")[0])
    return "".join(out)


def notice_rtf(agenda):
    body = [
        r"{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Arial;}}",
        r"\f0\fs20{\b EDITAL DA PAUTA %s}\par" % agenda.code,
        rtf_text(agenda.descr) + r"\par",
        rtf_text("Período de pedidos até %s às %s:%s." % (
            agenda.end.strftime("%d/%m/%Y"), agenda.end_time[:2], agenda.end_time[2:]))
        + r"\par",
        rtf_text("Atenção: preços válidos só nesta reunião – “promoções” inclusas.")
        + r"\par",
        "}",
    ]
    return "\r\n".join(body).encode("ascii") + b"\r\n"


# -- statement contents ---------------------------------------------------

def history(w, cat):
    """The first statement: requests the central made, their items and
    events, an invoice, receivables (one with a bill), movements, products
    and deletions.  Item statuses end at 3, 8 and 7 (request A), 6 (request
    B); request C has total 0 (its items are skipped, its event is not);
    the second receivable is deleted; a deletion with an unknown tag and one
    with an empty key delete nothing; request D is withdrawn."""
    old = cat.agendas[0]
    items = old.items
    t = cat.today
    date = t - datetime.timedelta(days=40)

    a = w.codes.take("request")
    picked = [items[k % len(items)] for k in range(3)]
    total = round(sum(2 * i.price for i in picked), 2)
    w.request(a, date, old.code, 1, "", 3, 3, total)
    for seq, (i, status) in enumerate(zip(picked, (3, 8, 7)), 1):
        w.item(a, seq, i.product.key, 2, i.price, i.days, status, "%03d%04d" % (seq, seq))
    for seq in (1, 2, 3):
        w.event("AV", 2, a, seq, date=date)
    w.event("PA", 2, a, 1, delivery=1, document="OC 000001")
    invoice, amount = w.invoice([(picked[1].product.key, 2, picked[1].price)],
                                left=t - datetime.timedelta(days=2))
    w.event("VE", 2, a, 2, invoice=invoice, document="NF %06d" % invoice)
    w.event("CX", 2, a, 3)
    w.event("AV", 2, a, 3, date=date)  # a late event never lowers the status
    account = w.receivable(amount, "NF %06d" % invoice, invoice=invoice)
    extra = w.receivable(10.0, "TAXA", with_bill=False, paid=True)

    b = w.codes.take("request")
    i = items[3 % len(items)]
    w.request(b, date, old.code, 3, "", 1, 1, i.price)
    w.item(b, 1, i.product.key, 1, i.price, i.days, 6, "0010001")
    w.event("AV", 1, b, 1, date=date)
    w.event("TR", 1, b, 1)

    c = w.codes.take("request")
    w.request(c, date, old.code, 1, "", 1, 0, 0.0)
    w.item(c, 1, i.product.key, 1, 0.0, i.days, 1, "0010001")
    w.event("AV", 1, c, 1, date=date)

    w.movement(150.0, account, t - datetime.timedelta(days=5))
    w.movement(75.5, account, t - datetime.timedelta(days=4))
    w.product(cat.product(1, 1), "19")
    w.product(cat.product(min(2, cat.product_count)), "50")
    w.lines.append(PRODUCT_50.write(KEY="123456", DESCR="SEM TRAÇO: IGNORADO"))
    w.deletion("AREC", "%07d" % extra)
    w.deletion("XPTO", "0000001", "17")
    w.deletion("AREC", "")
    withdrawn(w, cat, date)


def withdrawn(w, cat, date):
    """Request D with its item, two events and an invoice, all deleted again
    by 16/17 records of every other tag (SOL, ITEMSOL, IANA, ITEMANA, NFS,
    INFS)."""
    i = cat.agendas[0].items[0]
    d = w.codes.take("request")
    w.request(d, date, cat.agendas[0].code, 1, "", 1, 1, i.price)
    w.item(d, 1, i.product.key, 1, i.price, i.days, 2, "0010001")
    first = w.event("AV", 1, d, 1, date=date)
    second = w.event("EE", 1, d, 1)
    invoice, _ = w.invoice([(i.product.key, 1, i.price)])
    w.deletion("IANA", "%07d" % first)
    w.deletion("ITEMANA", "%07d" % second, "17")
    w.deletion("ITEMSOL", "%06d001" % d)
    w.deletion("SOL", "%06d" % d)
    w.deletion("INFS", "%06d001" % invoice)
    w.deletion("NFS", "%06d" % invoice)


def recent(w, first):
    """The second statement: one movement and the deletion of the first
    statement's first movement."""
    first_movement = next(line for line in first.lines if line.startswith("15"))
    w.movement(42.0, int(first_movement[9:16]))  # a further payment of the same account
    w.deletion("BOLSA", first_movement[2:9])


def filler(w, cat, count):
    """`count` more lines for size tests: requests of 4 items with one
    event each (9 lines per request), cut at `count` lines."""
    items = cat.current_agenda.items
    start = len(w.lines)
    n = 0
    while len(w.lines) - start < count:
        r = w.codes.take("request")
        picked = [items[(n * 4 + k) % len(items)] for k in range(4)]
        w.request(r, cat.today, cat.current_agenda.code, 1, "", 4, 4,
                  round(sum(i.price for i in picked), 2))
        for seq, i in enumerate(picked, 1):
            w.item(r, seq, i.product.key, 1, i.price, i.days, 2, "%03d%04d" % (seq, seq))
        for seq in range(1, 5):
            w.event("AV", 1, r, seq)
        n += 1
    del w.lines[start + count:]
