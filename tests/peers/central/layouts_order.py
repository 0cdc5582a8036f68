"""The order file a store uploads: PEDIDOS/<store6><request10>.PED.

Windows-1252 text, lines separated by CR LF, no line end after the last
line.  Amounts use a decimal comma.  Per request: its 00 line, one 01 line
per item (each followed by a 05 line when the item has a note), its 09 line;
one 99 line ends the file.

  00 request header
     3-12    request code, right-aligned
     13-22   request date "dd/mm/yyyy"
     23-37   request total, 2 decimals, decimal comma, right-aligned
     38-43   blank
     44-57   the store's CNPJ (14 characters)
     58-60   blank
     61-110  the store's legal name, padded with blanks
     111-120 agenda code (10)
     121-130 nine blanks and "2"
     131-end the program's version text
  01 item
     3-12    blank
     13-22   agenda item code
     23-27   quantity, whole number, right-aligned
     28-42   unit price, 2 decimals, decimal comma, right-aligned
     43-49   item sequence, zero-filled to 7 digits
  05 item note
     3-12    agenda item code
     13      priority (one digit)
     14-end  the note in pieces of 79 characters, each followed by NUL
  09 end of request
     3-7     number of 01 lines of the request
  99 end of file
     3-7     00 + 01 + 09 + 99 lines, plus one (05 lines not counted)
     8-12    number of 01 lines of the file

The central refuses a file with a line end after the last line, a line
end other than CR LF, 01/09/99 lines of another length than above, a
field said to be right-aligned that is not, a decimal point instead of
the comma, non-blank fixed blanks, a 05 line that does not follow its 01
or whose pieces are not 79 characters plus NUL, or counts that differ.
"""

import datetime
from dataclasses import dataclass, field

from .fixedwidth import Field as F, Layout

HEADER = Layout("00", (
    F("CODIGO", 3, 12, "R"), F("DATA", 13, 22, "D10"), F("TOTAL", 23, 37, "NC", 2),
    F("BLANK1", 38, 43), F("CNPJ", 44, 57), F("BLANK2", 58, 60),
    F("RAZAO", 61, 110), F("CCDLIS", 111, 120), F("MARK", 121, 130, "R"),
    F("VERSAO", 131, None),
))
ITEM = Layout("01", (
    F("BLANK", 3, 12), F("CODLPROM", 13, 22), F("QTDE", 23, 27, "I"),
    F("PRECO", 28, 42, "NC", 2), F("ITEMSEQ", 43, 49, "Z"),
))
NOTE = Layout("05", (
    F("CODLPROM", 3, 12), F("PRIORIDADE", 13, 13, "I"), F("TEXTO", 14, None),
))
END = Layout("09", (F("COUNT", 3, 7, "I"),))
TRAILER = Layout("99", (F("LINES", 3, 7, "I"), F("ITEMS", 8, 12, "I")))

NOTE_PIECE = 79


class OrderError(ValueError):
    """The file does not follow the order layout."""


@dataclass
class OrderItem:
    code: str
    quantity: int
    price: float
    sequence: int
    priority: int = 0
    note: list = field(default_factory=list)


@dataclass
class OrderRequest:
    code: str
    date: datetime.date
    total: float
    cnpj: str
    name: str
    agenda: str
    version: str
    items: list = field(default_factory=list)


def parse_name(name):
    """(store, request code) from "<store6><request10>.PED"."""
    base, dot, ext = name.rpartition(".")
    if not dot or ext.upper() != "PED" or len(base) != 16:
        raise OrderError("file name %r is not <store6><request10>.PED" % name)
    return base[:6], base[6:]


def parse_order(data):
    """Parse the bytes of an order file into a list of OrderRequest.

    Raises OrderError naming the line on any layout fault.
    """
    if data.endswith(b"\r\n") or data.endswith(b"\n"):
        raise OrderError("line end after the last line")
    text = data.decode("cp1252")
    lines = text.split("\r\n")
    if any("\n" in line or "\r" in line for line in lines):
        raise OrderError("lines are not separated by CR LF")
    requests, counted, file_items = [], 0, 0
    current = None
    for number, line in enumerate(lines, 1):
        try:
            kind = line[:2]
            if kind == "99":
                _check_trailer(line, number, len(lines), counted + 2, file_items)
                return requests
            if kind == "00":
                if current is not None:
                    raise OrderError("request without its 09 line")
                current = _header(line)
                requests.append(current)
            elif current is None:
                raise OrderError("record %r outside a request" % kind)
            elif kind == "01":
                current.items.append(_item(line))
                file_items += 1
            elif kind == "05":
                _note(line, current)
                continue
            elif kind == "09":
                _check_exact(END, line)
                _right_aligned(END.read(line), "COUNT")
                if END.read(line, True)["COUNT"] != len(current.items):
                    raise OrderError("09 count differs from the 01 lines")
                current = None
            else:
                raise OrderError("unknown record type %r" % kind)
            counted += 1
        except (OrderError, ValueError) as err:
            raise OrderError("line %d: %s" % (number, err)) from None
    raise OrderError("no 99 line")


def _check_exact(layout, line):
    if len(line) != layout.length:
        raise OrderError("%s line has %d columns, not %d"
                         % (layout.code, len(line), layout.length))


def _right_aligned(values, *names):
    for name in names:
        if values[name] != values[name].strip().rjust(len(values[name])):
            raise OrderError("%s is not right-aligned: %r" % (name, values[name]))


def _header(line):
    if len(line) < 130:
        raise OrderError("00 line shorter than 130 columns")
    v = HEADER.read(line)
    _right_aligned(v, "CODIGO", "TOTAL")
    if v["BLANK1"].strip() or v["BLANK2"].strip() or v["MARK"] != " " * 9 + "2":
        raise OrderError("00 line: fixed columns 38-43, 58-60, 121-130 wrong")
    if not v["CODIGO"].strip() or not v["CNPJ"].strip():
        raise OrderError("00 line without request code or CNPJ")
    t = HEADER.read(line, True)
    return OrderRequest(code=v["CODIGO"].strip(), date=t["DATA"], total=t["TOTAL"],
                        cnpj=v["CNPJ"], name=v["RAZAO"].rstrip(),
                        agenda=v["CCDLIS"], version=v["VERSAO"])


def _item(line):
    _check_exact(ITEM, line)
    v = ITEM.read(line)
    _right_aligned(v, "QTDE", "PRECO")
    if v["BLANK"].strip() or not v["ITEMSEQ"].isdigit():
        raise OrderError("01 line: columns 3-12 not blank or bad sequence")
    if "," not in v["PRECO"]:
        raise OrderError("01 line: price without decimal comma")
    t = ITEM.read(line, True)
    return OrderItem(code=v["CODLPROM"].strip(), quantity=t["QTDE"],
                     price=t["PRECO"], sequence=t["ITEMSEQ"])


def _note(line, request):
    v = NOTE.read(line)
    text = v["TEXTO"]
    if not request.items or v["CODLPROM"].strip() != request.items[-1].code:
        raise OrderError("05 line does not follow its item")
    if not text or len(text) % (NOTE_PIECE + 1):
        raise OrderError("05 note is not made of 79-character pieces")
    pieces = [text[i:i + NOTE_PIECE + 1] for i in range(0, len(text), NOTE_PIECE + 1)]
    if any(p[-1] != "\0" or "\0" in p[:-1] for p in pieces):
        raise OrderError("05 note piece not ended by NUL")
    item = request.items[-1]
    item.priority = NOTE.read(line, True)["PRIORIDADE"]
    item.note = [p[:-1].rstrip() for p in pieces]


def _check_trailer(line, number, total_lines, counted, file_items):
    if number != total_lines:
        raise OrderError("99 line is not the last")
    _check_exact(TRAILER, line)
    _right_aligned(TRAILER.read(line), "LINES", "ITEMS")
    t = TRAILER.read(line, True)
    if t["LINES"] != counted or t["ITEMS"] != file_items:
        raise OrderError("99 counts %d/%d, expected %d/%d"
                         % (t["LINES"], t["ITEMS"], counted, file_items))


def write_order(requests, version="8.0.0.1"):
    """Bytes of an order file for a list of OrderRequest (used by the
    self-checks and by tests that need an upload without the program)."""
    lines, counted, file_items = [], 0, 0
    for r in requests:
        lines.append(HEADER.write(CODIGO=r.code, DATA=r.date, TOTAL=r.total,
                                  CNPJ=r.cnpj, RAZAO=r.name[:50], CCDLIS=r.agenda,
                                  MARK=" " * 9 + "2", VERSAO=version))
        for it in r.items:
            lines.append(ITEM.write(CODLPROM=it.code, QTDE=it.quantity,
                                    PRECO=it.price, ITEMSEQ=it.sequence))
            if it.note:
                text = "".join(p.ljust(NOTE_PIECE)[:NOTE_PIECE] + "\0" for p in it.note)
                lines.append(NOTE.write(CODLPROM=it.code.ljust(10),
                                        PRIORIDADE=it.priority, TEXTO=text))
        lines.append(END.write(COUNT=len(r.items)))
        counted += 2 + len(r.items)
        file_items += len(r.items)
    lines.append(TRAILER.write(LINES=counted + 2, ITEMS=file_items))
    return "\r\n".join(lines).encode("cp1252")
