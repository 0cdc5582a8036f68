"""The maker's update server over HTTPS on loopback, with a throw-away
certificate for 127.0.0.1 that tests hand to the program as its only
trusted CA.

  python3 tests/peers/update/update.py --root DIR --cert CERT_PEM \
      [--xpz PATH [--xpz-key KEY11]] [--fault-file FILE] [--port 0]

It serves the files below DIR as they are (GET only; the query is ignored
for finding the file).  Once listening it prints "host port" on stdout and
serves until SIGTERM or SIGINT.

The server directory it writes with --xpz (added to the one already there,
such as the central's) names it twice, as the program
looks for it: "VERSOES" with base path /v1/ and "ATUALIZA" with /v2/, on one
server whose DNS is "http://127.0.0.1:PORT" (a plain-HTTP name: the program
must move it to HTTPS).  Lay the files out as
  DIR/v1/TIVRA.VVR   DIR/v1/atualiza/TIVRA/TIVRA.att   (and the same under v2)

Faults, per path, from the fault file (one "PATH FAULT" a line, read at each
request; a missing file means none):
  404         404 with a short page
  short       announces the whole length, sends half, closes
  no-length   no Content-Length: the body, then the connection closes
  error-page  200 with a page holding ">HTTP error"
  xml         200 with an XML error document
  not-zip     200 with a page that is no archive
  hold        announces the whole length, sends half, then holds the rest
              until the client goes away (for cancelling mid-way)

Every request is recorded, in order, in DIR/requests.json (rewritten whole,
by rename, before the reply): [{"path": "/v1/TIVRA.VVR", "query": "..."}].
"""

import argparse
import http.server
import json
import os
import signal
import socket
import ssl
import sys
import threading
import urllib.parse

if __package__ in (None, ""):
    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    __package__ = "update"

from central.tls import make_certificate  # noqa: E402
from central.xpz import BLOCK, DEFAULT_KEY, SERVER, SYSTEM, block, scramble  # noqa: E402

FAULTS = ("404", "short", "no-length", "error-page", "xml", "not-zip", "hold")
ERROR_PAGE = (b"<html><head><title>Erro</title></head><body><h1>HTTP Error 500</h1>"
              b"<p>>HTTP error: servidor em manuten\xe7\xe3o</p></body></html>")
XML_PAGE = (b'<?xml version="1.0" encoding="UTF-8"?>\n<Error><Code>NoSuchKey</Code>'
            b"<Message>The specified key does not exist.</Message></Error>")
NOT_ZIP = b"<html><body>Bem-vindo ao servidor de atualiza\xe7\xf5es</body></html>"


def read_faults(path):
    faults = {}
    if not path or not os.path.exists(path):
        return faults
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) == 2 and parts[1] in FAULTS:
                faults[parts[0]] = parts[1]
    return faults


def directory_bytes(port, key=DEFAULT_KEY, host="127.0.0.1"):
    """login.xpz naming this server as "VERSOES" (/v1/) and "ATUALIZA" (/v2/)."""
    import datetime
    start = datetime.date(2000, 1, 1)
    blocks = [block(SERVER.write(Codigo="009", Dns="http://%s:%d" % (host, port), Pass="",
                                 TipoSO="LINUX", Login=""))]
    for code, name, path in (("101", "VERSOES", "/v1/"), ("102", "ATUALIZA", "/v2/")):
        blocks.append(block(SYSTEM.write(Codigo=code, NomeSoft=name, DataIni=start,
                                         codServ="009", Assoc="", Path=path)))
    return b"".join(scramble(b, key) for b in blocks)


def merged_directory(existing, ours, key=DEFAULT_KEY):
    """The blocks of `existing` without this server's own (server 009, the
    VERSOES and ATUALIZA systems), then the blocks of `ours`."""
    kept = []
    for i in range(0, len(existing) - len(existing) % BLOCK, BLOCK):
        text = scramble(existing[i:i + BLOCK], key).decode("cp1252")
        if text.startswith("01") and text[2:5] == "009":
            continue
        if text.startswith("02") and text[5:15].strip() in ("VERSOES", "ATUALIZA"):
            continue
        kept.append(existing[i:i + BLOCK])
    return b"".join(kept) + ours


class UpdateServer:
    def __init__(self, root, cert, fault_file=None, port=0):
        self.root = os.path.abspath(root)
        self.cert = cert
        self.fault_file = fault_file
        self.requests = []
        self._lock = threading.Lock()
        self._stop = threading.Event()
        key = make_certificate(cert)
        try:
            self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), self._handler())
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(cert, key)
        finally:
            os.remove(key)
        self.httpd.daemon_threads = True
        self.httpd.socket = context.wrap_socket(self.httpd.socket, server_side=True)
        self.port = self.httpd.server_address[1]

    def write_xpz(self, path, key=DEFAULT_KEY):
        """Writes the directory naming this server; an existing directory (the
        central's) keeps its other entries, with these added at its end."""
        data = directory_bytes(self.port, key)
        if os.path.exists(path):
            with open(path, "rb") as f:
                data = merged_directory(f.read(), data, key)
        tmp = path + ".tmp"
        with open(tmp, "wb") as out:
            out.write(data)
        os.chmod(tmp, 0o600)
        os.replace(tmp, path)

    def record(self, path, query):
        with self._lock:
            self.requests.append({"path": path, "query": query})
            tmp = os.path.join(self.root, ".requests.json.tmp")
            with open(tmp, "w", encoding="utf-8") as out:
                json.dump(self.requests, out)
            os.replace(tmp, os.path.join(self.root, "requests.json"))

    def _handler(self):
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def send_body(self, status, body, length=True, close=False):
                self.send_response(status)
                self.send_header("Content-Type", "application/octet-stream")
                if length:
                    self.send_header("Content-Length", str(len(body)))
                if close or not length:
                    self.send_header("Connection", "close")
                    self.close_connection = True
                self.end_headers()
                self.wfile.write(body)

            def do_GET(self):
                url = urllib.parse.urlsplit(self.path)
                path = urllib.parse.unquote(url.path)
                server.record(path, url.query)
                fault = read_faults(server.fault_file).get(path)
                file = os.path.normpath(os.path.join(server.root, path.lstrip("/")))
                if fault == "404" or not file.startswith(server.root + os.sep) or not os.path.isfile(file):
                    self.send_body(404, b"<html><body>404 Not Found</body></html>")
                    return
                with open(file, "rb") as f:
                    body = f.read()
                if fault == "error-page":
                    self.send_body(200, ERROR_PAGE)
                elif fault == "xml":
                    self.send_body(200, XML_PAGE)
                elif fault == "not-zip":
                    self.send_body(200, NOT_ZIP)
                elif fault == "no-length":
                    self.send_body(200, body, length=False)
                elif fault in ("short", "hold"):
                    self.send_response(200)
                    self.send_header("Content-Length", str(len(body)))
                    self.end_headers()
                    self.wfile.write(body[:len(body) // 2])
                    self.wfile.flush()
                    if fault == "hold":
                        self.hold()
                    self.close_connection = True
                    try:
                        self.connection.shutdown(socket.SHUT_RDWR)
                    except OSError:
                        pass  # the client is gone already
                else:
                    self.send_body(200, body)

            def hold(self):
                # Until the client gives up (its side closes) or the server stops.
                self.connection.settimeout(0.2)
                while not server._stop.is_set():
                    try:
                        if not self.connection.recv(1):
                            return
                    except (socket.timeout, ssl.SSLWantReadError):
                        continue
                    except OSError:
                        return

        return Handler

    def start(self):
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        return self

    def stop(self):
        self._stop.set()
        self.httpd.shutdown()
        self.httpd.server_close()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()


def main(argv=None):
    p = argparse.ArgumentParser(description="The maker's update server over HTTPS on loopback.")
    p.add_argument("--root", required=True)
    p.add_argument("--cert", required=True, help="where to write the throw-away certificate")
    p.add_argument("--xpz", help="write a login.xpz naming this server")
    p.add_argument("--xpz-key", default=DEFAULT_KEY.decode("ascii"))
    p.add_argument("--fault-file")
    p.add_argument("--port", type=int, default=0)
    args = p.parse_args(argv)
    os.makedirs(args.root, exist_ok=True)
    server = UpdateServer(args.root, args.cert, args.fault_file, args.port)
    if args.xpz:
        server.write_xpz(args.xpz, args.xpz_key.encode("ascii"))
    # Ended as by Ctrl+C: a handler that takes a lock (starting a thread does) can deadlock the
    # main thread it interrupts.
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    print("127.0.0.1 %d" % server.port, flush=True)
    try:
        server.httpd.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
