import os
import socket
import tempfile
import threading
import unittest

from support.support import Peer, Server


class Client:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=5)
        self.file = self.sock.makefile("rb")

    def line(self):
        raw = self.file.readline()
        return raw.rstrip(b"\r\n").decode("cp1252") if raw else None

    def send(self, text):
        self.sock.sendall(text.encode("cp1252") + b"\r\n")

    def close(self):
        self.file.close()
        self.sock.close()


class SupportServerTest(unittest.TestCase):
    def serve(self, mode, store=None):
        server = Server(Peer(mode, store))
        thread = threading.Thread(target=server.serve_forever, args=(0.05,), daemon=True)
        thread.start()
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        client = Client(server.server_address[1])
        self.addCleanup(client.close)
        return server, client

    def test_acknowledges_and_stores_logs(self):
        with tempfile.TemporaryDirectory() as store:
            server, client = self.serve("ack", store)
            self.assertTrue(client.line().startswith("220"))
            client.send("095 2024-11-21T10:20:30\x0012\x00tivra\x00linha 1<_ENTER_>a\xe7\xe3o\x00BQS")
            self.assertEqual(client.line(), "095")
            client.send("094 ol\xe1")
            self.assertEqual(client.line(), "094")
            client.send("089 86700000")
            self.assertEqual(client.line(), "089 Arapongas\tPR\tCentro\tArapongas")
            client.send("089 00000000")
            self.assertEqual(client.line(), "589")
            client.send("QUIT")
            self.assertIsNone(client.line())
            with open(os.path.join(store, "log0001.txt"), encoding="cp1252", newline="") as f:
                self.assertEqual(f.read(), "linha 1\r\na\xe7\xe3o")

    def test_refuses_stays_silent_or_hangs_up(self):
        _, refusing = self.serve("refuse")
        refusing.line()
        refusing.send("095 x")
        self.assertEqual(refusing.line(), "589")

        server, silent = self.serve("silent")
        silent.line()
        silent.send("095 x")
        silent.sock.settimeout(0.2)
        with self.assertRaises(socket.timeout):
            silent.line()

        _, closing = self.serve("close")
        closing.line()
        closing.send("095 x")
        self.assertIsNone(closing.line())

    def test_without_greeting(self):
        server, client = self.serve("nogreet")
        client.sock.settimeout(0.2)
        with self.assertRaises(socket.timeout):
            client.line()


if __name__ == "__main__":
    unittest.main()
