"""Layouts of a store's statement (BD/<store>.ZIP and BD/<store>_2.ZIP,
each holding <same base name>.TXT).  Dates are "dd/mm/yyyy", times
"hh:mm:ss", numbers carry a decimal point and are right-aligned; codes are
written at full width (zero-filled) so their alignment never matters.

  01 request
     3-8     CCDTIV   the central's request code
     9-18    DATA     request date
     19-28   CCDLIS   agenda code
     29      ORIGEM   one digit
     30-39   CODIGO   the installation's request code, blank when the
                      request was not created there
     40-49   DTIMPORT import date at the central
     50-57   HORIMPOR import time
     58-60   NITEMS   whole number
     61-63   NITEMSA  analysed items, whole number
     64-82   TOTAL    2 decimals
     83      SITUACAO one digit
  02 request item
     3-8     CCDTIV
     9-11    CCDITIV  the central's item sequence (3 digits)
     12-21   product key "<code>-<unit>" without zero fill, left-aligned
             (other legal forms on request: forms.py)
     22-31   QTDEPED  3 decimals
     32-50   PRECO    2 decimals
     51-53   PRAZO    term in days (3 digits)
     54      STATUS   item status, one digit
     55-61   installation reference.  For an item of an uploaded order it is
             the order's 7-digit item sequence echoed back ("0000002"), or
             with the form "ref-central" its last three digits then the
             central's item number ("0020002");
             for an item the central created it is ITEMSEQ (55-57, 3
             digits) and TVSITEM (58-61, 4 digits)
  03 analysis event
     3-5     TIPO_REG event type, 3 characters ("AV ", "PC1")
     6-15    QTDE     3 decimals
     16-22   CODIGO   event code (7 digits)
     23-29   CCDANA   analysis code (7 digits)
     30-35   CCDNFE   incoming invoice (6, blank when none)
     36-44   CCDNFS   outgoing invoice: the store invoice's CODIGO (6) and
                      "001" (blank when none)
     45-50   CCDSOL   the central's request code
     51-53   CCDISOL  the central's item sequence
     54-59   CCDFICT  other store of a transfer (blank when none)
     60-69   CDOCUM   document
     70-79   DTALTER  date
     80-87   HORALTER time
     88      TIPOENT  0 or 1
  04 invoice item
     3-8     CCDNF    invoice code
     9-18    PRODUTO  product key "<code>-<unit>"
     19-28   QTDE     3 decimals
     29-47   PRECO    2 decimals
     48-50   IPI      whole number
     51-57   ICMS     2 decimals
     58-64   REDUCAO  2 decimals
     65-67   SITUA    text
     68-70   ITEMSEQ  3 digits
     71-89   Verba    2 decimals
     90-108  PrecoDec 2 decimals
     109-127 Recup    2 decimals
  06 invoice
     3-8     CODIGO   invoice code (6 digits)
     9-14    CCDFIC   store
     15-24   DATA
     25-28   CCDCFOP
     29-48   DOCUM
     49-58   DTEMI
     59-75 BASEICMS, 76-92 VLRICMS, 93-109 BASEICMSS, 110-126 VLRICMSS,
     127-143 VLRPROD, 144-160 VLRFRETE, 161-177 VLRSEGUR, 178-194 VLROUTRA,
     195-211 VLRIPI, 212-228 VLRDESCO, 229-245 VLRTOTAL  (2 decimals each)
     246-255 DATARET  date the goods left (blank when not yet)
     256-274 PESOBRUTO 3 decimals
  10 receivable
     3-12    DDTDOC   date
     13-31   NVALOR   2 decimals
     32      CSITPG   "*" when paid, blank while open
     33      CSITAP   "*" when partly paid, blank otherwise
     34-74   LINHA    bank-bill sub-record (below), blank when no bill
     75-104  CDESCR
     105-128 CDOCUM
     129-135 CCODIG   key (7 digits)
     136-142 CODMOV   "X" + invoice code for an invoice's account, else blank
     143-150 CCDDTB   (8 digits)
     151-160 CCDAGRUP bill code (10 digits), blank when no bill
     161-166 CCDFIC   store
     bank-bill sub-record, columns counted from 1 inside LINHA:
     1-10 VENCTO date, 11-20 NVALOR (2 decimals), 21-35 CNOSSO (15 digits),
     36-38 CCDBCO bank (3 digits), 39-41 blank
  15 bank movement
     3-9     CCODIG   key (7 digits)
     10-16   CDCONTA  (7 digits)
     17-23   CDMVTO   (7 digits)
     24-33   DDTMOV   date
     34-44   NVALOR, 45-55 NACRES, 56-66 NDECRE (2 decimals each)
  16, 17 deletion
     3-12    table tag: AREC, BOLSA, NFS, INFS, IANA, ITEMANA, ITEMSOL, SOL
     13-end  key (AREC/BOLSA: CCODIG; NFS: CODIGO; INFS: CCDNF+ITEMSEQ;
             IANA/ITEMANA: CODIGO; ITEMSOL: CCDTIV+CCDITIV; SOL: CCDTIV)
  19 product
     3-9     product code (7 digits)
     10-12   unit (3 digits)
     13-112  DESCR
     113-116 CCDMARCA (4 digits)
     117-131 QTDE 3 decimals
     132-141 IPI  2 decimals
     142-160 PESO 3 decimals
  50 product: the product list's 01 record, unchanged
"""

from .fixedwidth import Field as F, Layout
from .layouts_lists import PRODUCT

REQUEST = Layout("01", (
    F("CCDTIV", 3, 8, "Z"), F("DATA", 9, 18, "D10"), F("CCDLIS", 19, 28),
    F("ORIGEM", 29, 29, "I"), F("CODIGO", 30, 39), F("DTIMPORT", 40, 49, "D10"),
    F("HORIMPOR", 50, 57), F("NITEMS", 58, 60, "I"), F("NITEMSA", 61, 63, "I"),
    F("TOTAL", 64, 82, "N", 2), F("SITUACAO", 83, 83, "I"),
))

REQUEST_ITEM = Layout("02", (
    F("CCDTIV", 3, 8, "Z"), F("CCDITIV", 9, 11, "Z"), F("PRODUTO", 12, 21),
    F("QTDEPED", 22, 31, "N", 3), F("PRECO", 32, 50, "N", 2),
    F("PRAZO", 51, 53, "Z"), F("STATUS", 54, 54, "I"), F("REFERENCIA", 55, 61),
))

EVENT = Layout("03", (
    F("TIPO_REG", 3, 5), F("QTDE", 6, 15, "N", 3), F("CODIGO", 16, 22, "Z"),
    F("CCDANA", 23, 29, "Z"), F("CCDNFE", 30, 35), F("CCDNFS", 36, 44),
    F("CCDSOL", 45, 50, "Z"), F("CCDISOL", 51, 53, "Z"), F("CCDFICT", 54, 59),
    F("CDOCUM", 60, 69), F("DTALTER", 70, 79, "D10"), F("HORALTER", 80, 87),
    F("TIPOENT", 88, 88, "I"),
))

INVOICE_ITEM = Layout("04", (
    F("CCDNF", 3, 8, "Z"), F("PRODUTO", 9, 18), F("QTDE", 19, 28, "N", 3),
    F("PRECO", 29, 47, "N", 2), F("IPI", 48, 50, "I"), F("ICMS", 51, 57, "N", 2),
    F("REDUCAO", 58, 64, "N", 2), F("SITUA", 65, 67), F("ITEMSEQ", 68, 70, "Z"),
    F("Verba", 71, 89, "N", 2), F("PrecoDec", 90, 108, "N", 2),
    F("Recup", 109, 127, "N", 2),
))

INVOICE_AMOUNTS = ("BASEICMS", "VLRICMS", "BASEICMSS", "VLRICMSS", "VLRPROD",
                   "VLRFRETE", "VLRSEGUR", "VLROUTRA", "VLRIPI", "VLRDESCO",
                   "VLRTOTAL")

INVOICE = Layout("06", (
    F("CODIGO", 3, 8, "Z"), F("CCDFIC", 9, 14), F("DATA", 15, 24, "D10"),
    F("CCDCFOP", 25, 28), F("DOCUM", 29, 48), F("DTEMI", 49, 58, "D10"),
) + tuple(F(name, 59 + 17 * i, 75 + 17 * i, "N", 2)
          for i, name in enumerate(INVOICE_AMOUNTS)) + (
    F("DATARET", 246, 255, "D10"), F("PESOBRUTO", 256, 274, "N", 3),
))

RECEIVABLE = Layout("10", (
    F("DDTDOC", 3, 12, "D10"), F("NVALOR", 13, 31, "N", 2), F("CSITPG", 32, 32),
    F("CSITAP", 33, 33), F("LINHA", 34, 74), F("CDESCR", 75, 104),
    F("CDOCUM", 105, 128), F("CCODIG", 129, 135, "Z"), F("CODMOV", 136, 142),
    F("CCDDTB", 143, 150, "Z"), F("CCDAGRUP", 151, 160, "Z"), F("CCDFIC", 161, 166),
))

# Inside the receivable's LINHA (41 columns).
BANK_BILL = Layout("", (
    F("VENCTO", 1, 10, "D10"), F("NVALOR", 11, 20, "N", 2),
    F("CNOSSO", 21, 35, "Z"), F("CCDBCO", 36, 38, "Z"),
))

MOVEMENT = Layout("15", (
    F("CCODIG", 3, 9, "Z"), F("CDCONTA", 10, 16, "Z"), F("CDMVTO", 17, 23, "Z"),
    F("DDTMOV", 24, 33, "D10"), F("NVALOR", 34, 44, "N", 2),
    F("NACRES", 45, 55, "N", 2), F("NDECRE", 56, 66, "N", 2),
))

DELETION = Layout("16", (F("TAG", 3, 12), F("KEY", 13, None)))
DELETION_17 = Layout("17", DELETION.fields)

PRODUCT_19 = Layout("19", (
    F("CCDPROD", 3, 9, "Z"), F("CODUNID", 10, 12, "Z"), F("DESCR", 13, 112),
    F("CCDMARCA", 113, 116, "Z"), F("QTDE", 117, 131, "N", 3),
    F("IPI", 132, 141, "N", 2), F("PESO", 142, 160, "N", 3),
))

PRODUCT_50 = Layout("50", PRODUCT.fields)


def bank_bill(**values):
    """The 41-column LINHA of a receivable."""
    return BANK_BILL.write(**values)[:41].ljust(41)
