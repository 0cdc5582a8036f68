import unittest
import xml.etree.ElementTree as ET
from types import SimpleNamespace

from . import documents as D

NS = "{%s}" % D.NFE_NS


def invoice(code):
    v = {"CODIGO": "%06d" % code, "DATA": "05/12/2026", "DTEMI": "05/12/2026", "DOCUM": "1240",
         "CCDCFOP": "5102", "CCDFIC": "000101"}
    for name in ("BASEICMS", "VLRICMS", "BASEICMSS", "VLRICMSS", "VLRPROD", "VLRFRETE",
                 "VLRSEGUR", "VLROUTRA", "VLRIPI", "VLRDESCO"):
        v[name] = "0.00"
    v["VLRTOTAL"] = "80.00"
    return v


ITEM = {"PRODUTO": "0000002-001", "QTDE": "16.000", "PRECO": "5.00", "ICMS": "18.00"}
CENTRAL = SimpleNamespace(cnpj="12345678000195", razao="CENTRAL DE COMPRAS 001")
STORE = SimpleNamespace(cnpj="11222333000181", razao="SUPERMERCADO SAO JOAO LTDA")


class Documents(unittest.TestCase):
    def test_key_has_its_check_digit(self):
        key = D.nfe_key("05/12/2026", STORE.cnpj, "11")
        self.assertEqual(len(key), 44)
        self.assertEqual(D.check_digit(key[:43]), key[43])
        self.assertEqual(D.check_digit("41260712ABC34500DE3555002000098765155667788"), "7")

    def test_even_codes_come_with_the_protocol(self):
        for code, root in ((10, "nfeProc"), (11, "NFe")):
            xml = D.nfe_xml(invoice(code), [ITEM], CENTRAL, STORE, lambda key: None)
            tree = ET.fromstring(xml.encode("utf-8"))
            self.assertEqual(tree.tag, NS + root)
            inf = tree.find(".//" + NS + "infNFe")
            self.assertEqual(inf.get("Id"), "NFe" + D.nfe_key("05/12/2026", STORE.cnpj, str(code)))
            self.assertEqual(len(inf.findall(NS + "det")), 1)
            self.assertEqual(inf.find(NS + "total/" + NS + "ICMSTot/" + NS + "vNF").text, "80.00")

    def test_xml_travels_as_its_utf8_bytes(self):
        xml = D.nfe_xml(invoice(10), [ITEM], CENTRAL, STORE, lambda key: None)
        line = D.xml_line(xml)
        self.assertEqual(line.encode("cp1252"), xml.encode("utf-8"))

    def test_bill_pdf_is_a_pdf_with_right_offsets(self):
        pdf = D.bill_pdf(["BOLETO", "Valor: R$ 10,00 (dez)"])
        self.assertTrue(pdf.startswith(b"%PDF-"))
        start = int(pdf.rsplit(b"startxref\r\n", 1)[1].split(b"\r\n")[0])
        self.assertTrue(pdf[start:].startswith(b"xref"))
        line = D.line_text(pdf)
        self.assertNotIn("\r\n", line)
        self.assertEqual(line.replace(D.LINE_BREAK, "\r\n").encode("cp1252"), pdf)


if __name__ == "__main__":
    unittest.main()
