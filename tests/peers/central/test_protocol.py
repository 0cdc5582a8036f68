"""The protocol and lock servers, through raw sockets on loopback."""

import datetime
import hashlib
import json
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

from central import xpz
from central.central import DEFAULT_SALT, Central
from central.test_server import order_bytes

TODAY = datetime.date(2026, 3, 9)
DAY = TODAY.strftime("%Y%m%d")
CODES = "000101,000102,"


def md5(text):
    return hashlib.md5(text.encode("cp1252")).hexdigest()


class Client:
    """A bare line client: nothing of the program's framing code."""

    def __init__(self, port, timeout=10):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout)
        self.buffer = b""

    def close(self):
        self.sock.close()

    def recv(self):
        return self.sock.recv(1 << 16)

    def line(self):
        while b"\r\n" not in self.buffer:
            data = self.recv()
            if not data:
                raise EOFError(self.buffer)
            self.buffer += data
        line, _, self.buffer = self.buffer.partition(b"\r\n")
        return line

    def rest(self):
        """Everything until the server closes."""
        while True:
            data = self.recv()
            if not data:
                out, self.buffer = self.buffer, b""
                return out
            self.buffer += data

    def send(self, text):
        self.sock.sendall(text.encode("cp1252") + b"\r\n")

    def ask(self, text):
        self.send(text)
        return self.line()

    def login(self, codes=CODES, salt=DEFAULT_SALT, day=DAY):
        self.greeting = self.line()
        k = md5(codes + day + salt)
        reply = self.ask("037 " + codes + "\0" + k)
        first, _, key = reply[4:].partition(b"\0")
        t = "45296.12"
        self.send("038 " + t + "\0" + md5(day + salt + t + key.decode()) + "\0")
        return reply, k, key.decode()


class ServerCase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.central = Central(self.tmp.name, stores=2, products=20, items=5, today=TODAY,
                               server_port=0, lock_port=0, reply_delay=0.3,
                               late_seconds=0.6)
        self.central.layout().start()
        self.addCleanup(self.tmp.cleanup)
        self.addCleanup(self.central.stop)

    def client(self):
        c = Client(self.central.server_port)
        self.addCleanup(c.close)
        return c

    def logged_in(self):
        c = self.client()
        c.login()
        return c


class ProtocolTests(ServerCase):
    def test_ports_and_ready_line(self):
        c = self.central
        self.assertGreater(c.server_port, 0)
        self.assertGreater(c.lock_port, 0)
        self.assertEqual(c.ready_line().split()[4:], [str(c.server_port), str(c.lock_port), "0"])

    def test_login_accepted_with_the_server_proof(self):
        c = self.client()
        reply, k, key = c.login()
        self.assertEqual(c.greeting[:4], b"220 ")
        self.assertEqual(reply, b"037 " + md5(k).encode() + b"\0" + key.encode())
        self.assertEqual(len(key), 16)
        self.assertEqual(c.ask("061 000101"), b"061 100000.00\x001234.56\x000.00")
        logins = [e for e in self.central.commands if e["code"] in ("037", "038")]
        self.assertEqual(logins, [
            {"session": 1, "code": "037", "stores": ["000101", "000102"], "accepted": True},
            {"session": 1, "code": "038", "accepted": True}])
        with open(os.path.join(self.tmp.name, "commands.json"), encoding="utf-8") as f:
            self.assertNotIn(md5(k), f.read())

    def test_login_refused(self):
        cases = [
            ("wrong salt", CODES, "OUTRO-SAL-00", DAY),
            ("wrong day", CODES, DEFAULT_SALT, "20260308"),
            ("unknown store", "000101,000999,", DEFAULT_SALT, DAY),
        ]
        for name, codes, salt, day in cases:
            with self.subTest(name):
                c = self.client()
                reply, k, key = c.login(codes, salt, day)
                self.assertEqual(reply, b"037 ACESSO NEGADO\0")
                self.assertEqual(c.ask("061 000101")[:4], b"530 ")

    def test_wrong_038_proof_leaves_the_session_refused(self):
        c = self.client()
        c.line()
        k = md5(CODES + DAY + DEFAULT_SALT)
        self.assertEqual(c.ask("037 " + CODES + "\0" + k)[:4], b"037 ")
        c.send("038 100.00\0" + "0" * 32 + "\0")
        self.assertEqual(c.ask("043")[:4], b"530 ")

    def test_statistics_need_no_login(self):
        c = self.client()
        c.line()
        fields = c.ask("999 ESTATISTICA")[4:].split(b"\0")
        self.assertEqual(len(fields), 5)
        self.assertEqual(fields[2], b"")

    def test_replies_byte_for_byte(self):
        c = self.logged_in()
        cases = [
            ("042 0000000002", b"042 LIBERADO"),
            ("042 0000000001", b"042 FECHADO"),
            ("051 abcd000001", b"051 "),
            ("133", b"133 2\x00000001\x00COTA\xc7\xc3O NORMAL\x001\x06"
                    b"2\x00000002\x00COTA\xc7\xc3O REL\xc2MPAGO\x002"),
            ("035 101",
             b"035 1\x00000990\x00MERCADO DE OUTRO ASSOCIADO\x005\x009000\x00\x003\x006"),
            ("060 77", b"060 REGISTRO 77 N\xc3O ENCONTRADO"),
            ("123 x", b"500 Comando desconhecido: 123"),
            ("045 000101", b"501 Par\xe2metros inv\xe1lidos no comando 045."),
            ("047 000103\0", b"530 A loja 000103 n\xe3o pertence a esta sess\xe3o."),
        ]
        for request, expected in cases:
            with self.subTest(request):
                self.assertEqual(c.ask(request), expected)

    def test_agenda_file_reply_carries_the_published_agenda(self):
        c = self.logged_in()
        self.assertEqual(c.ask("039 "), b"039 0000000002")
        records = [r.split(b"\0") for r in c.line().split(b"\x06")]
        agenda = self.central.catalogue.current_agenda
        self.assertEqual(records[0], [b"1", b"0000000002", b"08/03/2026", b"0800", b"08/04/2026",
                                      agenda.descr.encode("cp1252"), b"1800", b"08/03/2026",
                                      b"0800"])
        items = [r for r in records if r[0] == b"2"]
        self.assertEqual([r[1].decode() for r in items], [i.code for i in agenda.items])
        # The payment condition as the layout gives it, C 5, the key of a type 4 record.
        conditions = {r[1] for r in records if r[0] == b"4"}
        self.assertTrue(all(len(r[11]) == 5 and r[11] in conditions for r in items))
        first = agenda.items[0]
        self.assertEqual(items[0][2].decode(), first.product.key)
        self.assertEqual(items[0][5].decode(), "%.2f" % first.price)
        self.assertEqual(len(items[0]), 15)
        self.assertEqual({r[1] for r in records if r[0] == b"3"}, {b"000101", b"000102"})

    def test_invoice_file_reply_and_payables(self):
        c = self.logged_in()
        self.assertEqual(c.ask("045 000101\0\0"), b"045")
        records = [r.split(b"\0") for r in c.line().split(b"\x06")]
        invoices = [r for r in records if r[0] == b"1"]
        self.assertTrue(all(len(r) == 22 and r[5].startswith(b"NF ") for r in invoices))
        items = [r for r in records if r[0] == b"2"]
        self.assertEqual(items[0][:5], [b"2", invoices[0][1], b"001", items[0][3], items[0][4]])
        self.assertEqual((len(items[0][3]), len(items[0][4])), (7, 3))
        self.assertEqual(len([r for r in records if r[0] == b"6"]), 1)  # the withdrawn one
        self.central.faults.set({"cancel-invoices"})
        c.ask("045 000101\0\0")
        cancelled = [r for r in c.line().split(b"\x06") if r[:2] == b"1\0"]
        self.assertTrue(all(r.split(b"\0")[5] == b"" and r.split(b"\0")[20] == b"09/03/2026"
                            for r in cancelled))
        payables = [r.split(b"\0") for r in c.ask("047 000101\0")[4:].split(b"\x06")]
        self.assertEqual({r[0] for r in payables}, {b"3", b"4", b"7"})
        # Every payment (4) is of an account (3) sent with it, by CDCONTA = CCODIG; each bill (7)
        # is due when its account is.
        accounts = {r[7]: r for r in payables if r[0] == b"3" and r[7]}
        self.assertTrue(all(r[2] in accounts for r in payables if r[0] == b"4" and r[8] != b"T"))
        for bill in (r for r in payables if r[0] == b"7"):
            self.assertEqual(bill[4], accounts[bill[7]][1])
        self.assertIn([b"3", b"", b"", b"", b"", b"", b"", payables[2][7], b"", b"", b"000101",
                       b"T"], payables)
        self.central.faults.set({"delete-payables"})
        marked = [r.split(b"\0") for r in c.ask("047 000101\0")[4:].split(b"\x06")]
        self.assertTrue(all(r[11] == b"T" for r in marked if r[0] == b"3"))

    def test_orders_through_the_server_are_answered_like_ftp_orders(self):
        c = self.logged_in()
        name = "000101abcd000001.PED"
        content = order_bytes(self.central.catalogue).decode("cp1252")
        self.assertEqual(c.ask("042 0000000002"), b"042 LIBERADO")
        self.assertEqual(c.ask("049 " + name + "\t" + content.replace("\r\n", "\0\r\x05")),
                         b"049 OK")
        with open(self.central.exchange.path("PEDIDOS", name), "rb") as f:
            self.assertEqual(f.read(), order_bytes(self.central.catalogue))
        self.assertEqual(c.ask("051 abcd000001"), b"051 ")  # not imported yet
        self.assertEqual(c.ask("050"), b"050 \0")
        ccdtiv = self.central.answers.orders[0].requests[0].ccdtiv
        self.assertEqual(c.ask("051 abcd000001"), b"051 %06d" % ccdtiv)
        with open(os.path.join(self.tmp.name, "answers.json"), encoding="utf-8") as f:
            self.assertEqual(json.load(f)["arrivals"], [name])
        requests = c.ask("056 000101\0\0")[4:].split(b"\x07")
        mine = [r.split(b"\0") for r in requests if r.split(b"\0")[1] == b"abcd000001"]
        self.assertEqual(mine[0][6], b"%06d" % ccdtiv)
        lines = c.ask("057 %06d" % ccdtiv)[4:].split(b"\x07")
        self.assertEqual(lines[0].split(b"\0")[17], b"%06d" % ccdtiv)
        self.assertEqual(lines[0].split(b"\0")[14], b"0000001")
        # Field 15 in each form a central gives an own item's reference.
        for fault, reference in (("reference-order", b"0000001"), ("reference-central", b"0010001"),
                                 ("reference-short", b"001    ")):
            with self.subTest(fault=fault):
                self.central.faults.set({fault})
                lines = c.ask("057 %06d" % ccdtiv)[4:].split(b"\x07")
                self.assertEqual(lines[0].split(b"\0")[14], reference)
        self.central.faults.set(set())

    def test_items_of_a_request_typed_at_the_central_carry_no_reference(self):
        c = self.logged_in()
        requests = [r.split(b"\0") for r in c.ask("056 000101\0\0")[4:].split(b"\x07")]
        typed = next(r for r in requests if r[1] == b"" and r[7] == b"3")
        items = [r.split(b"\0") for r in c.ask(b"057 ".decode() + typed[6].decode())[4:].split(b"\x07")]
        items = [r for r in items if r[0] == b"01"]
        self.assertEqual([r[1] for r in items], [b"001", b"002", b"003"])
        self.assertEqual({r[14] for r in items}, {b""})

    def test_invoice_items_without_their_invoices(self):
        c = self.logged_in()
        self.central.faults.set({"invoice-items-only"})
        self.assertEqual(c.ask("045 000101\0\0"), b"045")
        kinds = {r.split(b"\0")[0] for r in c.line().split(b"\x06")}
        self.assertIn(b"2", kinds)
        self.assertNotIn(b"1", kinds)

    def test_refused_order_file(self):
        c = self.logged_in()
        bad = order_bytes(self.central.catalogue).decode("cp1252") + "\r\n"
        reply = c.ask("049 000101abcd000001.PED\t" + bad.replace("\r\n", "\0\r\x05"))
        self.assertTrue(reply.startswith(b"049 ARQUIVO RECUSADO: "), reply)
        self.assertEqual(c.ask("049 ../x.PED\tx")[:22], b"049 ARQUIVO RECUSADO: ")
        self.assertEqual(self.central.answers.arrivals, [])

    def test_proposal_orders_saved_and_counted(self):
        c = self.logged_in()
        # Numbers may carry leading blanks; a new order line has id 0.
        orders = "\x00".join(["  101", "000101", "    4", "linha 1\tlinha 2", "    0"]) + "\x06"
        orders += "\x00".join(["  101", "000102", "    3", "", "0"]) + "\x06"
        self.assertEqual(c.ask("036 " + orders), b"036 7")
        lines = [r.split(b"\0") for r in c.ask("035 101")[4:].split(b"\x06")]
        self.assertEqual([r[1:5] for r in lines], [
            [b"000101", "MERCADO SÃO JOÃO 1".encode("cp1252"), b"4", b"9200"],
            [b"000102", b"MERCADO BOA VISTA 2", b"3", b"9201"],
            [b"000990", b"MERCADO DE OUTRO ASSOCIADO", b"5", b"9000"]])
        self.assertEqual(lines[0][5], b"linha 1\tlinha 2")
        items = [r.split(b"\0") for r in c.ask("034 1\0'000101'")[4:].split(b"\x06")]
        self.assertEqual([(r[12], r[9], r[13]) for r in items],
                         [(b"101", b"4", b"4"), (b"102", b"0", b"0"), (b"103", b"0", b"0")])
        self.assertEqual(c.ask("036 " + orders.replace("000102", "000199"))[:4], b"530 ")

    def test_requested_proposal_items_as_real_centrals_send_them(self):
        c = self.logged_in()
        start = (TODAY - datetime.timedelta(days=30)).strftime("%d/%m/%Y")
        end = TODAY.strftime("%d/%m/%Y")
        lines = [r.split(b"\0") for r in c.ask("044 000101\0%s\0%s" % (start, end))[4:].split(b"\x06")]
        # Items 301, 302 (closed proposal 3, deadline hour 1200) and 401 (cancelled proposal 4,
        # no deadline hour: its record stops at field 21).
        self.assertEqual([(r[19], r[1], r[15]) for r in lines],
                         [(b"3", b"12", b"2"), (b"3", b"0", b"2"), (b"4", b"3", b"3")])
        self.assertEqual([len(r) for r in lines], [22, 22, 21])
        self.assertEqual(lines[1][3], b"")                  # an origin left empty
        self.assertEqual(lines[2][4], b"CONFERIR\tVALIDADE")  # a note of two lines
        self.assertEqual(lines[0][21], b"1200")
        # A period without requests, and a store without any.
        self.assertEqual(c.ask("044 000101\x0001/01/2020\x0031/01/2020"), b"044 ")
        self.assertEqual(c.ask("044 000102\0%s\0%s" % (start, end)), b"044 ")

    def test_campaign_lines_end_with_fim(self):
        c = self.logged_in()
        c.send("058 '000101'\0sim")
        lines = []
        while not lines or lines[-1] != b"058 FIM":
            lines.append(c.line())
        self.assertTrue(all(x.startswith(b"058 ") for x in lines))
        self.assertEqual([x[4:6] for x in lines[:-1]], [b"01", b"02", b"02", b"02"])
        purchase = ["059 0", "000101", "000101", "10/03/2026", "99.90", "nota"]
        self.assertEqual(c.ask("\x00".join(purchase)), b"059 3")
        self.assertEqual(c.ask("060 3"), b"060 OK")
        purchase[1] = "999999"  # no such partner
        self.assertEqual(c.ask("\x00".join(purchase)), b"059 0")

    def test_refuse_purchase_refuses_the_last_store_only(self):
        c = self.logged_in()
        self.central.faults.set({"refuse-purchase"})
        first = ["059 0", "000101", "000101", "10/03/2026", "99.90", ""]
        last = ["059 0", "000101", "000102", "10/03/2026", "99.90", ""]
        self.assertEqual(c.ask("\x00".join(last)), b"059 0")
        self.assertNotEqual(c.ask("\x00".join(first)), b"059 0")


class FaultTests(ServerCase):
    def test_split_lines_arrive_in_pieces(self):
        c = self.logged_in()
        self.central.faults.set({"split-lines"})
        self.assertEqual(c.ask("042 0000000002"), b"042 LIBERADO")
        self.assertEqual(self.central.servers.last_writes, [2, 5, 6, 1])
        c.send("043")
        self.assertGreater(len(c.line()), 100)

    def test_merged_lines_arrive_in_one_read_with_an_announcement(self):
        c = self.logged_in()
        self.central.faults.set({"merge-lines:042"})
        c.send("042 0000000002")
        announcement = (b"040 0000000002\0PAUTA DE REPOSI\xc7\xc3O \x96 QUINZENA ATUAL"
                        b"\x0008/03/2026\x0008/04/2026")
        self.assertEqual(c.line(), announcement)
        self.assertEqual(c.line(), b"042 LIBERADO")
        self.assertEqual(self.central.servers.last_writes, [len(announcement) + 16])

    def test_announcement_before_the_reply(self):
        c = self.logged_in()
        self.central.faults.set({"announce-040"})
        c.send("051 x")
        self.assertEqual(c.line()[:15], b"040 0000000002\0")
        self.assertEqual(c.line(), b"051 ")

    def test_announcement_of_another_agenda_after_the_reply(self):
        c = self.logged_in()
        self.central.faults.set({"announce-040-after:051"})
        c.send("051 x")
        self.assertEqual(c.line(), b"051 ")
        self.assertEqual(c.line()[:15], b"040 9999999999\0")

    def test_file_reply_cut_by_a_closed_connection(self):
        c = self.logged_in()
        self.central.faults.set({"close-mid-reply:039"})
        c.send("039 ")
        header, _, content = c.rest().partition(b"\r\n")
        self.assertEqual(header, b"039 0000000002")
        self.assertTrue(content.startswith(b"1\x000000000002\x00"))
        self.assertNotIn(b"\r\n", content)

    def test_file_reply_cut_by_the_internal_error_marker_at_every_byte(self):
        marker = b"<__ERRO_INTERNO__>"
        c = self.logged_in()
        whole = c.ask("045 000101\0\0") and c.line()
        for cut in range(len(marker) + 1):
            with self.subTest(cut=cut):
                self.central.faults.set({"error-in-file@%d:045" % cut})
                self.assertEqual(c.ask("045 000101\0\0"), b"045")
                line = c.line()
                half = whole[:len(whole) // 2]
                self.assertEqual(line, half + b"500 Erro interno simulado no servidor da rede" + marker)
                writes = self.central.servers.last_writes
                self.assertEqual(writes[0], 5)
                self.assertEqual(writes[-1], len(marker) - cut + 2)
                self.assertEqual(sum(writes), len(line) + 7)
        self.central.faults.set({"error-in-file"})
        self.assertEqual(c.ask("042 0000000002"), b"042 LIBERADO")  # not a file: no cut

    def test_unsolicited_error_after_the_reply(self):
        c = self.logged_in()
        self.central.faults.set({"error-after:051"})
        self.assertEqual(c.ask("051 x"), b"051 ")
        self.assertEqual(c.line(), b"550 Erro simulado depois da resposta ao comando 051.")

    def test_silence_then_next_command(self):
        c = self.logged_in()
        self.central.faults.set({"silence:042"})
        c.send("042 0000000002")
        self.assertEqual(c.ask("051 x"), b"051 ")

    def test_close_mid_reply(self):
        c = self.logged_in()
        self.central.faults.set({"close-mid-reply"})
        c.send("043")
        rest = c.rest()
        self.assertTrue(rest.startswith(b"043 1\0"))
        self.assertNotIn(b"\r\n", rest)

    def test_late_and_delayed_replies(self):
        c = self.logged_in()
        for fault, least in (("delay-reply", 0.3), ("late-reply", 0.6)):
            with self.subTest(fault):
                self.central.faults.set({fault})
                sent = time.monotonic()
                self.assertEqual(c.ask("042 0000000002"), b"042 LIBERADO")
                self.assertGreaterEqual(time.monotonic() - sent, least)

    def test_error_replies_and_internal_error(self):
        c = self.logged_in()
        self.central.faults.set({"error-reply:043", "internal-error:047"})
        self.assertEqual(c.ask("043"), b"550 Erro simulado ao executar o comando 043.")
        self.assertEqual(c.ask("047 000101\0"),
                         b"500 Erro interno simulado no servidor da rede<__ERRO_INTERNO__>")
        self.assertEqual(c.ask("042 0000000002"), b"042 LIBERADO")

    def test_greetings(self):
        for fault, expected in (("bad-greeting", b"421 Servidor ocupado, tente mais tarde."),
                                (None, b"220 TIVRA-Server simulado: pronto.")):
            with self.subTest(fault):
                self.central.faults.set({fault} if fault else set())
                self.assertEqual(self.client().line(), expected)
        # A server that turned the connection away answers nothing on it.
        self.central.faults.set({"bad-greeting"})
        c = self.client()
        c.line()
        c.send("999 ESTATISTICA")
        c.sock.settimeout(0.3)
        with self.assertRaises(socket.timeout):
            c.line()
        self.central.faults.set({"no-greeting"})
        c = self.client()
        c.sock.settimeout(0.3)
        with self.assertRaises(socket.timeout):
            c.line()

    def test_untargeted_faults_spare_the_login(self):
        self.central.faults.set({"silence"})
        c = self.client()
        reply, k, _ = c.login()
        self.assertEqual(reply[:36], b"037 " + md5(k).encode())

    def test_fault_file_names_server_faults(self):
        path = os.path.join(self.tmp.name, "faults")
        self.central.faults.control_file = path
        with open(path, "w", encoding="utf-8") as f:
            f.write("error-reply:042, bogus-fault")
        c = self.logged_in()
        self.assertEqual(c.ask("042 0000000002")[:4], b"550 ")
        with self.assertRaises(ValueError):
            self.central.faults.set({"silence:42"})


class LockTests(ServerCase):
    def connect(self):
        c = Client(self.central.lock_port)
        self.addCleanup(c.close)
        return c

    def wait_events(self, count):
        deadline = time.monotonic() + 10
        while len(self.central.lock_events) < count and time.monotonic() < deadline:
            time.sleep(0.01)  # waiting for the server's thread only

    def test_one_holder_at_a_time_in_arrival_order(self):
        first = self.connect()
        self.assertEqual((first.line(), first.line()), (b"002", b"003"))
        second = self.connect()
        self.assertEqual(second.line(), b"002")
        third = self.connect()
        self.assertEqual(third.line(), b"002")
        second.sock.settimeout(0.3)
        with self.assertRaises(socket.timeout):
            second.line()
        first.close()
        second.sock.settimeout(10)
        self.assertEqual(second.line(), b"003")
        second.close()
        self.assertEqual(third.line(), b"003")
        third.close()
        self.wait_events(9)
        self.assertEqual(self.central.lock_events, [
            ("accepted", 1), ("granted", 1), ("accepted", 2), ("accepted", 3),
            ("released", 1), ("granted", 2), ("released", 2), ("granted", 3), ("released", 3)])

    def test_waiter_that_leaves_is_never_granted(self):
        first = self.connect()
        first.line(), first.line()
        second = self.connect()
        second.line()
        second.close()
        self.wait_events(4)
        first.close()
        self.wait_events(5)
        self.assertEqual(self.central.lock_events[-2:], [("left", 2), ("released", 1)])

    def test_never_grant(self):
        self.central.faults.set({"lock-never-grant"})
        c = self.connect()
        self.assertEqual(c.line(), b"002")
        c.sock.settimeout(0.3)
        with self.assertRaises(socket.timeout):
            c.line()


class CommandLineTests(unittest.TestCase):
    def test_servers_started_from_the_command_line(self):
        with tempfile.TemporaryDirectory() as tmp:
            ready = os.path.join(tmp, "ready")
            directory = os.path.join(tmp, "login.xpz")
            proc = subprocess.Popen(
                [sys.executable, os.path.join(os.path.dirname(__file__), "central.py"),
                 "--root", os.path.join(tmp, "root"), "--stores", "2", "--products", "10",
                 "--today", "2026-03-09", "--ready-file", ready, "--xpz", directory,
                 "--server-port", "0", "--lock-port", "0", "--server-salt", "OUTRO-SAL-99",
                 "--fault", "error-reply:043", "--limit", "-1"],
                stderr=subprocess.DEVNULL)
            try:
                deadline = time.monotonic() + 20
                while not os.path.exists(ready) and proc.poll() is None \
                        and time.monotonic() < deadline:
                    time.sleep(0.02)  # waiting for readiness only
                with open(ready, encoding="utf-8") as f:
                    fields = f.read().split()
                self.assertEqual(len(fields), 7)
                self.assertEqual(fields[6], "0")  # no stock server asked for
                c = Client(int(fields[4]))
                self.addCleanup(c.close)
                reply, k, _ = c.login(salt="OUTRO-SAL-99")
                self.assertEqual(reply[:36], b"037 " + md5(k).encode())
                self.assertEqual(c.ask("043")[:4], b"550 ")
                self.assertEqual(c.ask("061 000102"), b"061 -1.00\x001234.56\x000.00")
                lock = Client(int(fields[5]))
                self.addCleanup(lock.close)
                self.assertEqual((lock.line(), lock.line()), (b"002", b"003"))
                with open(directory, "rb") as f:
                    systems = [b[5:15].strip() for b in xpz.read_blocks(f.read())[1:]]
                self.assertEqual(systems, ["TIV", "QVM"])
            finally:
                proc.send_signal(signal.SIGTERM)
                self.assertEqual(proc.wait(timeout=20), 0)


if __name__ == "__main__":
    unittest.main()
