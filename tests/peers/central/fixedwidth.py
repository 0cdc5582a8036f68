"""Fixed-width records: one line, its type in columns 1-2, named fields.

Columns are counted from 1 and both ends are inclusive.  A field whose end
is None runs to the end of the line (variable length).

Field kinds and how a value is written into its columns:

  X    text, left-aligned, blanks on the right
  R    text, right-aligned, blanks on the left
  Z    whole number, zero-filled ("000123")
  I    whole number, right-aligned with blanks
  N    number with `decimals` decimals and a decimal point, right-aligned
  NC   as N but with a decimal comma (order files)
  D8   date "yyyymmdd" (blank when None)
  D10  date "dd/mm/yyyy" (blank when None)

A value that does not fit its columns raises ValueError: a peer that
silently cuts a field would hide the very faults the tests look for.
Reading gives the raw text of the columns (a short line gives a shorter
text) unless `typed` is asked, which converts by kind.
"""

import datetime
from dataclasses import dataclass, field
from typing import Optional


@dataclass(frozen=True)
class Field:
    name: str
    start: int
    end: Optional[int]
    kind: str = "X"
    decimals: int = 0

    @property
    def width(self):
        return None if self.end is None else self.end - self.start + 1

    def format(self, value):
        text = _format_value(self, value)
        if self.width is not None:
            if len(text) > self.width:
                raise ValueError("field %s: %r does not fit %d columns"
                                 % (self.name, text, self.width))
            if self.kind in ("R", "Z", "I", "N", "NC"):
                text = text.rjust(self.width)
            else:
                text = text.ljust(self.width)
        return text

    def parse(self, raw):
        text = raw.strip()
        if self.kind in ("X", "R"):
            return raw
        if not text:
            return None if self.kind in ("D8", "D10") else 0
        if self.kind in ("Z", "I"):
            return int(text)
        if self.kind == "N":
            return float(text)
        if self.kind == "NC":
            return float(text.replace(",", "."))
        if self.kind == "D8":
            return datetime.datetime.strptime(text, "%Y%m%d").date()
        if self.kind == "D10":
            return datetime.datetime.strptime(text, "%d/%m/%Y").date()
        raise ValueError("unknown field kind " + self.kind)


def _format_value(f, value):
    if value is None or value == "":
        return ""
    if f.kind in ("X", "R"):
        return str(value)
    if f.kind == "Z":
        return "%0*d" % (f.width, int(value))
    if f.kind == "I":
        return "%d" % int(value)
    if f.kind == "N":
        return "%.*f" % (f.decimals, value)
    if f.kind == "NC":
        return ("%.*f" % (f.decimals, value)).replace(".", ",")
    if f.kind == "D8":
        return value.strftime("%Y%m%d")
    if f.kind == "D10":
        return value.strftime("%d/%m/%Y")
    raise ValueError("unknown field kind " + f.kind)


@dataclass(frozen=True)
class Layout:
    """One record type: its two-character code and its fields."""
    code: str
    fields: tuple = field(default_factory=tuple)

    @property
    def length(self):
        """Columns of a written line (fixed part only)."""
        return max([2] + [f.end or f.start - 1 for f in self.fields])

    def write(self, **values):
        unknown = set(values) - {f.name for f in self.fields}
        if unknown:
            raise KeyError("%s: unknown fields %s" % (self.code, sorted(unknown)))
        line = list(self.code.ljust(self.length))
        tail = ""
        for f in self.fields:
            text = f.format(values.get(f.name))
            if f.end is None:
                tail = text
                continue
            line[f.start - 1:f.end] = text
        return "".join(line) + tail

    def read(self, line, typed=False):
        out = {}
        for f in self.fields:
            raw = line[f.start - 1:] if f.end is None else line[f.start - 1:f.end]
            out[f.name] = f.parse(raw) if typed else raw
        return out

    def columns(self):
        """Printable column table, for docs and failure messages."""
        rows = ["%-3s 1-2 record type" % self.code]
        for f in self.fields:
            end = "end" if f.end is None else str(f.end)
            rows.append("    %d-%s %s (%s%s)" % (f.start, end, f.name, f.kind,
                                                 "/%d" % f.decimals if f.decimals else ""))
        return "\n".join(rows)


def record_type(line):
    return line[:2]
