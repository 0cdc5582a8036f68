"""What the central's protocol server answers, command by command.

Every reply comes from the data the FTP area publishes: the agenda and
product lists of the catalogue, each store's statement lines (history,
recent lines and the answers to orders), the gate markers.  Proposals,
reserved products and campaign purchases, which the FTP area has no file
for, are a small fixed set derived from the catalogue (see `Proposals` and
`Campaigns`).  The layouts of the replies are described in README.md.

A handler receives the session and the request's payload (the text after
"ccc ") and returns the reply lines (text, without CR LF), an empty list
for no reply, or raises `Refused` for an error reply.
"""

import datetime
import hashlib
import logging
import os
import threading

from . import layouts_lists as LL
from . import documents
from . import layouts_statement as LS
from .fixtures import notice_rtf, rtf_text
from .layouts_order import OrderError, parse_name, parse_order

NUL, RS, BEL, TAB = "\x00", "\x06", "\x07", "\t"
MARKER = "<__ERRO_INTERNO__>"
ENTER = "</enter\\>"
# The central's own stamp on its proposals notice (relative to --today).
NOTICE_TIME = datetime.time(8, 0)
log = logging.getLogger("central.online")


class Refused(Exception):
    """An error reply: code 500 or above and its text."""

    def __init__(self, code, text):
        super().__init__("%d %s" % (code, text))
        self.line = "%d %s" % (code, text)


def text(value):
    """A field as sent: no separators inside, line breaks as Tab."""
    if value is None:
        return ""
    value = str(value).replace("\r\n", TAB).replace("\n", TAB).replace("\r", TAB)
    for ch in (NUL, RS, BEL):
        value = value.replace(ch, " ")
    return value


def record(*fields):
    return NUL.join(text(f) for f in fields)


def money(value):
    return "%.2f" % value


def date_text(value):
    return value.strftime("%d/%m/%Y") if value else ""


def d8(raw):
    """yyyymmdd of the list files -> dd/mm/yyyy."""
    raw = raw.strip()
    return "%s/%s/%s" % (raw[6:8], raw[4:6], raw[:4]) if raw else ""


def parse_date(raw):
    raw = raw.strip()
    if not raw:
        return None
    try:
        return datetime.datetime.strptime(raw, "%d/%m/%Y").date()
    except ValueError:
        raise Refused(501, "Data inválida: %s" % raw) from None


def split_key(key):
    """(code 7 digits, unit 3 digits) of a product key "<code>-<unit>"."""
    code, _, unit = key.strip().partition("-")
    return "%07d" % int(code), "%03d" % int(unit)


# The forms a central gives an own item's reference (field 15 of 057): the order file's
# 7-digit item sequence; three characters of sequence, then the central's item number; the
# sequence alone, then blanks.
REFERENCE_FORMS = ("order", "central", "short")


def own_reference(reference, central_item, form):
    """The installation's 7-character item reference in one of REFERENCE_FORMS."""
    sequence = reference.strip()[-3:].zfill(3)
    if form == "central":
        return sequence + central_item.strip().zfill(4)
    if form == "short":
        return sequence.ljust(7)
    return reference


def md5(value):
    return hashlib.md5(value.encode("cp1252")).hexdigest()


def statement_records(lines):
    """(type, raw fields) of statement lines, by the statement layouts."""
    layouts = {"01": LS.REQUEST, "02": LS.REQUEST_ITEM, "03": LS.EVENT,
               "04": LS.INVOICE_ITEM, "06": LS.INVOICE, "10": LS.RECEIVABLE,
               "15": LS.MOVEMENT, "16": LS.DELETION, "17": LS.DELETION_17}
    for line in lines:
        layout = layouts.get(line[:2])
        if layout is not None:
            yield line[:2], {k: v.strip() for k, v in layout.read(line).items()}


class Session:
    """One connection's login state."""

    def __init__(self, number):
        self.number = number
        self.stores = []
        self.server_key = ""
        self.accepted = False       # 037 accepted
        self.logged_in = False      # and 038 checked


class Online:
    def __init__(self, central, salt, limit=100000.0, invoice_records=0):
        self.c = central
        self.cat = central.catalogue
        self.ex = central.exchange
        self.salt = salt
        self.limit = limit
        self.invoice_records = invoice_records
        self.limits = {}            # store -> (limit, open invoices, open requests)
        self.pending = {}           # order file name -> path, received by 049
        self.proposals = Proposals(self.cat)
        self.campaigns = Campaigns(self.cat)
        self._lock = threading.Lock()
        self._products = None
        self.handlers = {
            "033": self.c033, "133": self.c133, "034": self.c034, "035": self.c035,
            "036": self.c036, "037": self.c037, "038": self.c038, "039": self.c039,
            "042": self.c042, "043": self.c043, "044": self.c044, "045": self.c045,
            "046": self.c046, "047": self.c047, "048": self.c048, "049": self.c049,
            "050": self.c050, "051": self.c051, "053": self.c053, "054": self.c054,
            "055": self.c055, "056": self.c056, "057": self.c057, "058": self.c058,
            "059": self.c059, "060": self.c060, "061": self.c061, "065": self.c065,
            "999": self.c999,
        }

    # -- dispatch ---------------------------------------------------------

    def answer(self, session, code, payload):
        handler = self.handlers.get(code)
        if handler is None:
            raise Refused(500, "Comando desconhecido: %s" % code)
        if code not in ("037", "038", "999") and not session.logged_in:
            raise Refused(530, "Acesso negado: faça o login antes de enviar comandos.")
        with self._lock:
            return handler(session, payload)

    def today(self):
        return self.cat.today

    def login_dates(self):
        """The dates a proof may carry: the central's real day and the
        fixtures' day (clients under a fixed test clock use that one)."""
        days = {datetime.date.today(), self.cat.today}
        return [d.strftime("%Y%m%d") for d in sorted(days)]

    def _store_arg(self, session, code):
        code = code.strip()
        if code not in session.stores:
            raise Refused(530, "A loja %s não pertence a esta sessão." % code)
        return code

    def _fields(self, payload, count, code):
        fields = payload.split(NUL)
        if len(fields) < count:
            raise Refused(501, "Parâmetros inválidos no comando %s." % code)
        return fields

    def statement_lines(self, store):
        return (self.ex.history.get(store, []) + self.ex.recent.get(store, [])
                + self.c.answers.store_lines(store))

    def product(self, code, unit):
        if self._products is None:
            self._products = self.ex.latest_products()
        p = self._products.get(code)
        return p if p is not None and p.unit == unit else None

    def _product_of(self, key):
        try:
            code, unit = (int(x) for x in split_key(key))
        except ValueError:
            return None
        return self.product(code, unit)

    # -- login ------------------------------------------------------------

    def c037(self, session, payload):
        codes, _, proof = payload.partition(NUL)
        stores = [s for s in codes.split(",") if s]
        session.stores, session.accepted, session.logged_in = stores, False, False
        known = stores and all(self.cat.store(s) for s in stores)
        good = any(md5(codes + day + self.salt) == proof for day in self.login_dates())
        self.c.record_command(session, "037", {"stores": stores, "accepted": bool(known and good)})
        if not (known and good):
            return ["037 " + record("ACESSO NEGADO", "")]
        session.accepted = True
        session.server_key = md5("%s%d" % (self.salt, session.number))[:16]
        return ["037 " + record(md5(proof), session.server_key)]

    def c038(self, session, payload):
        fields = payload.split(NUL)
        t, proof = (fields + ["", ""])[:2]
        good = session.accepted and any(
            md5(day + self.salt + t + session.server_key) == proof for day in self.login_dates())
        session.logged_in = good
        self.c.record_command(session, "038", {"accepted": good})
        return []

    # -- proposals --------------------------------------------------------

    def c033(self, session, payload):
        try:
            view = int(payload.strip() or "0")
        except ValueError:
            raise Refused(501, "Parâmetros inválidos no comando 033.") from None
        rows = [self.proposals.record(p, session.stores)
                for p in self.proposals.items if p["status"] == view]
        rows += self.proposals.types()
        return ["033 " + RS.join(rows)]

    def c133(self, session, payload):
        return ["133 " + RS.join(self.proposals.types())]

    def c034(self, session, payload):
        ident, quoted = self._fields(payload, 2, "034")[:2]
        stores = [s.strip().strip("'") for s in quoted.split(",") if s.strip()]
        try:
            ident = int(ident.strip() or "0")
        except ValueError:
            raise Refused(501, "Parâmetros inválidos no comando 034.") from None
        rows = [self.proposals.item_record(i, stores) for i in self.proposals.all_items()
                if ident in (0, i["proposal"])]
        return ["034 " + RS.join(rows)]

    def c035(self, session, payload):
        try:
            item = int(payload.strip())
        except ValueError:
            raise Refused(501, "Parâmetros inválidos no comando 035.") from None
        return ["035 " + RS.join(self.proposals.order_records(item))]

    def c036(self, session, payload):
        """Saves every order of the request, or none when one is wrong."""
        orders = []
        for rec in payload.split(RS):
            fields = rec.split(NUL)
            if len(fields) < 5:
                continue
            try:
                item, qty = int(fields[0]), int(float(fields[2]))
                line = int(fields[4].strip() or "0")
            except ValueError:
                raise Refused(501, "Parâmetros inválidos no comando 036.") from None
            store = self._store_arg(session, fields[1])
            if self.proposals.item(item) is None:
                raise Refused(501, "Item de proposta %d não existe." % item)
            orders.append((item, store, qty, fields[3], line))
        for order in orders:
            self.proposals.save_order(*order, self.today())
        total = sum(self.proposals.ordered(i, session.stores) for i in {o[0] for o in orders})
        return ["036 %d" % total]

    def c043(self, session, payload):
        return ["043 " + RS.join(record("1", "%04d" % c, n) for c, n in self.cat.brands())]

    def c044(self, session, payload):
        store, start, end = self._fields(payload, 3, "044")[:3]
        store = self._store_arg(session, store)
        start, end = parse_date(start), parse_date(end)
        rows = [self.proposals.requested_record(o) for o in self.proposals.orders_of(store)
                if (start is None or o["date"] >= start) and (end is None or o["date"] <= end)]
        return ["044 " + RS.join(rows)]

    def c048(self, session, payload):
        day, _, clock = payload.partition(NUL)
        stamp = datetime.datetime.combine(self.today() - datetime.timedelta(days=1), NOTICE_TIME)
        theirs = None
        if day.strip():
            theirs = datetime.datetime.combine(parse_date(day), _parse_time(clock))
        if theirs is not None and theirs >= stamp:
            return ["048 "]
        return ["048 " + _enter(self.proposals.notice())]

    # -- agenda -----------------------------------------------------------

    def c039(self, session, payload):
        agenda = self.cat.current_agenda
        rows = []
        for line in self.ex.agenda_lines(agenda):
            kind = line[:2]
            if kind == "00":
                v = LL.AGENDA_HEADER.read(line)
                rows.append(record("1", v["CODIGO"], d8(v["DATACR"]), v["HORACR"],
                                   d8(v["DATAFIM"]), v["DESCRI"].strip(), v["HORAFIM"],
                                   d8(v["DATACR"]), v["HORACR"]))
            elif kind == "02":
                v = {k: x.strip() for k, x in LL.AGENDA_ITEM.read(line).items()}
                code, unit = (int(x) for x in v["CODUC"].split("-"))
                product = self.product(code, unit)
                rows.append(record("2", v["CODIGO"], v["CODUC"], int(v["NUMDIAS"]),
                                   v["DESCRID"], v["PRECO"], v["PRECONF"], v["FRETE"],
                                   v["LOTE"], v["OBSER"], v["PRECOAN"], v["CCDPRA"],
                                   product.descr if product else "", v["PRECOVAR"],
                                   v["CLASSIF"]))
            elif kind == "03":
                v = {k: x.strip() for k, x in LL.PREDEFINED.read(line).items()}
                rows.append(record("3", v["CCDFIC"], v["CODLPROM"], v["CODIGO"], v["QTDE"],
                                   v["PARTIC"]))
            elif kind == "04":
                v = {k: x.strip() for k, x in LL.CONDITION.read(line).items()}
                rows.append(record("4", v["CODIGO"], v["CODFORN"], v["PRAZO"], v["OBSER"],
                                   "", d8(v["VALIDA"]), v["LOTE"], d8(v["ENTREGA"])))
            elif kind == "05":
                v = {k: x.strip() for k, x in LL.QUOTATION_CLASS.read(line).items()}
                rows.append(record("5", v["CODIGO"], v["CODIDENT"], v["DESCRI"]))
        return ["039 " + agenda.code, RS.join(rows)]

    def c046(self, session, payload):
        rows = []
        for key in payload.split(RS):
            fields = key.split(NUL)
            if len(fields) < 2 or not fields[0].strip():
                continue
            try:
                code, unit = int(fields[0]), int(fields[1])
            except ValueError:
                continue
            p = self.product(code, unit)
            if p is not None:
                rows.append(record("5", "%07d" % p.code, "%03d" % p.unit, self.description(p),
                                   "%04d" % p.brand, "%.3f" % p.qtde, "%.2f" % p.ipi,
                                   "%.3f" % p.peso))
        return ["046 " + RS.join(rows)]

    # 046's fields are separated, not sized: a central may send a description longer than the
    # program's field (100). The form "long-text" sends 120 characters; --descr-length stretches
    # each description to that many.
    descr_length = 0

    def description(self, p):
        if self.c.forms.pick("description", p.code) == "long-text":
            return (p.descr + " " + "DESCRIÇÃO ESTENDIDA PELA CENTRAL " * 4).ljust(120)[:120]
        if self.descr_length and p.descr.strip():
            descr = p.descr.strip()
            text = descr
            while len(text) < self.descr_length:
                text += " / " + descr
            return text[:self.descr_length].rstrip().ljust(self.descr_length, ".")
        return p.descr

    def c065(self, session, payload):
        agenda = next((a for a in self.cat.agendas if a.code == payload.strip()), None)
        if agenda is None:
            return ["065 "]
        return ["065 " + _enter(notice_rtf(agenda).decode("ascii"))]

    # -- sending ----------------------------------------------------------

    def c042(self, session, payload):
        code = payload.strip()
        agenda = next((a for a in self.cat.agendas if a.code == code), None)
        if agenda is None:
            return ["042 PAUTA NÃO ENCONTRADA: %s" % code]
        closed = (os.path.exists(self.ex.path("PORTEIRA.TMP"))
                  or os.path.exists(self.ex.path(code + ".POR"))
                  or agenda.end < self.today())
        return ["042 FECHADO" if closed else "042 LIBERADO"]

    def c049(self, session, payload):
        name, tab, content = payload.partition(TAB)
        if not tab:
            raise Refused(501, "Parâmetros inválidos no comando 049.")
        if "refuse-order" in self.c.faults.active():
            return ["049 NÃO FOI POSSÍVEL RECEBER O ARQUIVO NO SERVIDOR DA REDE"]
        data = content.replace(NUL + "\r\x05", "\r\n").encode("cp1252")
        try:
            if os.path.basename(name) != name:
                raise OrderError("file name %r has a folder" % name)
            store, _ = parse_name(name)
            if store not in session.stores:
                raise OrderError("store %s is not logged in" % store)
            parse_order(data)
        except (OrderError, ValueError) as err:
            log.warning("049 %s refused: %s", name, err)
            return ["049 ARQUIVO RECUSADO: %s" % err]
        path = self.ex.path("PEDIDOS", name)
        with open(path + ".tmp", "wb") as out:
            out.write(data)
        os.replace(path + ".tmp", path)
        self.pending[name] = path
        return ["049 OK"]

    def c050(self, session, payload):
        errors = []
        imported = 0
        for name, path in list(self.pending.items()):
            if name[:6] not in session.stores:
                continue
            del self.pending[name]
            if not self.c.answers.receive(path):
                reason = next((r for f, r in reversed(self.c.answers.rejected) if f == name), "")
                errors.append("ARQUIVO %s RECUSADO: %s" % (name, reason))
            else:
                imported += sum(1 for o in self.c.answers.orders if o.name == name
                                for _ in o.requests)
        # The first text tells what was imported (form "import-report"), the second what
        # was refused; an empty text is not shown.
        report = ""
        if self.c.forms.pick("import") == "import-report":
            report = "Importação concluída: %d solicitação(ões)" % imported
        return ["050 " + report + NUL + RS.join(errors)]

    def c051(self, session, payload):
        ccdtiv = self.c.answers.central_code(session.stores, payload)
        return ["051 " + ("%06d" % ccdtiv if ccdtiv is not None else "")]

    def c061(self, session, payload):
        store = payload.strip()
        if self.cat.store(store) is None:
            values = (0.0, 0.0, 0.0)
        else:
            values = self.limits.get(store, (self.limit, 1234.56, 0.0))
        return ["061 " + record(*(money(v) for v in values))]

    # -- finance ----------------------------------------------------------

    def c045(self, session, payload):
        store, highest, since = self._fields(payload, 3, "045")[:3]
        store = self._store_arg(session, store)
        since = parse_date(since)
        highest = int(highest) if highest.strip().isdigit() else 0
        cancel = "cancel-invoices" in self.c.faults.active()
        items_only = "invoice-items-only" in self.c.faults.active()
        records = list(statement_records(self.statement_lines(store)))
        items = {}
        for kind, v in records:
            if kind == "04":
                items.setdefault(v["CCDNF"], []).append(v)
        rows, documents = [], set()
        for kind, v in records:
            if kind == "06":
                date = parse_date(v["DATA"])
                if since is not None and date < since and int(v["CODIGO"]) <= highest:
                    continue
                documents.add(v["DOCUM"])
                if not items_only:
                    rows.append(self._invoice(v, cancel))
                rows.extend(self._invoice_item(i, v["CCDCFOP"]) for i in items.get(v["CODIGO"], []))
            elif kind in ("16", "17") and v["TAG"] == "NFS" and v["KEY"]:
                rows.append(record("6", v["KEY"]))
        for kind, v in records:
            if kind == "10" and v["CDOCUM"] in documents:
                rows.append(self._receivable(v, store, False))
        rows.extend(self._extra_invoices(store, cancel))
        return ["045", RS.join(rows)]

    def _invoice(self, v, cancel):
        key = documents.nfe_key(v["DATA"], self.cat.store(v["CCDFIC"]).cnpj, v["CODIGO"])
        return record("1", v["CODIGO"], v["CCDFIC"], v["DATA"], v["CCDCFOP"],
                      "" if cancel else v["DOCUM"], v["DTEMI"],
                      *(v[n] for n in LS.INVOICE_AMOUNTS), v["DATARET"], v["PESOBRUTO"],
                      date_text(self.today()) if cancel else "", key)

    def _invoice_item(self, v, cfop):
        code, unit = split_key(v["PRODUTO"])
        return record("2", v["CCDNF"], v["ITEMSEQ"], code, unit, v["QTDE"], v["PRECO"],
                      v["IPI"], v["ICMS"], v["REDUCAO"], v["SITUA"], v["Verba"], v["Recup"],
                      cfop)

    def _extra_invoices(self, store, cancel):
        """--invoice-records: more invoices of four items each, for size tests."""
        rows, n = [], 0
        products = [i.product for i in self.cat.current_agenda.items]
        while len(rows) < self.invoice_records:
            n += 1
            code = "%06d" % (700000 + n)
            lines = []
            total = 0.0
            for seq in range(1, 5):
                p = products[(n * 4 + seq) % len(products)]
                price = 1.0 + (n * 7 + seq) % 500
                total += price * p.unit
                lines.append(record("2", code, "%03d" % seq, "%07d" % p.code, "%03d" % p.unit,
                                    "%.3f" % p.unit, money(price), "0", "18.00", "0.00", "000",
                                    "0.00", "0.00", "5102"))
            day = date_text(self.today())
            amounts = [money(total), money(total * 0.18), "0.00", "0.00", money(total)]
            amounts += ["0.00"] * 5 + [money(total)]
            rows.append(record("1", code, store, day, "5102", "" if cancel else "NF %s" % code,
                               day, *amounts, "", "0.000", day if cancel else "", ""))
            rows.extend(lines)
        return rows[:self.invoice_records]

    def _receivable(self, v, store, delete):
        return record("3", v["DDTDOC"], v["NVALOR"], v["CSITPG"], v["CSITAP"], v["CDESCR"],
                      v["CDOCUM"], v["CCODIG"], v["CODMOV"], v["CCDDTB"], store,
                      "T" if delete else "F")

    def c047(self, session, payload):
        store, since = self._fields(payload, 2, "047")[:2]
        store = self._store_arg(session, store)
        since = parse_date(since)
        delete = "delete-payables" in self.c.faults.active()
        rows = []
        for kind, v in statement_records(self.statement_lines(store)):
            if kind == "10":
                if since is not None and parse_date(v["DDTDOC"]) < since:
                    continue
                rows.append(self._receivable(v, store, delete))
                bill = LS.BANK_BILL.read(v["LINHA"])
                if v["CCDAGRUP"] and bill["CNOSSO"].strip():
                    rows.append(record("7", v["CCDAGRUP"], bill["CNOSSO"].strip(), store,
                                       bill["VENCTO"].strip(), bill["NVALOR"].strip(),
                                       bill["CCDBCO"].strip(), v["CCODIG"], "1", "1"))
            elif kind == "15":
                if since is not None and parse_date(v["DDTMOV"]) < since:
                    continue
                rows.append(record("4", v["CCODIG"], v["CDCONTA"], v["CDMVTO"], v["DDTMOV"],
                                   v["NVALOR"], v["NACRES"], v["NDECRE"],
                                   "T" if delete else "F", store))
            elif kind in ("16", "17") and v["KEY"] and v["TAG"] == "AREC":
                rows.append(record("3", "", "", "", "", "", "", v["KEY"], "", "", store, "T"))
            elif kind in ("16", "17") and v["KEY"] and v["TAG"] == "BOLSA":
                rows.append(record("4", v["KEY"], "", "", "", "", "", "", "T", store))
        return ["047 " + RS.join(rows)]

    def c054(self, session, payload):
        store, bill = self._fields(payload, 2, "054")[:2]
        store = self._store_arg(session, store)
        for kind, v in statement_records(self.statement_lines(store)):
            b = LS.BANK_BILL.read(v.get("LINHA", "")) if kind == "10" else None
            if b and b["CNOSSO"].strip() and int(b["CNOSSO"]) == int(bill or "0"):
                lines = ["BOLETO BANCARIO", "Nosso numero: %s" % b["CNOSSO"],
                         "Vencimento: %s" % b["VENCTO"], "Valor: R$ %s" % b["NVALOR"].strip(),
                         "Documento: %s" % v["CDOCUM"]]
                return ["054 " + documents.line_text(documents.bill_pdf(lines))]
        return ["054 "]

    def c055(self, session, payload):
        code = payload.strip()
        for store in session.stores:
            records = list(statement_records(self.statement_lines(store)))
            for kind, v in records:
                if kind == "06" and code.isdigit() and v["CODIGO"] == code.zfill(6):
                    items = [i for k, i in records if k == "04" and i["CCDNF"] == v["CODIGO"]]
                    issuer = self.cat.store(store)
                    central = type(issuer)(code=self.cat.code, cnpj="12345678000195",
                                           razao="CENTRAL DE COMPRAS %s" % self.cat.code,
                                           fantasia="CENTRAL %s" % self.cat.code)
                    xml = documents.nfe_xml(v, items, central, self.cat.store(v["CCDFIC"]),
                                            self._product_of)
                    return ["055 " + documents.xml_line(xml)]
        return ["055 "]

    # -- requests ---------------------------------------------------------

    def c056(self, session, payload):
        store, start, end = self._fields(payload, 3, "056")[:3]
        store = self._store_arg(session, store)
        start, end = parse_date(start), parse_date(end)
        records = list(statement_records(self.statement_lines(store)))
        withdrawn = {v["KEY"] for k, v in records if k in ("16", "17") and v["TAG"] == "SOL"}
        rows = {}
        for kind, v in records:
            if kind != "01" or v["CCDTIV"] in withdrawn:
                continue
            date = parse_date(v["DATA"])
            if (start and date < start) or (end and date > end):
                continue
            rows[v["CCDTIV"]] = record("1", v["CODIGO"], store, v["TOTAL"], v["DATA"],
                                       v["ORIGEM"], v["CCDTIV"], v["NITEMS"], v["NITEMSA"],
                                       "2", v["SITUACAO"])
        return ["056 " + BEL.join(rows.values())]

    def _reference_forms(self):
        """The forms of an own item's reference in 057: one forced by a fault, else
        each in turn, item by item."""
        active = self.c.faults.active()
        forced = [f for f in REFERENCE_FORMS if "reference-" + f in active]
        return forced[:1] or list(REFERENCE_FORMS)

    def c057(self, session, payload):
        ccdtiv = payload.strip()
        rows = []
        for store in session.stores:
            records = list(statement_records(self.statement_lines(store)))
            head = next((v for k, v in records if k == "01" and v["CCDTIV"] == ccdtiv), None)
            if head is None:
                continue
            agenda = next((a for a in self.cat.agendas if a.code == head["CCDLIS"]), None)
            by_key = {i.product.key: i.code for i in agenda.items} if agenda else {}
            analysis = {}
            for kind, v in records:
                if kind == "03" and v["CCDSOL"] == ccdtiv and v["TIPO_REG"] == "AV":
                    analysis[v["CCDISOL"]] = v["CCDANA"]
            # Only a request that came from the installation has its item references;
            # one typed at the central has none.
            typed_here = not head["CODIGO"]
            forms = self._reference_forms()
            items = {}
            for kind, v in records:
                if kind == "02" and v["CCDTIV"] == ccdtiv:
                    reference = "" if typed_here else own_reference(
                        v["REFERENCIA"], v["CCDITIV"], forms[len(items) % len(forms)])
                    code, unit = split_key(v["PRODUTO"])
                    p = self.product(int(code), int(unit))
                    items[v["CCDITIV"]] = record(
                        "01", v["CCDITIV"], code, unit, p.descr if p else "", v["QTDEPED"],
                        v["STATUS"], "", v["PRECO"], "", v["PRAZO"],
                        analysis.get(v["CCDITIV"], ""), "", "",
                        reference,
                        by_key.get(v["PRODUTO"], ""), "", ccdtiv)
            rows.extend(items.values())
            events = set()
            for kind, v in records:
                if kind == "03" and v["CCDSOL"] == ccdtiv:
                    events.add(v["CODIGO"])
                    rows.append(record("03", v["TIPO_REG"], v["QTDE"], v["CODIGO"], v["CCDANA"],
                                       v["CCDNFE"], v["CCDNFS"], v["CCDSOL"], v["CCDISOL"],
                                       v["CCDFICT"], v["CDOCUM"], v["DTALTER"], v["HORALTER"]))
            for kind, v in records:
                if kind not in ("16", "17") or not v["KEY"]:
                    continue
                if v["TAG"] == "ITEMSOL" and v["KEY"][:6] == ccdtiv:
                    rows.append(record("02", ccdtiv, v["KEY"][6:]))
                elif v["TAG"] in ("IANA", "ITEMANA") and v["KEY"] in events:
                    rows.append(record("04", ccdtiv, "", v["KEY"]))
            break
        return ["057 " + BEL.join(rows)]

    # -- reserved products, campaigns, statistics -------------------------

    def c053(self, session, payload):
        store, flag = self._fields(payload, 2, "053")[:2]
        store = self._store_arg(session, store)
        rows = []
        for k, item in enumerate(self.cat.current_agenda.items[:6]):
            bonus = k % 3 == 2
            if flag.strip() == "3" and not bonus:
                continue
            p = item.product
            rows.append(record("%06d" % p.code, "%03d" % p.unit, p.descr, 2 + k,
                               money(0.0 if bonus else item.price),
                               date_text(self.today() - datetime.timedelta(days=k)),
                               "BONIFICAÇÃO" if bonus else "RESERVADO"))
        return ["053 " + RS.join(rows)]

    def c058(self, session, payload):
        quoted, flag = self._fields(payload, 2, "058")[:2]
        stores = [s.strip().strip("'") for s in quoted.split(",") if s.strip()]
        stores = [s for s in stores if s in session.stores]  # never another member's
        lines = ["058 " + self.campaigns.purchase_record(p)
                 for p in self.campaigns.purchases_of(stores)]
        if flag.strip().lower() == "sim":
            lines += ["058 " + record("02", code, name) for code, name in Campaigns.PARTNERS]
        return lines + ["058 FIM"]

    def c059(self, session, payload):
        fields = self._fields(payload, 6, "059")
        try:
            ident = int(fields[0].strip() or "0")
            value = round(float(fields[4]), 2)
            date = parse_date(fields[3])
        except (ValueError, Refused):
            return ["059 0"]
        store = fields[2].strip()
        if store not in session.stores or date is None or not self.campaigns.partner(fields[1]):
            return ["059 0"]
        if "refuse-purchase" in self.c.faults.active() and store == self.cat.stores[-1].code:
            return ["059 0"]
        return ["059 %d" % self.campaigns.save(ident, fields[1].strip(), store, date, value,
                                               fields[5], self.today())]

    def c060(self, session, payload):
        try:
            ident = int(payload.strip())
        except ValueError:
            ident = -1
        if self.campaigns.delete(ident, session.stores):
            return ["060 OK"]
        return ["060 REGISTRO %s NÃO ENCONTRADO" % payload.strip()]

    def c999(self, session, payload):
        if payload.strip() != "ESTATISTICA":
            raise Refused(501, "Parâmetros inválidos no comando 999.")
        s = self.c.server_stats()
        texts = ["TIVRA-Server simulado da central %s" % self.cat.code,
                 "Em execução desde %s" % s["started"], "",
                 "Conexões atendidas: %d" % s["sessions"],
                 "Comandos recebidos: %d" % s["commands"]]
        return ["999 " + NUL.join(texts)]


def _parse_time(raw):
    raw = raw.strip()
    for form in ("%H:%M:%S", "%H:%M"):
        try:
            return datetime.datetime.strptime(raw, form).time()
        except ValueError:
            pass
    return datetime.time(0, 0)


def _enter(rtf):
    """A notice as sent: its line breaks as "</enter\\>"."""
    return rtf.rstrip("\r\n").replace("\r\n", ENTER)


class Proposals:
    """Four supplier proposals (two open, one closed, one cancelled), three
    items each, and the stores' orders of those items: one fixed order of
    a store of another member (000990) per item of proposal 1 and one of the
    first store on proposal 3, plus what 036 saves."""

    TYPES = (("000001", "COTAÇÃO NORMAL", 1), ("000002", "COTAÇÃO RELÂMPAGO", 2))
    OTHER_STORE = ("000990", "MERCADO DE OUTRO ASSOCIADO")

    def __init__(self, cat):
        self.cat = cat
        t = cat.today
        self.items = [
            dict(id=1, supplier="DISTRIBUIDORA ESTRELA D’OURO LTDA",
                 until=t + datetime.timedelta(days=7),
                 created=t - datetime.timedelta(days=2), status=1, delivery=1, freight="CIF",
                 type="000001", note="PEDIDO MÍNIMO: 10 CAIXAS\r\nENTREGA EM 5 DIAS",
                 hours="1800", stage=0),
            dict(id=2, supplier="INDÚSTRIA SÃO BENTO S/A", until=t + datetime.timedelta(days=3),
                 created=t - datetime.timedelta(days=1), status=1, delivery=2, freight="FOB",
                 type="000002", note="OFERTA RELÂMPAGO", hours="", stage=1),
            dict(id=3, supplier="ATACADO PAÇOQUITA LTDA", until=t - datetime.timedelta(days=5),
                 created=t - datetime.timedelta(days=20), status=2, delivery=1, freight="CIF",
                 type="000001", note="", hours="1200", stage=0),
            dict(id=4, supplier="LATICÍNIOS DO SUL LTDA", until=t - datetime.timedelta(days=8),
                 created=t - datetime.timedelta(days=15), status=3, delivery=2, freight="CIF",
                 type="000001", note="PROPOSTA CANCELADA PELO FORNECEDOR", hours="", stage=0),
        ]
        self.orders = {}        # (item id, store) -> order
        first = cat.stores[0].code
        for k in range(3):
            self.orders[(100 + k + 1, self.OTHER_STORE[0])] = dict(
                item=100 + k + 1, store=self.OTHER_STORE[0], qty=5 + k, note="", line=9000 + k,
                origin=3, original=6 + k, date=t - datetime.timedelta(days=1))
        self.orders[(301, first)] = dict(item=301, store=first, qty=12, note="PEDIDO FIXO",
                                         line=9100, origin=1, original=0,
                                         date=t - datetime.timedelta(days=10))
        # As real centrals keep them: a line a store saved as 0, whose origin the central
        # left empty, and a note of two lines.
        self.orders[(302, first)] = dict(item=302, store=first, qty=0, note="", line=9101,
                                         origin="", original=0,
                                         date=t - datetime.timedelta(days=10))
        self.orders[(401, first)] = dict(item=401, store=first, qty=3,
                                         note="CONFERIR\r\nVALIDADE", line=9102, origin=3,
                                         original=3, date=t - datetime.timedelta(days=9))
        self._next_line = 9200

    def types(self):
        return [record("2", c, n, k) for c, n, k in self.TYPES]

    def proposal(self, ident):
        return next((p for p in self.items if p["id"] == ident), None)

    def all_items(self):
        products = list(self.cat.products())
        out = []
        for p in self.items:
            for k in range(1, 4):
                product = products[(p["id"] * 3 + k) % len(products)]
                price = round(2.5 * product.unit + p["id"] + k / 10, 2)
                out.append(dict(id=p["id"] * 100 + k, proposal=p["id"], product=product,
                                price=price, min_qty=10, min_value=100.0, term=28,
                                note="CAIXA FECHADA" if k == 1 else "",
                                leaflet=round(price * 1.2, 2)))
        return out

    def item(self, ident):
        return next((i for i in self.all_items() if i["id"] == ident), None)

    def ordered(self, item, stores):
        return sum(o["qty"] for (i, s), o in self.orders.items() if i == item and s in stores)

    def record(self, p, stores):
        value = sum(i["price"] * self.ordered(i["id"], stores)
                    for i in self.all_items() if i["proposal"] == p["id"])
        return record("1", p["id"], p["supplier"], date_text(p["until"]), date_text(p["created"]),
                      "09:30:00", p["delivery"], p["status"], p["freight"], p["type"],
                      p["note"], money(value), "", p["hours"], p["stage"])

    def item_record(self, i, stores):
        p = i["product"]
        ordered = self.ordered(i["id"], stores)
        return record("1", "%06d" % p.code, "%03d" % p.unit, p.descr, "CX %d" % p.unit,
                      "REF-%05d" % p.code, i["min_qty"], money(i["min_value"]), i["term"],
                      ordered, money(i["price"]), i["note"], i["id"], ordered, i["proposal"],
                      p.unit, "%04d" % p.brand, money(i["leaflet"]))

    def order_records(self, item):
        rows = []
        for (i, store), o in sorted(self.orders.items()):
            if i != item:
                continue
            known = self.cat.store(store)
            name = known.fantasia if known else self.OTHER_STORE[1]
            rows.append(record("1", store, name, o["qty"], o["line"], o["note"], o["origin"],
                               o["original"]))
        return rows

    def save_order(self, item, store, qty, note, line, today):
        earlier = self.orders.get((item, store))
        if not line and earlier:
            line = earlier["line"]
        elif not line:
            line = self._next_line
            self._next_line += 1
        self.orders[(item, store)] = dict(item=item, store=store, qty=qty, note=note, line=line,
                                          origin=earlier["origin"] if earlier else 1,
                                          original=earlier["original"] if earlier else 0,
                                          date=today)

    def orders_of(self, store):
        return [o for (i, s), o in sorted(self.orders.items()) if s == store]

    def requested_record(self, o):
        i = self.item(o["item"])
        p = self.proposal(i["proposal"])
        done = p["status"] != 1
        fields = [o["qty"], date_text(o["date"]), o["origin"], o["note"],
                  money(i["price"]), i["term"], i["note"], date_text(p["created"]),
                  date_text(p["until"]), p["note"], p["type"], p["freight"],
                  date_text(p["until"]) if done else "", "18:00:00" if done else "",
                  p["status"], p["supplier"], i["product"].descr,
                  "%04d" % i["product"].brand, p["id"], p["delivery"]]
        # The deadline hour is sent only when the proposal has one.
        if p["hours"]:
            fields.append(p["hours"])
        return record("1", *fields)

    def notice(self):
        body = [r"{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Arial;}}",
                r"\f0\fs20{\b PROPOSTAS DA REDE}\par",
                rtf_text("Propostas abertas: %d." % sum(p["status"] == 1 for p in self.items))
                + r"\par",
                rtf_text("Atenção: pedidos só até o horário de cada proposta.") + r"\par", "}"]
        return "\r\n".join(body) + "\r\n"


class Campaigns:
    """Partners of the campaigns (the suppliers of the agenda's conditions)
    and one purchase per store; 059 adds or edits, 060 deletes."""

    PARTNERS = (("000101", "INDÚSTRIA ESTRELA D’OURO S/A"), ("000102", "SÃO BENTO ALIMENTOS"),
                ("000103", "PAÇOQUITA DOCES LTDA"))

    def __init__(self, cat):
        self.cat = cat
        day = cat.today - datetime.timedelta(days=5)
        self.purchases = {}
        for k, s in enumerate(cat.stores, 1):
            self.purchases[k] = dict(id=k, date=day, value=1500.0 + k, note="COMPRA DE CAMPANHA",
                                     partner=self.PARTNERS[0][0], store=s.code, created=day,
                                     origin=1)

    def partner(self, code):
        return next((n for c, n in self.PARTNERS if c == code.strip()), None)

    def purchases_of(self, stores):
        return [p for _, p in sorted(self.purchases.items()) if p["store"] in stores]

    def purchase_record(self, p):
        return record("01", date_text(p["date"]), money(p["value"]), p["note"], p["partner"],
                      self.partner(p["partner"]), p["store"], date_text(p["created"]),
                      p["origin"], p["id"])

    def save(self, ident, partner, store, date, value, note, today):
        if ident and ident not in self.purchases:
            return 0
        ident = ident or max(self.purchases, default=0) + 1
        self.purchases[ident] = dict(id=ident, date=date, value=value, note=note, partner=partner,
                                     store=store, created=today, origin=3)
        return ident

    def delete(self, ident, stores):
        p = self.purchases.get(ident)
        if p is None or p["store"] not in stores:
            return False
        del self.purchases[ident]
        return True
