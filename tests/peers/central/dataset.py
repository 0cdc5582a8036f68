"""The central's own data, derived only from (seed, sizes, today) so that
every run with the same arguments writes the same bytes.

Stores:   code "%06d" % (101 + i), a valid numeric CNPJ "11222333" +
          "%04d" % (i + 1) + check digits, upper-case names.
Products: codes 1..N, one unit each (1, 6, 12 or 24), EAN-13 SKU, brand
          codes 0001..0020.
Agendas:  number 1 (old, ended 31 days ago, 5 items) and number 2 (current,
          created yesterday 08:00, ends in 30 days at 18:00); agenda code =
          the number zero-filled to 10 digits; item codes = number * 1000000 +
          item index (1-based), zero-filled to 10 digits.
"""

import datetime
from dataclasses import dataclass, field

MASK = (1 << 64) - 1

BRAND_NAMES = ("ESTRELA D’OURO", "SÃO BENTO", "PAÇOQUITA", "BOA SAFRA",
               "MAÇARANDUBA", "LÁCTEOS DO SUL", "CAFÉ SERRANO", "GRÃO FINO",
               "LIMPEZA TOTAL", "ÁGUA PURA", "DOCE LAR", "CAMPO BELO",
               "FRIGOVALE", "PANIFICADORA ÚNICA", "ÓLEO NOBRE", "MASSAS ITÁLIA",
               "BEBIDAS ŒNOS", "HIGIENE & CIA", "PET FELIZ", "VERDE VIDA")

PRODUCT_NAMES = ("AÇÚCAR CRISTAL 5KG", "FEIJÃO CARIOCA 1KG", "CAFÉ TORRADO 500G",
                 "SABÃO EM PÓ 1KG", "ÓLEO DE SOJA 900ML", "ARROZ TIPO 1 5KG",
                 "MACARRÃO ESPAGUETE 500G", "BISCOITO MAISENA 400G",
                 "DETERGENTE LÍQUIDO 500ML", "ÁGUA MINERAL 1,5L",
                 "REFRIGERANTE GUARANÁ 2L", "LEITE LONGA VIDA 1L",
                 "MARGARINA 500G", "IOGURTE MORANGO 170G", "PÃO DE FORMA 500G",
                 "AZEITE EXTRA VIRGEM 500ML", "SALSICHA HOT DOG 3KG",
                 "FRANGO CONGELADO KG", "PAPEL HIGIÊNICO 12 ROLOS",
                 "CREME DENTAL “MENTA” 90G")

STORE_NAMES = ("SÃO JOÃO", "BOA VISTA", "CONCEIÇÃO", "ESTRELA D’OURO",
               "PRAÇA NOVA", "JARDIM AMÉRICA", "VILA RICA", "CANAÃ", "IPÊ",
               "SERTÃOZINHO")

UNITS = (1, 6, 12, 24)


def mix(*values):
    """A small deterministic hash of integers (splitmix64 steps)."""
    x = 0x9E3779B97F4A7C15
    for v in values:
        x = (x ^ (v & MASK)) * 0xBF58476D1CE4E5B9 & MASK
        x ^= x >> 31
        x = x * 0x94D049BB133111EB & MASK
        x ^= x >> 29
    return x


def cnpj_digits(base12):
    """The two check digits of a numeric CNPJ."""
    def digit(text, weights):
        rest = sum(int(c) * w for c, w in zip(text, weights)) % 11
        return "0" if rest < 2 else str(11 - rest)
    first = digit(base12, (5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2))
    return first + digit(base12 + first, (6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2))


def ean13(body12):
    total = sum(int(c) * (3 if i % 2 else 1) for i, c in enumerate(body12))
    return body12 + str((10 - total % 10) % 10)


@dataclass(frozen=True)
class Store:
    code: str
    cnpj: str
    razao: str
    fantasia: str


@dataclass(frozen=True)
class Product:
    code: int
    unit: int
    sku: str
    descr: str
    qtde: float
    brand: int
    ipi: float
    peso: float

    @property
    def key(self):
        return "%d-%d" % (self.code, self.unit)


@dataclass(frozen=True)
class AgendaItem:
    code: str
    product: Product
    term_text: str
    days: int
    price: float
    price_nf: float
    freight: str
    lot: str
    note: str
    price_prev: float
    condition: int
    price_retail: float
    klass: int


@dataclass
class Agenda:
    number: int
    created: datetime.date
    created_time: str
    end: datetime.date
    end_time: str
    descr: str
    items: list = field(default_factory=list)

    @property
    def code(self):
        return "%010d" % self.number


class Catalogue:
    """Everything the central publishes, for one central code."""

    def __init__(self, code="001", stores=2, products=200, items=50, seed=1,
                 today=None):
        if not (len(code) == 3 and code.isdigit()):
            raise ValueError("central code has 3 digits")
        if stores < 1 or stores > 9899 or products < 1:
            raise ValueError("need 1..9899 stores and at least one product")
        self.code = code
        self.seed = seed
        self.today = today or datetime.date.today()
        self.stores = [self._store(i) for i in range(stores)]
        self.product_count = products
        self.item_count = max(1, min(items, products))
        self.agendas = [self._old_agenda(), self._current_agenda()]

    def _store(self, i):
        base = "11222333%04d" % (i + 1)
        name = STORE_NAMES[i % len(STORE_NAMES)]
        return Store(code="%06d" % (101 + i), cnpj=base + cnpj_digits(base),
                     razao="SUPERMERCADO %s LTDA" % name,
                     fantasia="MERCADO %s %d" % (name, i + 1))

    def product(self, code, revision=0):
        """Product `code`; a revision > 0 is the same product as a later
        partial list publishes it (new weight and description suffix)."""
        h = mix(self.seed, code)
        unit = UNITS[h % 4]
        descr = "%s REF %06d" % (PRODUCT_NAMES[(h >> 8) % len(PRODUCT_NAMES)], code)
        peso = ((h >> 16) % 20000) / 1000 + 0.1
        if revision:
            descr += " (EMB. NOVA %d)" % revision
            peso += revision
        return Product(code=code, unit=unit,
                       sku=ean13("789%09d" % ((h >> 24) % 10 ** 9)),
                       descr=descr, qtde=float(unit), brand=1 + (h >> 40) % 20,
                       ipi=float((h >> 48) % 16), peso=round(peso, 3))

    def products(self):
        return (self.product(c) for c in range(1, self.product_count + 1))

    def brands(self):
        return [(i + 1, name) for i, name in enumerate(BRAND_NAMES)]

    def _item(self, agenda, j, product):
        h = mix(self.seed, agenda, j, 7)
        price = round(1 + (h % 50000) / 100, 2)
        # The item's term is its payment condition's, as the central's agenda lists them
        # (conditions 1, 2 and 3: 7, 14 and 21 days).
        condition = 1 + (h >> 32) % 3
        days = 7 * condition
        return AgendaItem(
            code="%010d" % (agenda * 1000000 + j), product=product,
            term_text="%d DIAS" % days, days=days, price=price,
            price_nf=round(price * 0.97, 2) if j % 5 == 0 else price,
            freight="CF"[(h >> 24) % 2], lot=str(1 + (h >> 28) % 50),
            note="PRODUTO EM PROMOÇÃO – LIMITADO AO ESTOQUE" if j % 4 == 0 else "",
            price_prev=round(price * 1.05, 2), condition=condition,
            price_retail=round(price * 1.3, 2), klass=1 if j % 10 == 0 else 0)

    def _old_agenda(self):
        a = Agenda(number=1, created=self.today - datetime.timedelta(days=60),
                   created_time="0800", end=self.today - datetime.timedelta(days=31),
                   end_time="1800", descr="PAUTA DE REPOSIÇÃO ANTERIOR")
        a.items = [self._item(1, j, self.product(j))
                   for j in range(1, min(5, self.product_count) + 1)]
        return a

    def _current_agenda(self):
        a = Agenda(number=2, created=self.today - datetime.timedelta(days=1),
                   created_time="0800", end=self.today + datetime.timedelta(days=30),
                   end_time="1800", descr="PAUTA DE REPOSIÇÃO – QUINZENA ATUAL")
        step = max(1, self.product_count // self.item_count)
        a.items = [self._item(2, j, self.product(1 + (j - 1) * step))
                   for j in range(1, self.item_count + 1)]
        return a

    @property
    def current_agenda(self):
        return self.agendas[-1]

    def item_by_code(self, code):
        """The agenda item of any agenda, by its 10-character code."""
        if not hasattr(self, "_items"):
            self._items = {i.code: i for a in self.agendas for i in a.items}
        return self._items.get(code.strip().zfill(10))

    def store(self, code):
        return next((s for s in self.stores if s.code == code), None)
