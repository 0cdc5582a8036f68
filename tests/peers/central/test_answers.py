import datetime
import json
import os
import tempfile
import unittest

from central import layouts_order as LO
from central import layouts_statement as LS
from central.answers import Answers
from central.dataset import Catalogue
from central.fixtures import Exchange
from central.textfiles import read_zip

TODAY = datetime.date(2026, 3, 9)
NOW = datetime.datetime(2026, 3, 9, 14, 30, 5)


class AnswerTests(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        cat = Catalogue("001", stores=2, products=30, items=10, today=TODAY)
        self.ex = Exchange(self.tmp.name, cat)
        self.ex.layout()
        self.answers = Answers(self.ex, "invoiced", clock=lambda: NOW)
        self.store = cat.stores[0]
        items = cat.current_agenda.items
        self.request = LO.OrderRequest(
            code="abcd000001", date=TODAY, total=round(2 * items[0].price + items[1].price, 2),
            cnpj=self.store.cnpj, name=self.store.razao, agenda=cat.current_agenda.code,
            version="8.0.0.1",
            items=[LO.OrderItem(items[0].code, 2, items[0].price, 1),
                   LO.OrderItem(items[1].code, 1, items[1].price, 2)])

    def tearDown(self):
        self.tmp.cleanup()

    def upload(self, data, name=None):
        path = self.ex.path("PEDIDOS", name or self.store.code + "abcd000001.PED")
        with open(path, "wb") as f:
            f.write(data)
        return self.answers.receive(path)

    def statement(self):
        name, data = read_zip(self.ex.path("BD", self.store.code + "_2.ZIP"))
        self.assertEqual(name, self.store.code + "_2.TXT")
        lines = data.decode("cp1252").split("\r\n")[:-1]
        return [line for line in lines if line[:2] != "15" and line[:2] != "16"]

    def test_an_order_is_answered_at_each_stage(self):
        self.assertTrue(self.upload(LO.write_order([self.request])))
        stages = {}
        for stage in ("imported", "analysed", "invoiced"):
            self.answers.advance(stage)
            stages[stage] = self.statement()
        req = LS.REQUEST.read(stages["imported"][0], typed=True)
        self.assertEqual((req["CODIGO"], req["NITEMSA"], req["TOTAL"]),
                         ("abcd000001", 0, self.request.total))
        items = [LS.REQUEST_ITEM.read(x) for x in stages["imported"][1:]]
        self.assertEqual([(i["STATUS"], i["REFERENCIA"]) for i in items],
                         [("1", "0000001"), ("1", "0000002")])
        self.assertEqual([x[:5] for x in stages["analysed"][3:]], ["03AV ", "03AV "])
        kinds = [x[:5] for x in stages["invoiced"]]
        self.assertEqual(kinds, ["01500", "02500", "02500", "03AV ", "03AV ", "03VE ",
                                 "03CV ", "06300", "04300", "10" + TODAY.strftime("%d/")[:3]])
        statuses = [LS.REQUEST_ITEM.read(x)["STATUS"] for x in stages["invoiced"][1:3]]
        self.assertEqual(statuses, ["8", "5"])
        ve = LS.EVENT.read(stages["invoiced"][5])
        invoice = LS.INVOICE.read(stages["invoiced"][7], typed=True)
        self.assertEqual(ve["CCDNFS"], "%06d001" % invoice["CODIGO"])
        self.assertAlmostEqual(invoice["VLRTOTAL"], 2 * self.request.items[0].price)
        receivable = LS.RECEIVABLE.read(stages["invoiced"][9], typed=True)
        self.assertEqual(receivable["NVALOR"], invoice["VLRTOTAL"])
        self.assertNotEqual(receivable["LINHA"].strip(), "")
        with open(os.path.join(self.tmp.name, "answers.json"), encoding="utf-8") as f:
            summary = json.load(f)["orders"][0]
        self.assertEqual(summary["stage"], "invoiced")
        self.assertEqual([r["type"] for r in summary["records"]],
                         ["01", "02", "02", "03", "03", "03", "03", "06", "04", "10"])
        self.assertEqual(summary["records"][0]["CODIGO"], "abcd000001")
        # Codes stay the same whatever the stage.
        self.assertEqual(stages["imported"][0][:8], stages["invoiced"][0][:8])
        self.assertEqual(stages["analysed"][3][:29], stages["invoiced"][3][:29])

    def test_a_request_sent_again_replaces_its_answer(self):
        self.upload(LO.write_order([self.request]))
        first = self.statement()
        self.request.items.pop()
        self.request.total = round(2 * self.request.items[0].price, 2)
        self.upload(LO.write_order([self.request]))
        again = self.statement()
        self.assertEqual([x[:2] for x in again].count("01"), 1)
        self.assertEqual(again[0][:8], first[0][:8])  # same central code
        self.assertEqual(LS.REQUEST.read(again[0], typed=True)["NITEMS"], 1)
        self.assertEqual(len(self.answers.orders), 1)

    def test_each_rewrite_is_listed_a_minute_later(self):
        path = self.ex.path("BD", self.store.code + "_2.ZIP")
        before = os.path.getmtime(path)
        self.upload(LO.write_order([self.request]))
        self.assertGreaterEqual(os.path.getmtime(path), before + 60)

    def test_rejected_files_write_nothing(self):
        path = self.ex.path("BD", self.store.code + "_2.ZIP")
        with open(path, "rb") as f:
            before = f.read()
        good = LO.write_order([self.request])
        self.request.items[0].code = "0009999999"
        cases = [
            (good + b"\r\n", None),
            (good, "999999abcd000001.PED"),
            (LO.write_order([self.request]), None),
        ]
        with self.assertLogs("central.answers", "WARNING") as logged:
            for data, name in cases:
                self.assertFalse(self.upload(data, name))
        self.assertEqual(len(logged.output), 3)
        self.assertEqual(len(self.answers.rejected), 3)
        with open(path, "rb") as f:
            self.assertEqual(f.read(), before)


if __name__ == "__main__":
    unittest.main()
