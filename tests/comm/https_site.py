#!/usr/bin/env python3
"""A maker's site over HTTPS on loopback with a self-signed certificate, for the server
directory refresh: serves FILE as /login.xpz and prints its port, then serves until killed.

usage: https_site.py PEERS_DIR CERT_PEM FILE
"""
import http.server
import os
import ssl
import sys

sys.path.insert(0, sys.argv[1])
from central.tls import make_certificate  # noqa: E402

cert, body_file = sys.argv[2], sys.argv[3]
with open(body_file, "rb") as f:
    body = f.read()


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200 if self.path == "/login.xpz" else 404)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


key = make_certificate(cert)
server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
os.remove(key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
