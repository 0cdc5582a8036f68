#!/usr/bin/env python3
"""The maker's web site on loopback: serves the files of FOLDER over HTTP/1.1 and prints its
port, then serves until killed. The query string is ignored; every path asked, query included,
is appended to FOLDER/asked.log.

A file's name decides how it is sent, as real servers do:
  chunked-*   in chunks, without a size
  cut-*       its size announced, the connection closed half way
  anything else whole, with its size; a missing file is 404.

usage: web_site.py FOLDER
"""
import http.server
import os
import sys
import urllib.parse

folder = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        with open(os.path.join(folder, "asked.log"), "a") as log:
            log.write(self.path + "\n")
        name = os.path.basename(urllib.parse.urlsplit(self.path).path)
        path = os.path.join(folder, name)
        if not name or not os.path.isfile(path):
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        with open(path, "rb") as f:
            body = f.read()
        self.send_response(200)
        if name.startswith("chunked-"):
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for i in range(0, len(body), 1000):
                part = body[i:i + 1000]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(part), part))
            self.wfile.write(b"0\r\n\r\n")
            return
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if name.startswith("cut-"):
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            self.close_connection = True
            return
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
