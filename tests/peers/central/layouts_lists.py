"""Layouts of the product list (PRODUTOS/L*.LST, A*.LST) and the agenda
(PAUTAS/C*.LST).  Dates are "yyyymmdd", numbers carry a decimal point and
are right-aligned; text is left-aligned.

Product list

  01 product
     3-12    product key "<code>-<unit>" without zero fill, left-aligned
             (code 1234 unit 12 -> "1234-12"); right-aligned or with zeros
             before the code on request (forms.py)
     13-26   SKU (EAN, 13 digits)
     27-106  DESCR
     107-121 QTDE   units per package, 3 decimals
     122-141 blank
     142-145 CCDMARCA brand code (4 digits)
     146-150 IPI    2 decimals
     151-169 PESO   weight, 3 decimals
  03 brand
     3-6     CODIGO (4 digits)
     7-66    DESCRI

Agenda

  00 header
     3-12    CODIGO agenda code (10 digits)
     13-20   DATACR yyyymmdd
     21-24   HORACR "hhmm"
     25-32   DATAFIM yyyymmdd
     33-82   DESCRI
     83-86   HORAFIM "hhmm" (absent, the line shorter, with "short-tails")
  02 item
     3-12    CODIGO agenda item code (10 digits)
     13-22   CODUC product key "<code>-<unit>" as in the product list
     23-57   DESCRID term text
     58-60   NUMDIAS term in days (3 digits)
     61-77   PRECO    2 decimals
     78-94   PRECONF  2 decimals
     95-97   FRETE    one letter ("C" or "F") in 95; 96-97 always blank
     98-107  LOTE     at most 9 characters, so column 107 is always blank
     108-267 OBSER
     268-284 PRECOAN  2 decimals
     285-289 CCDPRA   payment condition (5 digits, key of record 04)
     290-306 PRECOVAR 2 decimals
     307-308 CLASSIF  quotation class identifier (whole number)
  03 pre-defined quantity
     3-8     CCDFIC store code
     9-18    CODLPROM agenda item code
     19-28   CODIGO (10 digits)
     29-33   QTDE whole number
     34-41   PARTIC share in percent, 3 decimals
  04 supplier condition
     3-7     CODIGO (5 digits)
     8-13    CODFORN (6 digits)
     14-33   PRAZO term text, at most 20 characters; 34-43 always blank
     44-133  OBSER note (at most 90 characters)
     134-141 VALIDA yyyymmdd
     142-151 LOTE minimum lot value, 2 decimals
     152-159 ENTREGA yyyymmdd (absent, the line 151 long, with "short-tails")
  05 quotation class
     3-8     CODIGO (6 digits)
     9-10    CODIDENT whole number
     11-70   DESCRI

Overlaps: columns 97 (FRETE/LOTE) and 34-43 (PRAZO/OBSER) are always
blank in our files, so a reader taking FRETE 95-97 and LOTE 97-106, or
PRAZO 14-43 and OBSER 34-133, gets the same trimmed values as one taking
the narrower columns above.
"""

from .fixedwidth import Field as F, Layout

PRODUCT = Layout("01", (
    F("KEY", 3, 12), F("SKU", 13, 26), F("DESCR", 27, 106),
    F("QTDE", 107, 121, "N", 3), F("CCDMARCA", 142, 145, "Z"),
    F("IPI", 146, 150, "N", 2), F("PESO", 151, 169, "N", 3),
))

BRAND = Layout("03", (F("CODIGO", 3, 6, "Z"), F("DESCRI", 7, 66)))

AGENDA_HEADER = Layout("00", (
    F("CODIGO", 3, 12, "Z"), F("DATACR", 13, 20, "D8"), F("HORACR", 21, 24),
    F("DATAFIM", 25, 32, "D8"), F("DESCRI", 33, 82), F("HORAFIM", 83, 86),
))

AGENDA_ITEM = Layout("02", (
    F("CODIGO", 3, 12, "Z"), F("CODUC", 13, 22), F("DESCRID", 23, 57),
    F("NUMDIAS", 58, 60, "Z"), F("PRECO", 61, 77, "N", 2),
    F("PRECONF", 78, 94, "N", 2), F("FRETE", 95, 95), F("LOTE", 98, 106),
    F("OBSER", 108, 267), F("PRECOAN", 268, 284, "N", 2),
    F("CCDPRA", 285, 289, "Z"), F("PRECOVAR", 290, 306, "N", 2),
    F("CLASSIF", 307, 308, "I"),
))

PREDEFINED = Layout("03", (
    F("CCDFIC", 3, 8), F("CODLPROM", 9, 18, "Z"), F("CODIGO", 19, 28, "Z"),
    F("QTDE", 29, 33, "I"), F("PARTIC", 34, 41, "N", 3),
))

CONDITION = Layout("04", (
    F("CODIGO", 3, 7, "Z"), F("CODFORN", 8, 13, "Z"), F("PRAZO", 14, 33),
    F("OBSER", 44, 133), F("VALIDA", 134, 141, "D8"),
    F("LOTE", 142, 151, "N", 2), F("ENTREGA", 152, 159, "D8"),
))

QUOTATION_CLASS = Layout("05", (
    F("CODIGO", 3, 8, "Z"), F("CODIDENT", 9, 10, "I"), F("DESCRI", 11, 70),
))


def product_key(code, unit):
    """Key text of a product: "<code>-<unit>" without zero fill."""
    return "%d-%d" % (code, unit)
