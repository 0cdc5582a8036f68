"""The central's answer to an uploaded order file.

An order file that arrives as PEDIDOS/<store6><request10>.PED is read by
the order layout.  A file that breaks the layout, names an unknown store or
an item of no agenda is logged and rejected: nothing is written.  Otherwise
each of its requests gets a central request code (CCDTIV; a request the
store sends again keeps its code and replaces its earlier answer) and its
items the sequences 001, 002, ... and the store's second statement (BD/<store>_2.ZIP)
is rewritten with the fixture lines followed by every answer so far, at
the answer's stage:

  imported  01 request (NITEMSA 0, SITUACAO 0, ORIGEM 0, CODIGO = the
            request code of the file, TOTAL = the file's total), one 02 per
            item with status 1 and the item's 7-digit order sequence echoed
            in columns 55-61
  analysed  as imported, NITEMSA = item count, 02 status 2, one "AV " event
            per item
  invoiced  as analysed, and per item a "VE " event (status 8) pointing at
            the request's invoice -- except the last item of a request with
            more than one item, which gets "CV " (cancelled, status 5) and
            is not invoiced; the 02 status is the final one.  Then the
            invoice 06 with one 04 per invoiced item and a receivable 10
            with a bank bill for the invoice total.

Every change is also summed up in <root>/answers.json (see `publish`).

The rewritten zip's modification time is at least one minute after the
previous one, so a client comparing listed times to the minute sees it as
newer.
"""

import datetime
import json
import logging
import os
import threading
import time
from dataclasses import dataclass, field

from . import layouts_statement as LS
from .layouts_order import OrderError, parse_name, parse_order
from .statements import StatementWriter
from .forms import line_bytes
from .textfiles import write_zip

STAGES = ("imported", "analysed", "invoiced")
RECORDS = {"01": LS.REQUEST, "02": LS.REQUEST_ITEM, "03": LS.EVENT,
           "04": LS.INVOICE_ITEM, "06": LS.INVOICE, "10": LS.RECEIVABLE}
log = logging.getLogger("central.answers")


@dataclass
class AnsweredRequest:
    order: object                 # OrderRequest
    ccdtiv: int
    agenda_items: list            # AgendaItem per order item
    event_codes: list             # (AV code, VE/CV code) per item
    invoice: int
    receivable: int
    bill: int


@dataclass
class AnsweredOrder:
    store: str
    name: str
    when: datetime.datetime
    requests: list = field(default_factory=list)
    stage: int = len(STAGES) - 1


class Answers:
    def __init__(self, exchange, stage="invoiced", clock=datetime.datetime.now):
        self.ex = exchange
        self.stage = STAGES.index(stage)
        self.clock = clock
        self.orders = []
        self.rejected = []        # (file name, reason)
        self.arrivals = []        # every order file taken, in order, sent again or not
        self._lock = threading.Lock()

    def receive(self, path):
        """Answer the order file at `path`; False when it was rejected."""
        name = os.path.basename(path)
        with self._lock:
            self.arrivals.append(name)
            try:
                store, _ = parse_name(name)
                with open(path, "rb") as f:
                    requests = parse_order(f.read())
                order = self._answer(store, name, requests)
                self.lines(order)  # a value that fits no statement column rejects the file
            except (OrderError, OSError, ValueError) as err:
                log.warning("order %s rejected: %s", name, err)
                self.rejected.append((name, str(err)))
                self.publish()
                return False
            self._forget_earlier(order)
            self.orders.append(order)
            self._rewrite(store)
            self.publish()
        log.info("order %s answered (%d requests, %s)", name, len(order.requests),
                 STAGES[order.stage])
        return True

    def _forget_earlier(self, order):
        """A request sent again replaces its earlier answer (it keeps its
        central code, see _answer)."""
        again = {a.order.code for a in order.requests}
        for earlier in self.orders:
            if earlier.store == order.store:
                earlier.requests = [a for a in earlier.requests if a.order.code not in again]
        self.orders = [o for o in self.orders if o.requests]

    def advance(self, stage=None):
        """Move every answered order to `stage` (default: the next one)."""
        with self._lock:
            for order in self.orders:
                order.stage = (STAGES.index(stage) if stage
                               else min(order.stage + 1, len(STAGES) - 1))
            for store in {o.store for o in self.orders}:
                self._rewrite(store)
            self.publish()

    def publish(self):
        """<root>/answers.json: every answer as the statement records sent
        (fields by name, trimmed) and every rejected file with its reason,
        for tests that run the central as a separate process."""
        summary = {
            "orders": [{
                "file": o.name, "store": o.store, "stage": STAGES[o.stage],
                "requests": [{"code": a.order.code, "ccdtiv": "%06d" % a.ccdtiv}
                             for a in o.requests],
                "records": [_fields(line) for line in self.lines(o)],
            } for o in self.orders],
            "rejected": [{"file": f, "reason": r} for f, r in self.rejected],
            "arrivals": list(self.arrivals),
        }
        path = os.path.join(self.ex.root, "answers.json")
        with open(path + ".tmp", "w", encoding="utf-8") as out:
            json.dump(summary, out, ensure_ascii=False, indent=1)
        os.replace(path + ".tmp", path)

    def _answer(self, store, name, requests):
        known = self.ex.cat.store(store)
        if known is None:
            raise OrderError("store %s is not a member of this central" % store)
        codes = self.ex.codes
        order = AnsweredOrder(store=store, name=name, when=self.clock(), stage=self.stage)
        for r in requests:
            if r.cnpj != known.cnpj:
                log.warning("order %s: CNPJ %s differs from the store's %s",
                            name, r.cnpj, known.cnpj)
            found = [self.ex.cat.item_by_code(i.code) for i in r.items]
            missing = [i.code for i, a in zip(r.items, found) if a is None]
            if missing:
                raise OrderError("request %s: items of no agenda: %s"
                                 % (r.code, ", ".join(missing)))
            earlier = self._earlier(store, r.code)
            order.requests.append(AnsweredRequest(
                order=r, ccdtiv=earlier.ccdtiv if earlier else codes.take("request"),
                agenda_items=found,
                event_codes=[(codes.take("event"), codes.take("event")) for _ in found],
                invoice=codes.take("invoice"), receivable=codes.take("receivable"),
                bill=codes.take("bill")))
        return order

    def _earlier(self, store, code):
        for o in self.orders:
            for a in o.requests:
                if o.store == store and a.order.code == code:
                    return a
        return None

    def lines(self, order):
        w = StatementWriter(order.store, self.ex.codes, order.when.date(), forms=self.ex.forms,
                            time=order.when.strftime("%H:%M:%S"))
        for a in order.requests:
            _request_lines(w, a, order.stage)
        return w.lines

    def store_lines(self, store):
        """The statement lines of every answer to `store`, at their stages."""
        with self._lock:
            return [line for o in self.orders if o.store == store for line in self.lines(o)]

    def central_code(self, stores, code):
        """CCDTIV of the request `code` of one of `stores`, or None."""
        with self._lock:
            for o in self.orders:
                for a in o.requests:
                    if o.store in stores and a.order.code == code.strip():
                        return a.ccdtiv
        return None

    def _rewrite(self, store):
        lines = list(self.ex.recent.get(store, []))
        for order in self.orders:
            if order.store == store:
                lines.extend(self.lines(order))
        base = store + "_2"
        path = self.ex.path("BD", base + ".ZIP")
        before = os.path.getmtime(path) if os.path.exists(path) else 0
        write_zip(path, base + ".TXT", line_bytes(lines, self.ex.forms.eol(base)), self.clock())
        stamp = max(time.time(), before + 60)
        os.utime(path, (stamp, stamp))


def _reference(forms, sequence, central_item):
    """An own item's reference: the order's 7-digit item sequence, or (form "ref-central")
    its last three digits then the central's item number in four."""
    if forms.pick("reference", central_item) == "ref-central":
        return "%03d%04d" % (sequence % 1000, central_item)
    return "%07d" % sequence


def _fields(line):
    layout = RECORDS[line[:2]]
    values = {name: text.strip() for name, text in layout.read(line).items()}
    values["type"] = line[:2]
    return values


def _request_lines(w, a, stage):
    r = a.order
    n = len(r.items)
    cancelled = n - 1 if n > 1 else -1
    w.request(a.ccdtiv, r.date, r.agenda, 0, r.code, n, 0 if stage == 0 else n, r.total)
    for k, (item, agenda_item) in enumerate(zip(r.items, a.agenda_items)):
        status = (1, 2, 5 if k == cancelled else 8)[stage]
        w.item(a.ccdtiv, k + 1, agenda_item.product.key, item.quantity, item.price,
               agenda_item.days, status, _reference(w.forms, item.sequence, k + 1))
    if stage == 0:
        return
    for k, item in enumerate(r.items):
        w.event("AV", item.quantity, a.ccdtiv, k + 1, code=a.event_codes[k][0])
    if stage == 1:
        return
    invoiced = []
    for k, (item, agenda_item) in enumerate(zip(r.items, a.agenda_items)):
        if k == cancelled:
            w.event("CV", item.quantity, a.ccdtiv, k + 1, code=a.event_codes[k][1])
        else:
            w.event("VE", item.quantity, a.ccdtiv, k + 1, code=a.event_codes[k][1],
                    invoice=a.invoice, document="NF %06d" % a.invoice)
            invoiced.append((agenda_item.product.key, item.quantity, item.price))
    _, total = w.invoice(invoiced, code=a.invoice)
    w.receivable(total, "NF %06d" % a.invoice, code=a.receivable, bill=a.bill,
                 invoice=a.invoice)
