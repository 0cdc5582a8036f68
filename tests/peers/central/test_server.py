import datetime
import ftplib
import io
import json
import os
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import time
import unittest

from central.central import Central
from central.dataset import Catalogue
from central import layouts_order as LO
from central.textfiles import read_zip

TODAY = datetime.date(2026, 3, 9)
HERE = os.path.dirname(os.path.abspath(__file__))


class ServerTests(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.central = Central(self.tmp.name, stores=1, products=20, items=5, today=TODAY)
        self.central.layout().start()
        self.ex = self.central.exchange

    def tearDown(self):
        self.central.stop()
        self.tmp.cleanup()

    def connect(self, password=None):
        ftp = ftplib.FTP()
        self.addCleanup(ftp.close)
        ftp.connect(self.central.host, self.central.port, timeout=10)
        ftp.login(self.central.user, password or self.central.password)
        ftp.cwd("/ZadErozodi/001")
        return ftp

    def order(self):
        return "000101abcd000001", order_bytes(self.central.catalogue)

    def test_wrong_password_is_refused(self):
        with self.assertRaises(ftplib.error_perm):
            self.connect("errada")

    def test_list_retrieve_store_and_rename(self):
        ftp = self.connect()
        lines = []
        ftp.retrlines("LIST PRODUTOS", lines.append)
        self.assertEqual(sorted(x.split()[-1] for x in lines),
                         ["A00000003.ZIP", "A00000004.ZIP", "L00000001.ZIP", "L00000002.ZIP"])
        got = io.BytesIO()
        ftp.retrbinary("RETR PAUTAS/C00000002.ZIP", got.write)
        with open(self.ex.path("PAUTAS", "C00000002.ZIP"), "rb") as f:
            self.assertEqual(got.getvalue(), f.read())

        base, data = self.order()
        ftp.storbinary("STOR PEDIDOS/%s.ENV" % base, io.BytesIO(data))
        self.assertEqual(ftp.size("PEDIDOS/%s.ENV" % base), len(data))
        self.assertEqual(self.central.answers.orders, [])
        ftp.rename("PEDIDOS/%s.ENV" % base, "PEDIDOS/%s.PED" % base)
        self.assertEqual(len(self.central.answers.orders), 1)
        _, text = read_zip(self.ex.path("BD", "000101_2.ZIP"))
        self.assertIn(b"\r\n01", text)
        self.assertIn(b"abcd000001", text)

    def test_faults(self):
        ftp = self.connect()
        base, data = self.order()
        self.central.faults.set({"refuse-stor"})
        with self.assertRaises(ftplib.error_perm):
            ftp.storbinary("STOR PEDIDOS/%s.ENV" % base, io.BytesIO(data))
        self.assertFalse(os.path.exists(self.ex.path("PEDIDOS", base + ".ENV")))

        self.central.faults.set({"refuse-rnto"})
        ftp.storbinary("STOR PEDIDOS/%s.ENV" % base, io.BytesIO(data))
        with self.assertRaises(ftplib.error_perm):
            ftp.rename("PEDIDOS/%s.ENV" % base, "PEDIDOS/%s.PED" % base)
        self.assertTrue(os.path.exists(self.ex.path("PEDIDOS", base + ".ENV")))

        self.central.faults.set({"truncate-stor"})
        ftp.storbinary("STOR PEDIDOS/%s.ENV" % base, io.BytesIO(data))
        self.assertEqual(ftp.size("PEDIDOS/%s.ENV" % base), len(data) // 2)

        self.central.faults.set({"drop-data"})
        with self.assertRaises((ftplib.error_temp, OSError, EOFError)):
            got = io.BytesIO()
            ftp.retrbinary("RETR PRODUTOS/L00000002.ZIP", got.write)

    def test_a_stalled_retrieve_sends_one_slice_and_then_waits(self):
        ftp = self.connect()
        self.central.faults.set({"stall-data"})
        ftp.voidcmd("TYPE I")
        conn = ftp.transfercmd("RETR PRODUTOS/L00000002.ZIP")
        self.addCleanup(conn.close)
        got = b""
        while len(got) < 512:
            chunk = conn.recv(4096)
            self.assertTrue(chunk)
            got += chunk
        self.assertEqual(len(got), 512)
        conn.settimeout(0.5)
        with self.assertRaises(socket.timeout):
            conn.recv(4096)

    def test_a_lost_rename_reply_still_renames_and_answers(self):
        ftp = self.connect()
        base, data = self.order()
        ftp.storbinary("STOR PEDIDOS/%s.ENV" % base, io.BytesIO(data))
        self.central.faults.set({"lose-rnto-reply"})
        with self.assertRaises((EOFError, OSError, ftplib.error_temp)):
            ftp.rename("PEDIDOS/%s.ENV" % base, "PEDIDOS/%s.PED" % base)
        self.assertTrue(os.path.exists(self.ex.path("PEDIDOS", base + ".PED")))
        self.assertFalse(os.path.exists(self.ex.path("PEDIDOS", base + ".ENV")))
        self.assertEqual(self.central.answers.arrivals, [base + ".PED"])
        self.assertEqual(len(self.central.answers.orders), 1)
        # A new session finds the order under its final name.
        self.central.faults.set(set())
        again = self.connect()
        self.assertIn(base + ".PED", again.nlst("PEDIDOS"))

    def test_without_size_the_listing_still_tells_the_size(self):
        ftp = self.connect()
        base, data = self.order()
        ftp.voidcmd("TYPE I")
        ftp.storbinary("STOR PEDIDOS/%s.ENV" % base, io.BytesIO(data))
        self.central.faults.set({"no-size"})
        with self.assertRaises(ftplib.error_perm) as refused:
            ftp.size("PEDIDOS/%s.ENV" % base)
        self.assertTrue(str(refused.exception).startswith("502"))
        lines = []
        ftp.retrlines("LIST PEDIDOS", lines.append)
        self.assertEqual([int(x.split()[4]) for x in lines if x.endswith(base + ".ENV")], [len(data)])

    def test_every_arrival_is_counted_even_when_sent_again(self):
        ftp = self.connect()
        base, data = self.order()
        for _ in range(2):
            ftp.storbinary("STOR PEDIDOS/%s.ENV" % base, io.BytesIO(data))
            ftp.rename("PEDIDOS/%s.ENV" % base, "PEDIDOS/%s.PED" % base)
        self.assertEqual(len(self.central.answers.orders), 1)  # the answer is replaced
        with open(os.path.join(self.tmp.name, "answers.json"), encoding="utf-8") as f:
            self.assertEqual(json.load(f)["arrivals"], [base + ".PED"] * 2)

    def test_control_file_switches_faults(self):
        control = os.path.join(self.tmp.name, "faults")
        self.central.faults.control_file = control
        ftp = self.connect()
        with open(control, "w") as f:
            f.write("refuse-stor\n")
        with self.assertRaises(ftplib.error_perm):
            ftp.storbinary("STOR PEDIDOS/x.ENV", io.BytesIO(b"x"))
        os.remove(control)
        ftp.storbinary("STOR PEDIDOS/x.ENV", io.BytesIO(b"x"))


def order_bytes(cat):
    """An order of the first store for the first item of the current agenda."""
    store, item = cat.stores[0], cat.current_agenda.items[0]
    return LO.write_order([LO.OrderRequest(
        code="abcd000001", date=TODAY, total=item.price, cnpj=store.cnpj,
        name=store.razao, agenda="0000000002", version="8.0.0.1",
        items=[LO.OrderItem(item.code, 1, item.price, 1)])])


def stage(summary):
    with open(summary, encoding="utf-8") as f:
        orders = json.load(f)["orders"]
    return orders[0]["stage"] if orders else None


class CommandLineTests(unittest.TestCase):
    def test_start_ready_file_and_terminate(self):
        with tempfile.TemporaryDirectory() as tmp:
            ready = os.path.join(tmp, "ready")
            xpz = os.path.join(tmp, "login.xpz")
            proc = subprocess.Popen(
                [sys.executable, os.path.join(HERE, "central.py"), "--root",
                 os.path.join(tmp, "root"), "--code", "002", "--stores", "1",
                 "--products", "10", "--xpz", xpz, "--ready-file", ready,
                 "--answer", "imported", "--today", "2026-03-09"],
                stderr=subprocess.DEVNULL)
            try:
                deadline = time.monotonic() + 20
                while not os.path.exists(ready) and proc.poll() is None \
                        and time.monotonic() < deadline:
                    time.sleep(0.02)  # waiting for readiness only
                with open(ready) as f:
                    host, port, user, password, server_port, lock_port, stock_port = f.read().split()
                self.assertEqual((server_port, lock_port, stock_port), ("0", "0", "0"))  # not asked for
                self.assertEqual(os.path.getsize(xpz), 1200)  # server, "TIV", "QVM"
                ftp = ftplib.FTP()
                ftp.connect(host, int(port), timeout=10)
                ftp.login(user, password)
                self.assertIn("BD", ftp.nlst("/ZadErozodi/002"))
                ftp.cwd("/ZadErozodi/002/PEDIDOS")
                ftp.storbinary("STOR 000101abcd000001.ENV", io.BytesIO(order_bytes(
                    Catalogue("002", stores=1, products=10, today=TODAY))))
                ftp.rename("000101abcd000001.ENV", "000101abcd000001.PED")
                ftp.close()
                summary = os.path.join(tmp, "root", "answers.json")
                self.assertEqual(stage(summary), "imported")
                proc.send_signal(signal.SIGUSR1)
                deadline = time.monotonic() + 20
                while stage(summary) != "analysed" and time.monotonic() < deadline:
                    time.sleep(0.02)  # waiting for the signal to be handled
                self.assertEqual(stage(summary), "analysed")
            finally:
                proc.send_signal(signal.SIGTERM)
                self.assertEqual(proc.wait(timeout=20), 0)


if __name__ == "__main__":
    unittest.main()


class TlsTests(unittest.TestCase):
    def test_explicit_ftps_with_the_written_certificate(self):
        with tempfile.TemporaryDirectory() as tmp:
            cert = os.path.join(tmp, "central.pem")
            central = Central(os.path.join(tmp, "root"), stores=1, products=5, items=2,
                              today=TODAY, tls_cert=cert)
            with central:
                context = ssl.create_default_context(cafile=cert)
                ftp = ftplib.FTP_TLS(context=context)
                ftp.connect(central.host, central.port, timeout=10)
                ftp.login(central.user, central.password)  # AUTH TLS first
                ftp.prot_p()
                got = io.BytesIO()
                ftp.retrbinary("RETR /ZadErozodi/001/EDITAL/E0000000002.RTF", got.write)
                self.assertTrue(got.getvalue().startswith(b"{\\rtf1"))
                # As libcurl does: the data channel's handshake before the command.
                host, port = ftp.makepasv()
                with context.wrap_socket(socket.create_connection((host, port), 10),
                                         server_hostname=host) as data:
                    ftp.sendcmd("NLST /ZadErozodi/001")
                    listing = b""
                    while chunk := data.recv(4096):
                        listing += chunk
                ftp.voidresp()
                self.assertIn(b"PRODUTOS", listing)
                ftp.close()
                with self.assertRaises(ssl.SSLCertVerificationError):
                    strict = ftplib.FTP_TLS(context=ssl.create_default_context())
                    strict.connect(central.host, central.port, timeout=10)
                    try:
                        strict.auth()
                    finally:
                        strict.close()

    def test_logins_record_whether_they_came_over_tls(self):
        with tempfile.TemporaryDirectory() as tmp:
            cert = os.path.join(tmp, "central.pem")
            root = os.path.join(tmp, "root")
            with Central(root, stores=1, products=3, items=1, today=TODAY,
                         tls_cert=cert) as central:
                secured = ftplib.FTP_TLS(context=ssl.create_default_context(cafile=cert))
                secured.connect(central.host, central.port, timeout=10)
                secured.login(central.user, central.password)
                secured.quit()
                plain = ftplib.FTP()
                plain.connect(central.host, central.port, timeout=10)
                plain.login(central.user, central.password)
                plain.quit()
            expected = [{"command": c, "user": "tivra", "tls": tls}
                        for tls in (True, False) for c in ("USER", "PASS")]
            self.assertEqual(central.logins, expected)
            with open(os.path.join(root, "logins.json"), encoding="utf-8") as f:
                self.assertEqual(json.load(f), expected)
            self.assertNotIn(central.password, json.dumps(central.logins))


class DosListingTests(unittest.TestCase):
    def test_list_in_the_ms_dos_form(self):
        with tempfile.TemporaryDirectory() as tmp:
            with Central(tmp, stores=1, products=3, items=1, today=TODAY,
                         list_format="dos") as central:
                ftp = ftplib.FTP()
                self.addCleanup(ftp.close)
                ftp.connect(central.host, central.port, timeout=10)
                ftp.login(central.user, central.password)
                lines = []
                ftp.retrlines("LIST /ZadErozodi/001/BD", lines.append)
                size = os.path.getsize(central.exchange.path("BD", "000101.ZIP"))
                self.assertRegex(lines[0], r"^\d\d-\d\d-\d\d  \d\d:\d\d[AP]M {17,}%d 000101.ZIP$"
                                 % size)
                lines = []
                ftp.retrlines("LIST /ZadErozodi/001", lines.append)
                self.assertRegex(lines[0], r"^\d\d-\d\d-\d\d  \d\d:\d\d[AP]M       <DIR>          BD$")
