"""The simulated central: lays out its exchange folder, serves it over FTP
on loopback, answers uploaded orders with statements.

  python3 tests/peers/central/central.py --root DIR --code 001 --stores 2 \
      --products 200 [--port 0] [--fault refuse-stor ...] [--xpz PATH] \
      [--ready-file PATH] [--layout-only]

Once listening it writes "host port user password" (one line) to the ready
file, or prints it on stdout, and serves until SIGTERM or SIGINT.  SIGUSR1
moves every answered order one stage on (imported, analysed, invoiced).

As a module (with tests/peers on sys.path):

  from central.central import Central
  with Central(root, stores=2, products=50) as c:
      c.host, c.port, c.user, c.password, c.exchange.path("BD")
      c.faults.set({"refuse-stor"}); c.answers.advance()
"""

import argparse
import datetime
import json
import logging
import os
import signal
import sys
import threading

if __package__ in (None, ""):
    # Run as a script: make the package importable under its own name.
    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    __package__ = "central"

from central.answers import STAGES, Answers  # noqa: E402
from central.dataset import Catalogue  # noqa: E402
from central.fixtures import Exchange  # noqa: E402
from central.ftp import FAULTS, FaultSwitch, FtpServer  # noqa: E402
from central.tls import make_certificate  # noqa: E402
from central.xpz import DEFAULT_KEY, write_directory  # noqa: E402

log = logging.getLogger("central")


class Central:
    def __init__(self, root, code="001", stores=2, products=200, items=50, seed=1,
                 today=None, statement_records=0, user="tivra", password="tivra-central",
                 port=0, faults=(), fault_file=None, slow_rate=16384, answer="invoiced",
                 clock=datetime.datetime.now, tls_cert=None, list_format="unix"):
        self.root = os.path.abspath(root)
        self.user, self.password = user, password
        self.catalogue = Catalogue(code, stores, products, items, seed, today)
        self.exchange = Exchange(self.root, self.catalogue, statement_records)
        self.answering = answer != "none"
        self.answers = Answers(self.exchange, answer if self.answering else "invoiced", clock)
        self.faults = FaultSwitch(faults, fault_file, slow_rate)
        self._port = port
        self.tls_cert = tls_cert
        self.list_format = list_format
        self._tls_key = None
        self.server = None
        self.logins = []
        self._logins_lock = threading.Lock()

    def layout(self):
        os.makedirs(self.root, exist_ok=True)
        self.exchange.layout()
        self.answers.publish()
        return self

    def start(self):
        """Serve on a background thread."""
        self.listen().start()
        return self

    def listen(self):
        """Bind the port; serve() or start() on the returned server."""
        tls = None
        if self.tls_cert:
            self._tls_key = make_certificate(self.tls_cert)
            tls = (self.tls_cert, self._tls_key)
        self.server = FtpServer(self.root, self.user, self.password, self.faults,
                                self._order_arrived, port=self._port, tls=tls,
                                list_format=self.list_format, on_login_step=self._login_step)
        return self.server

    def _login_step(self, step):
        """Keeps every USER and PASS received, with whether it came over TLS,
        in `logins` and in DIR/logins.json (written whole, by rename)."""
        with self._logins_lock:
            self.logins.append(step)
            path = os.path.join(self.root, "logins.json")
            with open(path + ".tmp", "w", encoding="utf-8") as out:
                json.dump(self.logins, out)
            os.replace(path + ".tmp", path)

    def _order_arrived(self, path):
        if self.answering:
            self.answers.receive(path)

    def stop(self):
        if self.server is not None:
            self.server.stop()
        if self._tls_key:
            os.remove(self._tls_key)
            self._tls_key = None

    @property
    def host(self):
        return self.server.host

    @property
    def port(self):
        return self.server.port

    def ready_line(self):
        return "%s %d %s %s" % (self.host, self.port, self.user, self.password)

    def write_xpz(self, path, base_path="/", key=DEFAULT_KEY):
        """A login.xpz whose "TIV" entry for this central points here.
        The port is not part of the file; the program takes it from its
        own settings."""
        host = self.host if self.server is not None else "127.0.0.1"
        write_directory(path, host, self.user, self.password,
                        self.catalogue.code, base_path, key)

    def __enter__(self):
        return self.layout().start()

    def __exit__(self, *exc):
        self.stop()


def parse_args(argv):
    p = argparse.ArgumentParser(description="Simulated central over FTP on loopback.")
    p.add_argument("--root", required=True, help="folder served as the FTP root")
    p.add_argument("--code", default="001", help="central code (3 digits)")
    p.add_argument("--stores", type=int, default=2)
    p.add_argument("--products", type=int, default=200)
    p.add_argument("--items", type=int, default=50, help="items of the current agenda")
    p.add_argument("--statement-records", type=int, default=0,
                   help="extra lines in each store's first statement")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--today", type=datetime.date.fromisoformat,
                   help="date the fixtures are relative to (yyyy-mm-dd)")
    p.add_argument("--port", type=int, default=0, help="0 picks a free port")
    p.add_argument("--user", default="tivra")
    p.add_argument("--password", default="tivra-central")
    p.add_argument("--fault", action="append", default=[], choices=FAULTS)
    p.add_argument("--fault-file", help="control file with fault names, read at each command")
    p.add_argument("--slow-rate", type=int, default=16384, help="bytes per second for 'slow'")
    p.add_argument("--answer", default="invoiced", choices=STAGES + ("none",),
                   help="stage of the statements answering an uploaded order")
    p.add_argument("--gate", choices=("porteira", "agenda"), action="append", default=[],
                   help="write a gate marker that closes ordering")
    p.add_argument("--xpz", help="write a login.xpz pointing at this server")
    p.add_argument("--xpz-key", default=DEFAULT_KEY.decode("ascii"),
                   help="11-character scrambling key of login.xpz")
    p.add_argument("--base-path", default="/", help="base path written into login.xpz")
    p.add_argument("--ready-file", help="where to write 'host port user password'")
    p.add_argument("--list-format", choices=("unix", "dos"), default="unix",
                   help="form of the LIST replies")
    p.add_argument("--tls", metavar="CERT_PEM",
                   help="offer explicit FTPS; writes its self-signed certificate here")
    p.add_argument("--layout-only", action="store_true", help="write the files and exit")
    p.add_argument("--verbose", action="store_true")
    return p.parse_args(argv)


def main(argv=None):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    logging.basicConfig(level=logging.DEBUG if args.verbose else logging.INFO,
                        format="central: %(levelname)s %(message)s", stream=sys.stderr)
    central = Central(args.root, args.code, args.stores, args.products, args.items,
                      args.seed, args.today, args.statement_records, args.user,
                      args.password, args.port, args.fault, args.fault_file,
                      args.slow_rate, args.answer, tls_cert=args.tls,
                      list_format=args.list_format)
    central.layout()
    for kind in args.gate:
        central.exchange.close_gate(kind)
    key = args.xpz_key.encode("cp1252")
    if args.layout_only:
        if args.xpz:
            central.write_xpz(args.xpz, args.base_path, key)
        return 0
    stop = threading.Event()
    for sig in (signal.SIGTERM, signal.SIGINT):
        signal.signal(sig, lambda *_: stop.set())
    signal.signal(signal.SIGUSR1, lambda *_: central.answers.advance())
    central.listen()
    if args.xpz:
        central.write_xpz(args.xpz, args.base_path, key)
    line = central.ready_line()
    if args.ready_file:
        tmp = args.ready_file + ".tmp"
        with open(tmp, "w", encoding="utf-8") as out:
            out.write(line + "\n")
        os.replace(tmp, args.ready_file)
    else:
        print(line, flush=True)
    log.info("serving %s on %s:%d", central.exchange.folder, central.host, central.port)
    central.server.start()
    while not stop.wait(0.5):
        pass
    central.stop()
    log.info("stopped")
    return 0


if __name__ == "__main__":
    sys.exit(main())
