"""What the central's stock server answers: the warehouse stock that the
members consult and reserve from, on a connection of its own.

Requests are one line "ccc payload" (or "QUIT"); replies are lines of
Windows-1252 text.  A single-line reply (004, 002, 027) is one line; a
multi-line reply (001, 025, 026) is a heading line, the data lines and a
last line holding "/.END./", or one line holding "/.ERROR./".  The client
trims every line it receives, so the fixed-width columns of 001 count from
the first character of the product code (never a blank).

The store logs in with 004: store code (6 digits) "," md5hex(store +
password trimmed and upper-cased + salt).  The salt is the server's
setting (`stock_salt`); each store's password is `stock_password`.
"""

import datetime
import hashlib
import re

from .forms import padded, reservation_code

NUL = "\x00"
END = "/.END./"
ERROR = "/.ERROR./"
# Every store's password, as the network hands it out.
DEFAULT_PASSWORD = "estoque"
# The salt the test installations share with this server.
DEFAULT_SALT = "TIVRA-EST-26"
# A brand no product list publishes: the program leaves it out of its brand filter.
UNKNOWN_BRAND = 99
ROWS = 12
log_name = "central.stock"


def md5(value):
    return hashlib.md5(value.encode("cp1252")).hexdigest()


def date_text(value):
    return value.strftime("%d/%m/%Y") if value else ""


# Login tries one connection has; after them every 004 is refused.
LOGIN_TRIES = 3
# Widths of the fields of a 002 request: store, product code, unit, quantity (right-aligned).
RESERVE_WIDTHS = (6, 7, 3, 10)
# Widest reservation code, the argument of 027 (the program sends it trimmed).
RESERVATION_WIDTH = 7
# What 004 carries: the store's six digits, a comma, the digest in lower-case hex.
LOGIN_PAYLOAD = re.compile(r"(\d{6}),([0-9a-f]{32})")
# A 002 quantity: digits right-aligned in its ten columns.
RIGHT_ALIGNED = re.compile(r" *\d+")
# The row whose line runs past the last column the program reads (legal: it reads no further).
LONG_ROW = 8
# The row after which the 001 list carries an empty line (legal: the program skips it).
BLANK_AFTER = 5


class StockSession:
    """One connection's login."""

    def __init__(self, number):
        self.number = number
        self.store = None
        self.tries = 0


class Stock:
    """Twelve stock rows (of the catalogue's first products), their due
    dates and reservations.  Row k: available 50 + 10k less what is
    reserved; every fourth row (k % 4 == 3) is a line of exactly 346
    columns (no units per package), k % 4 == 2 sends zero units per
    package, k % 5 == 4 is a bonus item, row 5 has a brand no product list
    knows.  Each store holds, on rows 0 and 1, one reservation made through
    the program (origin 3, 4 units) and one made at the network (origin 1,
    2 units); row 0 also sends a line of eight fields and one of quantity 0,
    as real servers do."""

    def __init__(self, central, salt=DEFAULT_SALT, password=DEFAULT_PASSWORD):
        self.c = central
        self.cat = central.catalogue
        self.salt = salt
        self.password = password
        self.rows = []
        products = list(self.cat.products())[:ROWS]
        for k, p in enumerate(products):
            self.rows.append(dict(
                code="%07d" % p.code, unit="%03d" % p.unit, descr=p.descr,
                brand=UNKNOWN_BRAND if k == 5 else p.brand, qtde=50 + 10 * k,
                reserved=3 * (k % 3), price=round(3.5 + 1.25 * k, 2),
                unidade=("CX", "FD", "UN", "PCT")[k % 4], valid=self.cat.today
                + datetime.timedelta(days=30 + k) if k % 2 == 0 else None,
                due=float(5 * k) if k % 2 == 0 else 0.0,
                message="VALIDADE CURTA: CONSULTE A REDE" if k == 0 else "",
                kind=2 if k % 5 == 4 else 1, verba=round(0.35 * k, 2),
                per_pack=0 if k % 4 == 2 else 6 * p.unit, narrow=k % 4 == 3))
        self.reservations = {}
        self._next = 1
        self.refused_once = False  # "refuse-login-once": the first 004 refused, the next accepted
        for store in self.cat.stores:
            for k in range(min(2, len(self.rows))):
                self._reserve(store.code, self.rows[k], 4, 3, self.cat.today - datetime.timedelta(days=k))
                self._reserve(store.code, self.rows[k], 2, 1, self.cat.today - datetime.timedelta(days=3))

    def _reserve(self, store, row, qty, origin, day):
        code = reservation_code(self._next, self.c.forms.pick("reservation", self._next))
        self._next += 1
        self.reservations[code] = dict(code=code, store=store, row=row, qty=qty, origin=origin,
                                       date=day)
        row["reserved"] += qty
        return code

    def row(self, code, unit):
        return next((r for r in self.rows if r["code"] == code and r["unit"] == unit), None)

    # -- lines --------------------------------------------------------------

    def product_line(self, r):
        line = (r["code"] + r["unit"] + "%10d" % r["qtde"] + "%19.2f" % r["price"]
                + "%10d" % r["reserved"] + r["descr"][:100].ljust(100) + "%04d" % r["brand"]
                + " " * 46 + r["unidade"].ljust(4) + date_text(r["valid"]).ljust(10)
                + "%12.2f" % r["due"] + r["message"][:100].ljust(100) + str(r["kind"])
                + "%19.2f" % r["verba"] + "S")
        if not r["narrow"]:
            line += "%19d" % r["per_pack"]
            if r is self.rows[min(LONG_ROW, len(self.rows) - 1)]:
                line += "  OBSERVACAO ALEM DA ULTIMA COLUNA LIDA"
        return line

    def reservation_line(self, res):
        """Keys as the cache keeps them (7 and 3 characters), numbers right-aligned in
        their widths, the description blank-padded."""
        r = res["row"]
        return NUL.join((r["code"].ljust(7), r["unit"].ljust(3), r["descr"][:100].ljust(100),
                         "%10d" % res["qty"], "%19.2f" % r["price"], date_text(res["date"]), "",
                         str(res["origin"]), res["code"]))

    # -- commands -------------------------------------------------------------

    def answer(self, session, code, payload, faults, separator=None):
        """The reply lines to one request (`separator`: what came between the code and
        the payload, "" when nothing followed the code; None: not checked)."""
        if code == "001" and (separator or payload):
            return ["001 NÃO LEVA PARÂMETROS" + ERROR]
        if code not in ("001", "004") and separator is not None and separator != " ":
            return ["%s SEM PARÂMETROS" % code + (ERROR if code in ("025", "026") else "/.")]
        if code == "004":
            refused = "refuse-login" in faults
            if "refuse-login-once" in faults and not self.refused_once:
                self.refused_once = refused = True
            return [self.login(session, payload, refused)]
        if code not in ("001", "002", "025", "026", "027"):
            return ["COMANDO DESCONHECIDO: %s" % code + ERROR]
        if session.store is None:
            return ["ACESSO NEGADO: FAÇA O LOGIN" + (ERROR if code in ("001", "025", "026") else "/.")]
        return getattr(self, "c" + code)(session, payload, faults)

    def login(self, session, payload, refused):
        # Blanks around the payload are the line's, not the fields'.
        payload = payload.strip()
        match = LOGIN_PAYLOAD.fullmatch(payload)
        store, _, digest = payload.partition(",")
        session.store = None
        if session.tries >= LOGIN_TRIES:
            self.c.record_command(session, "004", {"server": "estoque", "store": store,
                                                   "accepted": False})
            return "NÚMERO DE TENTATIVAS EXCEDIDO NESTA CONEXÃO/."
        if match is None:
            # Read as the layout has it: six digits, a comma and the digest, nothing around.
            session.tries += 1
            self.c.record_command(session, "004", {"server": "estoque", "store": store,
                                                   "accepted": False})
            return "PARÂMETROS INVÁLIDOS NO LOGIN/."
        session.tries += 1
        known = self.cat.store(store) is not None
        good = known and digest == md5(store + self.password.strip().upper() + self.salt)
        self.c.record_command(session, "004", {"server": "estoque", "store": store,
                                               "accepted": bool(good and not refused)})
        if not known:
            return "LOJA %s NÃO CADASTRADA NA REDE/." % store
        if refused or not good:
            return "SENHA INVÁLIDA PARA A LOJA %s/." % store
        session.store = store
        session.tries = 0
        return "004 SENHA OK"

    def c001(self, session, payload, faults):
        head = "001 SALDO DE ESTOQUE DA REDE %s EM %s" % (self.cat.code, date_text(self.cat.today))
        rows = [] if "stock-empty" in faults else [
            padded(self.product_line(r), self.c.forms.pick("stock-row", k), k)
            for k, r in enumerate(self.rows)]
        if len(rows) > BLANK_AFTER:
            rows.insert(BLANK_AFTER + 1, "")
        return [head] + rows + [END]

    def c002(self, session, payload, faults):
        fields = payload.split(",")
        # Read by width, as a central does: a field of another width is refused, never trimmed;
        # the quantity only right-aligned.
        if len(fields) != 4 or tuple(len(f) for f in fields) != RESERVE_WIDTHS \
                or not RIGHT_ALIGNED.fullmatch(fields[3]):
            return ["PARÂMETROS INVÁLIDOS NA RESERVA/."]
        store, code, unit, qty = fields
        if store != session.store:
            return ["A LOJA %s NÃO É A LOJA DESTA CONEXÃO/." % store.strip()]
        r = self.row(code, unit)
        if r is None:
            return ["PRODUTO %s-%s NÃO ESTÁ NO ESTOQUE/." % (code.strip(), unit.strip())]
        try:
            qty = int(qty.strip())
        except ValueError:
            return ["QUANTIDADE INVÁLIDA/."]
        available = r["qtde"] - r["reserved"]
        if qty <= 0 or qty > available:
            return ["SALDO INSUFICIENTE: DISPONÍVEL %d/." % available]
        self._reserve(session.store, r, qty, 3, datetime.date.today())
        return ["RESERVAOK"]

    def product_of(self, code, payload):
        """(code, unit) of a 025/026 payload: the code in 7 and the unit in 3 characters,
        as stored; None for any other width."""
        fields = payload.split(",")
        if len(fields) != 2 or (len(fields[0]), len(fields[1])) != (7, 3):
            return None
        return fields

    def c025(self, session, payload, faults):
        fields = self.product_of("025", payload)
        if fields is None:
            return ["PARÂMETROS INVÁLIDOS NA CONSULTA" + ERROR]
        code, unit = fields
        r = self.row(code, unit)
        lines = ["025 VENCIMENTOS DO PRODUTO %s" % code.strip()]
        if r is not None:
            for days in (28, 35, 42):
                lines.append("%s  PARCELA" % date_text(self.cat.today + datetime.timedelta(days=days)))
            lines.append("A COMBINAR")
        return lines + [END]

    def c026(self, session, payload, faults):
        fields = self.product_of("026", payload)
        if fields is None:
            return ["PARÂMETROS INVÁLIDOS NA CONSULTA" + ERROR]
        code, unit = fields
        r = self.row(code, unit)
        lines = ["026 RESERVAS DA LOJA %s" % session.store]
        if r is not None:
            mine = [res for res in self.reservations.values()
                    if res["store"] == session.store and res["row"] is r]
            lines += [self.reservation_line(res) for res in mine]
            if r is self.rows[0]:
                whole = self.reservation_line(dict(code="R999998", row=r, qty=0, origin=3,
                                                   date=self.cat.today))
                cut = NUL.join(self.reservation_line(dict(code="R999999", row=r, qty=7, origin=3,
                                                          date=self.cat.today)).split(NUL)[:8])
                lines += [whole, cut]
        return lines + [END]

    def c027(self, session, payload, faults):
        code = payload
        if not re.fullmatch(r"\S{1,%d}" % RESERVATION_WIDTH, code):
            return ["CÓDIGO DE RESERVA INVÁLIDO: %r" % code]
        res = self.reservations.get(code)
        if res is None or res["store"] != session.store:
            return ["RESERVA %s NÃO ENCONTRADA" % code]
        if res["origin"] != 3:
            return ["RESERVA %s FEITA NA REDE: SÓ PODE SER CANCELADA LÁ" % code]
        del self.reservations[code]
        res["row"]["reserved"] -= res["qty"]
        return ["027 RESERVA %s CANCELADA" % code]
