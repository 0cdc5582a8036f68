"""The legal forms the central may give what it sends, beyond its tidy one.

The layouts leave the central room: a file may end its lines in LF alone or
leave the last line without its end; a product key may stand anywhere in
its columns and carry zeros before its numbers; optional tail fields may be
absent, so their line is shorter; an own item's reference has two forms; a
reservation code is any text of up to seven characters; a stock row may come
padded with blanks (the client trims every line).  A client must read them
all, so each can be asked for:

  --form NAME (repeatable)  that form wherever it applies
  --form mixed              every form of MIXED, in turn record by record
                            (file by file for line ends), as the demo runs
  no --form                 the tidy forms only

A form named alone takes the place of the tidy one everywhere; under "mixed"
each kind of choice rotates through its tidy form and its other forms.
"""

# kind -> its forms, the tidy one first.  A form's name is unique over all kinds.
KINDS = {
    # Line ends of a published file: CR LF after every line; LF alone after every line;
    # CR LF between lines and none after the last.
    "eol": ("crlf", "lf", "no-last-eol"),
    # A product key "<code>-<unit>" in its ten columns: left-aligned without zeros;
    # right-aligned; zeros before the code ("0001234-12").
    "key": ("key-left", "key-right", "key-zero"),
    # Agenda "00" and "04" lines with their optional tail (HORAFIM, ENTREGA) or without it.
    "tails": ("tails-full", "short-tails"),
    # An own item's reference in a statement "02": the order's 7-digit sequence, or three
    # digits of sequence then the central's four-digit item number.
    "reference": ("ref-order", "ref-central"),
    # The 050 reply: only what was refused, or also a text of what was imported.
    "import": ("import-quiet", "import-report"),
    # A reservation code: "R" and six digits; digits alone, shorter; zero-filled digits.
    "reservation": ("reservation-r", "reservation-short", "reservation-zero"),
    # A stock reply line as is, or padded with blanks on both sides.
    "stock-row": ("stock-tidy", "padded-stock"),
    # A description that fits the local field, or one longer than it (separated replies).
    "description": ("description-fits", "long-text"),
}

FORM_KIND = {form: kind for kind, forms in KINDS.items() for form in forms}
FORMS = tuple(FORM_KIND)

# What the demo serves by default: every form but the tidy ones, in turn.
MIXED = tuple(f for forms in KINDS.values() for f in forms[1:])


class Forms:
    """Which forms the central gives, asked kind by kind."""

    def __init__(self, names=()):
        self.forced = {}
        self.mixed = set()
        for name in names:
            if name == "mixed":
                self.mixed.update(FORM_KIND[f] for f in MIXED)
            elif name in FORM_KIND:
                self.forced[FORM_KIND[name]] = name
            else:
                raise ValueError("unknown form %r" % name)
        self._turns = {}

    def pick(self, kind, index=None):
        """The form of `kind` for the `index`-th record (or the next one in turn)."""
        forms = KINDS[kind]
        if kind in self.forced:
            return self.forced[kind]
        if kind not in self.mixed:
            return forms[0]
        if index is None:
            index = self._turns.get(kind, 0)
            self._turns[kind] = index + 1
        choices = [forms[0]] + [f for f in forms[1:] if f in MIXED]
        return choices[index % len(choices)]

    def key(self, key):
        """A tidy product key "<code>-<unit>" in the form this product's turn gives
        (the same product keeps its form under "mixed")."""
        code, unit = (int(part) for part in key.split("-"))
        return key_text(code, unit, self.pick("key", code))

    def eol(self, name):
        """The line ends of the file `name` (under "mixed", by its name)."""
        return self.pick("eol", sum(name.encode("cp1252")))

    def names(self):
        return sorted(set(self.forced.values())
                      | {f for k in self.mixed for f in KINDS[k][1:]})


def form_name(name):
    if name == "mixed" or name in FORM_KIND:
        return name
    raise ValueError("unknown form %r" % name)


# -- the forms themselves -----------------------------------------------------

def line_bytes(lines, eol):
    """Lines in Windows-1252 with the line ends of `eol`."""
    if eol == "lf":
        text = "".join(line + "\n" for line in lines)
    elif eol == "no-last-eol":
        text = "\r\n".join(lines)
    else:
        text = "".join(line + "\r\n" for line in lines)
    return text.encode("cp1252")


def key_text(code, unit, form, width=10):
    """A product key in its columns by `form` (the tidy form is left-aligned, without
    zeros).  The zero-filled form puts zeros before the code up to seven digits while
    the key still fits."""
    if form == "key-zero":
        digits = max(len(str(code)), min(7, width - 1 - len(str(unit))))
        return ("%0*d-%d" % (digits, code, unit)).ljust(width)
    text = "%d-%d" % (code, unit)
    return text.rjust(width) if form == "key-right" else text.ljust(width)


def reservation_code(number, form):
    """A reservation code of at most seven characters."""
    if form == "reservation-short":
        return "%d" % number
    if form == "reservation-zero":
        return "%07d" % number
    return "R%06d" % number


def padded(line, form, index):
    """A stock reply line, padded with blanks on both sides in the padded form."""
    if form != "padded-stock":
        return line
    return " " * (1 + index % 3) + line + " " * (2 + index % 2)
