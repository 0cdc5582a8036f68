import datetime
import os
import tempfile
import unittest
import zipfile

from central import layouts_lists as LL
from central import layouts_order as LO
from central import layouts_statement as LS
from central.dataset import Catalogue, cnpj_digits
from central.fixtures import Exchange

D = datetime.date(2026, 3, 9)

# One sample record per layout: (layout, values, {column range: expected text}).
SAMPLES = [
    (LL.PRODUCT, dict(KEY="1234-12", SKU="7891234567895", DESCR="CAFÉ 500G", QTDE=12.0,
                      CCDMARCA=7, IPI=5.0, PESO=0.5),
     {(3, 12): "1234-12   ", (107, 121): "12.000".rjust(15), (142, 145): "0007"}),
    (LL.BRAND, dict(CODIGO=3, DESCRI="ESTRELA D’OURO"), {(3, 6): "0003"}),
    (LL.AGENDA_HEADER, dict(CODIGO=2, DATACR=D, HORACR="0800", DATAFIM=D, DESCRI="PAUTA",
                            HORAFIM="1800"),
     {(3, 12): "0000000002", (13, 20): "20260309", (83, 86): "1800"}),
    (LL.AGENDA_ITEM, dict(CODIGO=2000001, CODUC="15-6", DESCRID="28 DIAS", NUMDIAS=28,
                          PRECO=10.5, PRECONF=10.0, FRETE="C", LOTE="12", OBSER="NOTA",
                          PRECOAN=11.0, CCDPRA=2, PRECOVAR=13.0, CLASSIF=1),
     {(61, 77): "10.50".rjust(17), (95, 97): "C  ", (97, 106): " 12       ",
      (108, 111): "NOTA", (285, 289): "00002", (307, 308): " 1"}),
    (LL.PREDEFINED, dict(CCDFIC="000101", CODLPROM=2000001, CODIGO=1, QTDE=3, PARTIC=12.5),
     {(29, 33): "    3", (34, 41): "  12.500"}),
    (LL.CONDITION, dict(CODIGO=1, CODFORN=101, PRAZO="7 DIAS", OBSER="BOLETO", VALIDA=D,
                        LOTE=500.0, ENTREGA=D),
     {(14, 43): "7 DIAS".ljust(30), (34, 133): " " * 10 + "BOLETO".ljust(90),
      (134, 141): "20260309", (152, 159): "20260309"}),
    (LL.QUOTATION_CLASS, dict(CODIGO=1, CODIDENT=1, DESCRI="ESPECIAL"), {(9, 10): " 1"}),
    (LS.REQUEST, dict(CCDTIV=500001, DATA=D, CCDLIS="0000000002", ORIGEM=0,
                      CODIGO="abcd000001", DTIMPORT=D, HORIMPOR="10:00:00", NITEMS=2,
                      NITEMSA=1, TOTAL=99.9, SITUACAO=0),
     {(9, 18): "09/03/2026", (30, 39): "abcd000001", (64, 82): "99.90".rjust(19),
      (83, 83): "0"}),
    (LS.REQUEST_ITEM, dict(CCDTIV=500001, CCDITIV=2, PRODUTO="15-6", QTDEPED=3.0, PRECO=1.25,
                           PRAZO=28, STATUS=8, REFERENCIA="0000002"),
     {(9, 11): "002", (12, 21): "15-6      ", (54, 54): "8", (55, 61): "0000002"}),
    (LS.EVENT, dict(TIPO_REG="PC1", QTDE=1.0, CODIGO=1000001, CCDANA=1000001, CCDNFE="",
                    CCDNFS="300001001", CCDSOL=500001, CCDISOL=1, CCDFICT="", CDOCUM="X",
                    DTALTER=D, HORALTER="10:00:00", TIPOENT=1),
     {(3, 5): "PC1", (36, 44): "300001001", (45, 50): "500001", (88, 88): "1"}),
    (LS.INVOICE_ITEM, dict(CCDNF=300001, PRODUTO="15-6", QTDE=1.0, PRECO=2.0, IPI=0,
                           ICMS=18.0, REDUCAO=0.0, SITUA="000", ITEMSEQ=1, Verba=0.0,
                           PrecoDec=2.0, Recup=0.0),
     {(3, 8): "300001", (68, 70): "001", (109, 127): "0.00".rjust(19)}),
    (LS.INVOICE, dict(CODIGO=300001, CCDFIC="000101", DATA=D, CCDCFOP="5102", DOCUM="NF 1",
                      DTEMI=D, DATARET=None, PESOBRUTO=1.0,
                      **{n: 1.0 for n in LS.INVOICE_AMOUNTS}),
     {(59, 75): "1.00".rjust(17), (229, 245): "1.00".rjust(17), (246, 255): " " * 10}),
    (LS.RECEIVABLE, dict(DDTDOC=D, NVALOR=5.0, CSITPG="*", CSITAP="",
                         LINHA=LS.bank_bill(VENCTO=D, NVALOR=5.0, CNOSSO=17, CCDBCO=1),
                         CDESCR="DUP", CDOCUM="NF", CCODIG=4000001, CODMOV="X300001", CCDDTB=1,
                         CCDAGRUP=5000000001, CCDFIC="000101"),
     {(32, 33): "* ", (34, 43): "09/03/2026", (44, 53): "5.00".rjust(10), (54, 68): "0" * 13 + "17",
      (69, 71): "001", (129, 135): "4000001", (136, 142): "X300001", (151, 160): "5000000001",
      (161, 166): "000101"}),
    (LS.MOVEMENT, dict(CCODIG=6000001, CDCONTA=1, CDMVTO=1, DDTMOV=D, NVALOR=1.5,
                       NACRES=0.0, NDECRE=0.0),
     {(24, 33): "09/03/2026", (34, 44): "1.50".rjust(11)}),
    (LS.DELETION, dict(TAG="ITEMSOL", KEY="500001001"), {(3, 12): "ITEMSOL   "}),
    (LS.PRODUCT_19, dict(CCDPROD=15, CODUNID=6, DESCR="X", CCDMARCA=1, QTDE=6.0, IPI=0.0,
                         PESO=1.0),
     {(3, 9): "0000015", (10, 12): "006", (113, 116): "0001"}),
    (LO.ITEM, dict(BLANK="", CODLPROM="2000001", QTDE=12, PRECO=1234.5, ITEMSEQ=3),
     {(3, 12): " " * 10, (23, 27): "   12", (28, 42): "1234,50".rjust(15),
      (43, 49): "0000003"}),
]


class LayoutTests(unittest.TestCase):
    def test_columns_and_round_trip(self):
        for layout, values, columns in SAMPLES:
            with self.subTest(layout=layout.code, first=layout.fields[0].name):
                line = layout.write(**values)
                self.assertEqual(line[:2], layout.code)
                for (a, b), text in columns.items():
                    self.assertEqual(line[a - 1:b], text, "columns %d-%d" % (a, b))
                raw, typed = layout.read(line), layout.read(line, typed=True)
                for name, value in values.items():
                    if isinstance(value, str):
                        self.assertEqual(raw[name].strip(), value.strip(), name)
                    else:
                        self.assertEqual(typed[name], value, name)
                line.encode("cp1252")

    def test_a_value_that_does_not_fit_is_refused(self):
        with self.assertRaises(ValueError):
            LS.REQUEST.write(TOTAL=10 ** 17)
        with self.assertRaises(ValueError):
            LL.BRAND.write(DESCRI="X" * 61)

    def test_cnpj_check_digits(self):
        self.assertEqual(cnpj_digits("112223330001"), "81")


class FixtureTests(unittest.TestCase):
    def lay(self, root):
        cat = Catalogue("001", stores=2, products=40, items=12, seed=3, today=D)
        ex = Exchange(root, cat, statement_records=20)
        ex.layout()
        return ex

    def files(self, folder):
        out = {}
        for base, _, names in os.walk(folder):
            for n in names:
                path = os.path.join(base, n)
                with open(path, "rb") as f:
                    out[os.path.relpath(path, folder)] = f.read()
        return out

    def test_same_arguments_give_the_same_bytes(self):
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
            self.lay(a)
            self.lay(b)
            self.assertEqual(self.files(a), self.files(b))

    def test_every_zip_holds_its_base_name_in_crlf_windows_1252(self):
        expected = {"PRODUTOS/L00000001.ZIP": "L00000001.LST",
                    "PRODUTOS/A00000004.ZIP": "A00000004.LST",
                    "PAUTAS/C00000002.ZIP": "C00000002.LST",
                    "BD/000101.ZIP": "000101.TXT", "BD/000102_2.ZIP": "000102_2.TXT"}
        widths = {"PRODUTOS": ("01", LL.PRODUCT.length), "PAUTAS": ("02", LL.AGENDA_ITEM.length)}
        with tempfile.TemporaryDirectory() as root:
            ex = self.lay(root)
            for zpath, member in expected.items():
                with zipfile.ZipFile(ex.path(zpath)) as z:
                    self.assertEqual(z.namelist(), [member])
                    data = z.read(member)
                self.assertTrue(data.endswith(b"\r\n"))
                lines = data.decode("cp1252").split("\r\n")[:-1]
                self.assertFalse(any("\n" in x or "\r" in x for x in lines))
                kind, width = widths.get(zpath.split("/")[0], (None, 0))
                for line in lines:
                    if line[:2] == kind:
                        self.assertEqual(len(line), width, line)
            self.assertTrue(os.path.exists(ex.path("EDITAL", "E0000000002.RTF")))
            with open(os.path.join(root, "lojas.txt"), encoding="utf-8") as f:
                self.assertEqual(f.readline().split(";")[:2], ["000101", "11222333000181"])

    def test_statement_filler_adds_exactly_the_lines_asked(self):
        with tempfile.TemporaryDirectory() as root:
            ex = self.lay(root)
            with zipfile.ZipFile(ex.path("BD", "000101.ZIP")) as z:
                lines = z.read("000101.TXT").split(b"\r\n")[:-1]
            with tempfile.TemporaryDirectory() as other:
                cat = Catalogue("001", stores=2, products=40, items=12, seed=3, today=D)
                Exchange(other, cat).layout()
                with zipfile.ZipFile(os.path.join(other, "ZadErozodi/001/BD/000101.ZIP")) as z:
                    plain = z.read("000101.TXT").split(b"\r\n")[:-1]
            self.assertEqual(len(lines), len(plain) + 20)

    def test_gates(self):
        with tempfile.TemporaryDirectory() as root:
            ex = self.lay(root)
            ex.close_gate("porteira")
            ex.close_gate("agenda")
            self.assertTrue(os.path.exists(ex.path("PORTEIRA.TMP")))
            self.assertTrue(os.path.exists(ex.path("0000000002.POR")))
            ex.open_gates()
            self.assertFalse(os.path.exists(ex.path("PORTEIRA.TMP")))


class OrderTests(unittest.TestCase):
    def order(self, notes=None):
        items = [LO.OrderItem("0002000001", 2, 10.5, 1), LO.OrderItem("0002000002", 1, 3.0, 2)]
        if notes:
            items[0].note, items[0].priority = notes, 3
        return [LO.OrderRequest(code="abcd000001", date=D, total=24.0,
                                cnpj="11222333000181", name="SUPERMERCADO SÃO JOÃO LTDA",
                                agenda="0000000002", version="8.0.19.65", items=items)]

    def test_one_request_of_two_items(self):
        data = LO.write_order(self.order())
        lines = data.split(b"\r\n")
        self.assertEqual(lines[-1], b"99    6    2")
        self.assertEqual(lines[-2], b"09    2")
        self.assertEqual(lines[0][120:130], b"         2")
        self.assertEqual(lines[1], b"01          0002000001    2          10,500000001")
        parsed = LO.parse_order(data)
        self.assertEqual(parsed[0].code, "abcd000001")
        self.assertEqual([i.sequence for i in parsed[0].items], [1, 2])

    def test_a_note_of_three_lines(self):
        data = LO.write_order(self.order(["A", "B", "C"]))
        note = data.split(b"\r\n")[2]
        self.assertEqual(len(note), 13 + 3 * 80)
        self.assertEqual(note.count(b"\0"), 3)
        item = LO.parse_order(data)[0].items[0]
        self.assertEqual((item.note, item.priority), (["A", "B", "C"], 3))

    def test_malformed_files_are_refused(self):
        good = LO.write_order(self.order())
        cases = {
            "line end after the last": good + b"\r\n",
            "LF only": good.replace(b"\r\n", b"\n"),
            "99 counts": good[:-1] + b"3",
            "short 01": good.replace(b"0000001\r\n", b"000001\r\n"),
            "no 09": good.replace(b"09    2\r\n", b""),
            "unknown record": good.replace(b"09    2", b"08    2"),
            "dot decimal": good.replace(b"10,50", b"10.50"),
            "left-aligned quantity": good.replace(b"0002000001    2", b"00020000012    "),
        }
        for name, data in cases.items():
            with self.subTest(name):
                with self.assertRaises(LO.OrderError):
                    LO.parse_order(data)

    def test_file_name(self):
        self.assertEqual(LO.parse_name("000101abcd000001.PED"), ("000101", "abcd000001"))
        with self.assertRaises(LO.OrderError):
            LO.parse_name("000101abcd.PED")


if __name__ == "__main__":
    unittest.main()
