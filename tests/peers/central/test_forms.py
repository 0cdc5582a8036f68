"""The legal forms the central gives on request, and the stock server reading
its requests as strictly as the layouts."""

import datetime
import tempfile
import unittest
import zipfile

from central.central import Central
from central.forms import FORMS, MIXED, Forms, key_text, line_bytes, reservation_code
from central.stock import ERROR
from central.test_stock import StockClient, digest

TODAY = datetime.date(2026, 3, 9)


def member(path):
    with zipfile.ZipFile(path) as z:
        return z.read(z.namelist()[0])


class FormsTests(unittest.TestCase):
    def test_line_ends(self):
        self.assertEqual(line_bytes(["01", "02"], "crlf"), b"01\r\n02\r\n")
        self.assertEqual(line_bytes(["01", "02"], "lf"), b"01\n02\n")
        self.assertEqual(line_bytes(["01", "02"], "no-last-eol"), b"01\r\n02")

    def test_product_keys_fit_their_columns_in_every_form(self):
        cases = [((1234, 12), "key-left", "1234-12   "), ((1234, 12), "key-right", "   1234-12"),
                 ((1234, 12), "key-zero", "0001234-12"), ((5, 24), "key-zero", "0000005-24"),
                 ((123456, 123), "key-zero", "123456-123")]
        for (code, unit), form, text in cases:
            with self.subTest(form=form, code=code):
                self.assertEqual(key_text(code, unit, form), text)

    def test_reservation_codes_are_at_most_seven_characters(self):
        self.assertEqual([reservation_code(12, f) for f in
                          ("reservation-r", "reservation-short", "reservation-zero")],
                         ["R000012", "12", "0000012"])

    def test_mixed_turns_through_every_form(self):
        forms = Forms(["mixed"])
        self.assertEqual({forms.pick("key", i) for i in range(3)},
                         {"key-left", "key-right", "key-zero"})
        self.assertEqual({forms.pick("reference", i) for i in range(4)}, {"ref-order", "ref-central"})
        self.assertEqual({forms.pick("description", i) for i in range(4)},
                         {"description-fits", "long-text"})
        self.assertEqual(Forms().names(), [])
        self.assertEqual(Forms(["lf"]).pick("eol", 0), "lf")
        with self.assertRaises(ValueError):
            Forms(["crlf-everywhere"])
        self.assertIn("long-text", FORMS)


class PublishedFormsTests(unittest.TestCase):
    def layout(self, *forms):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        c = Central(tmp.name, code="003", stores=2, products=30, items=10, today=TODAY,
                    forms=forms).layout()
        return c

    def test_each_form_where_it_applies(self):
        c = self.layout("lf", "key-right", "short-tails")
        agenda = member(c.exchange.path("PAUTAS", "C00000002.ZIP"))
        self.assertNotIn(b"\r", agenda)
        lines = agenda.decode("cp1252").split("\n")[:-1]
        self.assertLess(len(lines[0]), 86)                      # "00" without HORAFIM
        self.assertEqual({len(l) for l in lines if l.startswith("04")}, {151})
        items = [l for l in lines if l.startswith("02")]
        self.assertTrue(all(l[12] == " " and l[21] != " " for l in items))
        products = member(c.exchange.path("PRODUTOS", "L00000002.ZIP")).decode("cp1252")
        self.assertTrue(all(l[2] == " " for l in products.split("\n") if l.startswith("01")))

        c = self.layout("no-last-eol", "key-zero")
        statement = member(c.exchange.path("BD", "000101.ZIP"))
        self.assertFalse(statement.endswith(b"\n"))
        self.assertIn(b"\r\n", statement)
        rows = [l for l in statement.decode("cp1252").split("\r\n") if l.startswith("02")]
        self.assertTrue(all(len(l[11:21].strip().split("-")[0]) >= 6 for l in rows))

    def test_tidy_by_default(self):
        c = self.layout()
        for path in (c.exchange.path("PAUTAS", "C00000002.ZIP"), c.exchange.path("BD", "000101.ZIP")):
            data = member(path)
            self.assertTrue(data.endswith(b"\r\n"))
            self.assertEqual(data.count(b"\n"), data.count(b"\r\n"))


class ServerFormsTests(unittest.TestCase):
    def start(self, *forms):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        c = Central(tmp.name, stores=2, products=20, items=5, today=TODAY, server_port=0,
                    lock_port=0, stock_port=0, forms=forms)
        c.layout().start()
        self.addCleanup(c.stop)
        return c

    def test_050_reports_what_it_imported_on_request(self):
        c = self.start("import-report")
        self.assertEqual(c.online.c050(type("S", (), {"stores": ["000101"]})(), ""),
                         ["050 Importação concluída: 0 solicitação(ões)\0"])

    def test_046_descriptions_longer_than_the_field_on_request(self):
        c = self.start("long-text")
        p = next(iter(c.catalogue.products()))
        self.assertEqual(len(c.online.description(p)), 120)

    def test_padded_stock_rows_and_reservation_codes(self):
        c = self.start("padded-stock", "reservation-short")
        client = StockClient(c.stock_port)
        self.addCleanup(client.close)
        self.assertEqual(client.login(), b"004 SENHA OK")
        rows = client.lines("001")[1:-1]
        self.assertTrue(all(r.startswith(b" ") and r.endswith(b" ") for r in rows if r))
        codes = [r["code"] for r in c.stock.reservations.values()]
        self.assertTrue(all(len(code) < 7 and code.isdigit() for code in codes))
        own = next(code for code, r in c.stock.reservations.items()
                   if r["store"] == "000101" and r["origin"] == 3)
        self.assertTrue(client.ask("027 " + own).startswith(b"027 "))


class StrictStockTests(unittest.TestCase):
    def setUp(self):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        self.central = Central(tmp.name, stores=2, products=20, items=5, today=TODAY, stock_port=0)
        self.central.layout().start()
        self.addCleanup(self.central.stop)

    def client(self):
        c = StockClient(self.central.stock_port)
        self.addCleanup(c.close)
        return c

    def test_a_login_is_six_digits_a_comma_and_the_digest(self):
        good = digest("000101", "estoque")
        for payload in ("101,%s" % digest("101", "estoque"), "000101,%s" % good.upper(),
                        "000101, %s" % good, "000101,%s,x" % good, "00010A,%s" % good):
            with self.subTest(payload=payload):
                c = self.client()
                c.greeting = c.line()
                self.assertEqual(c.ask("004 " + payload), "PARÂMETROS INVÁLIDOS NO LOGIN/.".encode("cp1252"))
        c = self.client()
        c.greeting = c.line()
        self.assertEqual(c.ask("004 000101,%s " % good), b"004 SENHA OK")  # the line's blanks

    def test_what_follows_a_code_is_checked(self):
        c = self.client()
        self.assertEqual(c.login(), b"004 SENHA OK")
        row = self.central.stock.rows[0]
        for line in ("001 ", "001X", "0250000001,%s" % row["unit"]):
            with self.subTest(line=line):
                self.assertTrue(c.lines(line)[-1].endswith(ERROR.encode()))
        for payload in ("1,%s" % row["unit"], "0000001,%s " % row["unit"], "0000001 ,%s" % row["unit"],
                        "0000001,%s,1" % row["unit"]):
            for code in ("025", "026"):
                with self.subTest(code=code, payload=payload):
                    self.assertTrue(c.lines("%s %s" % (code, payload))[-1].endswith(ERROR.encode()))
        self.assertEqual(len(c.lines("001")), 15)

    def test_a_reserved_quantity_only_right_aligned(self):
        c = self.client()
        self.assertEqual(c.login(), b"004 SENHA OK")
        row = self.central.stock.rows[3]
        key = "000101,%s,%s," % (row["code"], row["unit"])
        for quantity in ("1         ", "    1     ", "   -1     ", "         x"):
            with self.subTest(quantity=quantity):
                self.assertEqual(c.ask("002 " + key + quantity),
                                 "PARÂMETROS INVÁLIDOS NA RESERVA/.".encode("cp1252"))
        self.assertEqual(c.ask("002 " + key + "%10d" % 1), b"RESERVAOK")


if __name__ == "__main__":
    unittest.main()
