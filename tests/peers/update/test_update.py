"""Self-checks of the update server: files, faults and the request record."""

import http.client
import json
import os
import socket
import ssl
import tempfile
import unittest

from update.update import ERROR_PAGE, UpdateServer, directory_bytes
from central.xpz import directory_bytes as central_directory, read_blocks


class UpdateServerTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        root = os.path.join(self.dir.name, "www")
        os.makedirs(os.path.join(root, "v1"))
        self.body = bytes(range(256)) * 40
        with open(os.path.join(root, "v1", "pacote.att"), "wb") as f:
            f.write(self.body)
        self.faults = os.path.join(self.dir.name, "faults")
        self.server = UpdateServer(root, os.path.join(self.dir.name, "cert.pem"), self.faults).start()
        self.context = ssl.create_default_context(cafile=os.path.join(self.dir.name, "cert.pem"))
        self.connections = []

    def tearDown(self):
        for c in self.connections:
            c.close()
        self.server.stop()
        self.dir.cleanup()

    def fault(self, name):
        with open(self.faults, "w", encoding="utf-8") as f:
            f.write("/v1/pacote.att %s\n" % name)

    def get(self, path):
        c = http.client.HTTPSConnection("127.0.0.1", self.server.port, context=self.context, timeout=5)
        self.connections.append(c)
        c.request("GET", path)
        return c.getresponse()

    def test_serves_the_file_and_records_the_request(self):
        r = self.get("/v1/pacote.att?14122026")
        self.assertEqual((r.status, r.read()), (200, self.body))
        with open(os.path.join(self.server.root, "requests.json"), encoding="utf-8") as f:
            self.assertEqual(json.load(f), [{"path": "/v1/pacote.att", "query": "14122026"}])

    def test_faults(self):
        self.fault("404")
        self.assertEqual(self.get("/v1/pacote.att").status, 404)
        self.fault("error-page")
        self.assertEqual(self.get("/v1/pacote.att").read(), ERROR_PAGE)
        self.fault("no-length")
        r = self.get("/v1/pacote.att")
        self.assertIsNone(r.getheader("Content-Length"))
        self.assertEqual(r.read(), self.body)
        self.fault("short")
        r = self.get("/v1/pacote.att")
        self.assertEqual(int(r.getheader("Content-Length")), len(self.body))
        with self.assertRaises(http.client.IncompleteRead):
            r.read()

    def test_an_untrusted_client_is_refused(self):
        with self.assertRaises(ssl.SSLError):
            with socket.create_connection(("127.0.0.1", self.server.port)) as s:
                ssl.create_default_context().wrap_socket(s, server_hostname="127.0.0.1")

    def test_directory_names_both_entries(self):
        blocks = read_blocks(directory_bytes(4430))
        self.assertIn("http://127.0.0.1:4430", blocks[0])
        self.assertEqual([b[5:15].strip() for b in blocks[1:]], ["VERSOES", "ATUALIZA"])
        self.assertEqual([b[31:35].strip() for b in blocks[1:]], ["/v1/", "/v2/"])

    def test_directory_is_added_to_the_central_one(self):
        path = os.path.join(self.dir.name, "login.xpz")
        with open(path, "wb") as f:
            f.write(central_directory("127.0.0.1", "tivra", "senha", "003"))
        self.server.write_xpz(path)
        self.server.write_xpz(path)  # again: replaced, not repeated
        with open(path, "rb") as f:
            blocks = read_blocks(f.read())
        kinds = [(b[:2], b[2:5] if b.startswith("01") else b[5:15].strip()) for b in blocks]
        self.assertEqual(kinds, [("01", "001"), ("02", "TIV"), ("01", "009"), ("02", "VERSOES"),
                                 ("02", "ATUALIZA")])


if __name__ == "__main__":
    unittest.main()
