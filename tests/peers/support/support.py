"""The maker's support server on loopback: the service line protocol.

Lines end with CR LF and are Windows-1252. The server greets with "220"; the client
sends "089 " + postal code, "094 " + a message or "095 " + an error-log record, then
"QUIT". Each command is answered by its own code ("089" with the address) or by "589".
"""
import argparse
import os
import signal
import socketserver
import sys
import threading

MODES = ("ack", "refuse", "silent", "close", "nogreet")

# Postal code -> city, state, district, street [, IBGE code]
ADDRESSES = {
    "80010000": ("Curitiba", "PR", "Centro", "Rua XV de Novembro", "4106902"),
    "86700000": ("Arapongas", "PR", "Centro", "Arapongas"),
}


class Peer:
    """Holds what every connection shares: the mode and what was received."""

    def __init__(self, mode="ack", store=None):
        if mode not in MODES:
            raise ValueError("mode must be one of " + ", ".join(MODES))
        self.mode = mode
        self.store = store
        self.lock = threading.Lock()
        self.received = []  # every command line, decoded
        self.saved = 0

    def record(self, line):
        with self.lock:
            self.received.append(line)

    def save_log(self, payload):
        if not self.store:
            return
        with self.lock:
            self.saved += 1
            name = os.path.join(self.store, "log%04d.txt" % self.saved)
        fields = payload.split("\0")
        text = fields[3] if len(fields) > 3 else payload
        with open(name, "w", encoding="cp1252", newline="") as out:
            out.write(text.replace("<_ENTER_>", "\r\n"))

    def reply(self, code, payload):
        """The reply line for one command, or None for no reply."""
        if self.mode == "silent":
            return None
        if self.mode == "refuse":
            return "589"
        if code == "089":
            address = ADDRESSES.get(payload.strip())
            return "089 " + "\t".join(address) if address else "589"
        if code == "094":
            return "094"
        if code == "095":
            self.save_log(payload)
            return "095"
        return "589"


class Handler(socketserver.StreamRequestHandler):
    def handle(self):
        peer = self.server.peer
        if peer.mode != "nogreet":
            self.send("220 servidor de suporte")
        while True:
            raw = self.rfile.readline()
            if not raw:
                return
            line = raw.rstrip(b"\r\n").decode("cp1252")
            peer.record(line)
            if line == "QUIT":
                return
            if peer.mode == "close":
                return
            answer = peer.reply(line[:3], line[4:])
            if answer is not None:
                self.send(answer)

    def send(self, line):
        self.wfile.write(line.encode("cp1252") + b"\r\n")
        self.wfile.flush()


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, peer, port=0):
        super().__init__(("127.0.0.1", port), Handler)
        self.peer = peer


def parse(argv):
    p = argparse.ArgumentParser(description="Simulated support server on loopback.")
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--mode", choices=MODES, default="ack",
                   help="ack answers every command; refuse answers 589; silent never "
                        "answers; close hangs up at the first command; nogreet never greets")
    p.add_argument("--store", help="folder where received error logs are written")
    p.add_argument("--ready-file", help="where to write 'host port' once listening")
    return p.parse_args(argv)


def main(argv=None):
    args = parse(argv)
    if args.store:
        os.makedirs(args.store, exist_ok=True)
    server = Server(Peer(args.mode, args.store), args.port)
    host, port = server.server_address
    ready = "%s %d\n" % (host, port)
    if args.ready_file:
        temp = args.ready_file + ".tmp"
        with open(temp, "w") as out:
            out.write(ready)
        os.replace(temp, args.ready_file)
    else:
        sys.stdout.write(ready)
        sys.stdout.flush()
    # Ended as by Ctrl+C: a handler that takes a lock (starting a thread does) can deadlock the
    # main thread it interrupts.
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
