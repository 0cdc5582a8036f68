"""The stock server, through raw sockets on loopback."""

import datetime
import hashlib
import socket
import tempfile
import unittest

from central.central import Central
from central.stock import BLANK_AFTER, DEFAULT_SALT, END, ERROR, LOGIN_TRIES, LONG_ROW
from central.test_protocol import Client

TODAY = datetime.date(2026, 3, 9)


def digest(store, password, salt=DEFAULT_SALT):
    return hashlib.md5((store + password.strip().upper() + salt).encode("cp1252")).hexdigest()


class StockClient(Client):
    def login(self, store="000101", password="estoque"):
        self.greeting = self.line()
        return self.ask("004 %s,%s" % (store, digest(store, password)))

    def lines(self, text):
        """A multi-line reply, up to its terminator."""
        self.send(text)
        out = [self.line()]
        while END.encode() not in out[-1] and ERROR.encode() not in out[-1]:
            out.append(self.line())
        return out


class StockCase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.central = Central(self.tmp.name, stores=2, products=20, items=5, today=TODAY,
                               stock_port=0, late_seconds=0.6)
        self.central.layout().start()
        self.addCleanup(self.tmp.cleanup)
        self.addCleanup(self.central.stop)

    def client(self, login=True):
        c = StockClient(self.central.stock_port)
        self.addCleanup(c.close)
        if login:
            self.assertEqual(c.login(), b"004 SENHA OK")
        return c

    def stock_commands(self):
        return [(c["code"], c.get("payload")) for c in self.central.commands
                if c.get("server") == "estoque"]


class LoginTests(StockCase):
    def test_ready_line_names_the_stock_port(self):
        self.assertGreater(self.central.stock_port, 0)
        self.assertEqual(self.central.ready_line().split()[6], str(self.central.stock_port))

    def test_logins(self):
        cases = [  # store, password, faults, reply
            ("000101", "estoque", set(), b"004 SENHA OK"),
            ("000102", " Estoque ", set(), b"004 SENHA OK"),
            ("000101", "errada", set(), "SENHA INVÁLIDA PARA A LOJA 000101/.".encode("cp1252")),
            ("000999", "estoque", set(), "LOJA 000999 NÃO CADASTRADA NA REDE/.".encode("cp1252")),
            ("000101", "estoque", {"refuse-login"},
             "SENHA INVÁLIDA PARA A LOJA 000101/.".encode("cp1252")),
        ]
        for store, password, faults, reply in cases:
            with self.subTest(store=store, password=password, faults=faults):
                self.central.faults.set(faults)
                c = self.client(login=False)
                self.assertEqual(c.login(store, password), reply)
                self.assertEqual(c.greeting, b"220 TIVRA-Estoque simulado: pronto.")

    def test_a_connection_has_three_tries(self):
        c = self.client(login=False)
        c.line()  # the greeting
        for _ in range(LOGIN_TRIES):
            self.assertTrue(c.ask("004 000101,%s" % digest("000101", "errada")).startswith(
                "SENHA INVÁLIDA".encode("cp1252")))
        # Even the right password is refused once the tries are used.
        self.assertEqual(c.ask("004 000101,%s" % digest("000101", "estoque")),
                         "NÚMERO DE TENTATIVAS EXCEDIDO NESTA CONEXÃO/.".encode("cp1252"))
        self.assertTrue(c.lines("001")[-1].endswith(ERROR.encode()))

    def test_a_login_refused_once_is_then_accepted(self):
        self.central.faults.set({"refuse-login-once"})
        c = self.client(login=False)
        self.assertEqual(c.login(), "SENHA INVÁLIDA PARA A LOJA 000101/.".encode("cp1252"))
        self.assertEqual(c.ask("004 000101,%s" % digest("000101", "estoque")), b"004 SENHA OK")
        # Once per server: a new connection is accepted at once.
        self.client()

    def test_the_digest_is_never_recorded(self):
        self.client()
        login = [c for c in self.central.commands if c["code"] == "004"]
        self.assertEqual(login, [{"session": 1001, "code": "004", "server": "estoque",
                                  "store": "000101", "accepted": True}])

    def test_commands_before_the_login_are_refused(self):
        c = self.client(login=False)
        c.line()
        self.assertEqual(c.lines("001"), [b"ACESSO NEGADO: FA\xc7A O LOGIN" + ERROR.encode()])
        self.assertTrue(c.ask("002 000101,0000001,001,         1").endswith(b"/."))


class StockListTests(StockCase):
    def test_the_list_and_its_columns(self):
        lines = self.client().lines("001")
        self.assertTrue(lines[0].startswith(b"001 SALDO DE ESTOQUE"))
        self.assertEqual(lines[-1], END.encode())
        body = [l.decode("cp1252") for l in lines[1:-1]]
        # An empty line among the rows, as centrals send; the program skips it.
        self.assertEqual(body[BLANK_AFTER + 1], "")
        products = [p for p in body if p]
        self.assertEqual(len(products), 12)
        self.assertEqual([len(p) for p in products[:4]], [365, 365, 365, 346])
        # A line that runs past the last column read, its columns unchanged.
        self.assertGreater(len(products[LONG_ROW]), 365)
        self.assertEqual(int(products[LONG_ROW][346:365]), self.central.stock.rows[LONG_ROW]["per_pack"])
        first = self.central.stock.rows[0]
        p = products[0]
        self.assertEqual((p[0:7], p[7:10]), (first["code"], first["unit"]))
        self.assertEqual(int(p[10:20]), 50)
        self.assertEqual(int(p[39:49]), first["reserved"])
        self.assertEqual(p[149:153], "%04d" % first["brand"])
        self.assertEqual(p[203:213], (TODAY + datetime.timedelta(days=30)).strftime("%d/%m/%Y"))
        self.assertEqual(p[225:325].strip(), "VALIDADE CURTA: CONSULTE A REDE")
        self.assertEqual(p[325], "1")
        self.assertEqual(int(products[2][346:365]), 0)
        self.assertEqual(products[5][149:153], "0099")

    def test_an_empty_stock_is_a_heading_and_the_end(self):
        self.central.faults.set({"stock-empty"})
        lines = self.client().lines("001")
        self.assertEqual(len(lines), 2)
        self.assertEqual(lines[1], END.encode())

    def test_reply_faults(self):
        cases = [  # fault, what the client reads
            ("split-lines:001", 15),
            ("merge-lines", 15),
            ("error-reply:001", 1),
        ]
        for fault, count in cases:
            with self.subTest(fault=fault):
                self.central.faults.set({fault})
                lines = self.client().lines("001")
                self.assertEqual(len(lines), count)

    def test_silence_then_the_next_command_is_answered(self):
        c = self.client()
        self.central.faults.set({"silence:001"})
        c.send("001")
        self.central.faults.set(set())
        self.assertEqual(c.lines("025 0000001,%s" % self.central.stock.rows[0]["unit"])[-1],
                         END.encode())

    def test_a_cut_reply_closes_the_connection(self):
        c = self.client()
        self.central.faults.set({"close-mid-reply:001"})
        c.send("001")
        data = c.rest()
        self.assertTrue(0 < len(data))
        self.assertNotIn(END.encode(), data)

    def test_late_reply_comes_after_the_wait(self):
        c = self.client()
        self.central.faults.set({"late-reply:001"})
        c.sock.settimeout(0.2)
        c.send("001")
        with self.assertRaises(socket.timeout):
            c.line()
        c.sock.settimeout(10)
        self.assertTrue(c.line().startswith(b"001 "))


class ReserveTests(StockCase):
    def test_reservations(self):
        c = self.client()
        row = self.central.stock.rows[3]
        available = row["qtde"] - row["reserved"]
        cases = [  # store, quantity, reply
            ("000101", 0, b"/."),
            ("000101", available + 1, b"/."),
            ("000102", 1, b"/."),
            ("000101", available, b"RESERVAOK"),
        ]
        for store, qty, reply in cases:
            with self.subTest(store=store, qty=qty):
                answer = c.ask("002 %s,%s,%s,%10d" % (store, row["code"], row["unit"], qty))
                self.assertTrue(answer.endswith(reply), answer)
        self.assertEqual(row["qtde"] - row["reserved"], 0)

    def test_a_reservation_of_other_widths_is_refused_not_trimmed(self):
        c = self.client()
        row = self.central.stock.rows[3]
        before = row["reserved"]
        for payload in ("000101,%s,%s,1" % (row["code"], row["unit"]),          # quantity not aligned
                        " 000101,%s,%s,%10d" % (row["code"], row["unit"], 1),  # store of 7
                        "000101,%s ,%s,%10d" % (row["code"], row["unit"], 1),  # code of 8
                        "000101,%s,%s,%10d," % (row["code"], row["unit"], 1)):  # a fifth field
            with self.subTest(payload=payload):
                self.assertEqual(c.ask("002 " + payload), "PARÂMETROS INVÁLIDOS NA RESERVA/.".encode("cp1252"))
        self.assertEqual(row["reserved"], before)
        own = next(code for code, r in self.central.stock.reservations.items()
                   if r["store"] == "000101" and r["origin"] == 3)
        self.assertTrue(c.ask("027 %s " % own).startswith("CÓDIGO DE RESERVA INVÁLIDO".encode("cp1252")))
        self.assertIn(own, self.central.stock.reservations)

    def test_due_dates_and_own_reservations(self):
        c = self.client()
        row = self.central.stock.rows[0]
        key = "%s,%s" % (row["code"], row["unit"])
        due = c.lines("025 " + key)
        self.assertEqual(len(due), 6)
        self.assertEqual(due[1][:10], (TODAY + datetime.timedelta(days=28)).strftime("%d/%m/%Y").encode())
        mine = [l.split(b"\0") for l in c.lines("026 " + key)[1:-1]]
        # Numbers right-aligned in their widths, keys and description padded.
        self.assertEqual([(len(f), f[3], f[7]) for f in mine],
                         [(9, b"%10d" % 4, b"3"), (9, b"%10d" % 2, b"1"), (9, b"%10d" % 0, b"3"),
                          (8, b"%10d" % 7, b"3")])
        self.assertEqual([(len(f[0]), len(f[1]), len(f[2]), len(f[4])) for f in mine], [(7, 3, 100, 19)] * 4)
        before = row["reserved"]
        self.assertEqual(c.ask("027 " + mine[1][8].decode()), b"RESERVA %s FEITA NA REDE: S\xd3 PODE "
                         b"SER CANCELADA L\xc1" % mine[1][8])
        self.assertTrue(c.ask("027 " + mine[0][8].decode()).startswith(b"027 "))
        self.assertEqual(row["reserved"], before - 4)

    def test_quit_ends_the_connection_and_is_recorded(self):
        c = self.client()
        c.send("QUIT")
        self.assertEqual(c.rest(), b"")
        self.assertEqual(self.stock_commands()[-1], ("QUIT", None))


if __name__ == "__main__":
    unittest.main()
