"""The simulated central: lays out its exchange folder, serves it over FTP
on loopback, answers uploaded orders with statements; on request also runs
the central's protocol server and the lock server.

  python3 tests/peers/central/central.py --root DIR --code 001 --stores 2 \
      --products 200 [--port 0] [--fault refuse-stor ...] [--xpz PATH] \
      [--server-port 0] [--lock-port 0] [--ready-file PATH] [--layout-only]

Once listening it writes "host port user password server_port lock_port
stock_port" (one line; 0 for a server not started) to the ready file, or prints it on
stdout, and serves until SIGTERM or SIGINT.  SIGUSR1 moves every answered
order one stage on (imported, analysed, invoiced).

As a module (with tests/peers on sys.path):

  from central.central import Central
  with Central(root, stores=2, products=50) as c:
      c.host, c.port, c.user, c.password, c.exchange.path("BD")
      c.faults.set({"refuse-stor"}); c.answers.advance()
      c.server_port, c.lock_port, c.commands, c.lock_events
"""

import argparse
import datetime
import json
import logging
import os
import signal
import sys
import threading
import time

if __package__ in (None, ""):
    # Run as a script: make the package importable under its own name.
    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    __package__ = "central"

from central.answers import STAGES, Answers  # noqa: E402
from central.dataset import Catalogue  # noqa: E402
from central.fixtures import Exchange  # noqa: E402
from central.forms import Forms, form_name as known_form  # noqa: E402
from central.ftp import FAULTS, FaultSwitch, FtpServer  # noqa: E402
from central.online import Online  # noqa: E402
from central.protocol import Servers, fault_known  # noqa: E402
from central.stock import DEFAULT_PASSWORD as STOCK_PASSWORD  # noqa: E402
from central.stock import DEFAULT_SALT as STOCK_SALT  # noqa: E402
from central.stock import Stock  # noqa: E402
from central.tls import make_certificate  # noqa: E402
from central.xpz import DEFAULT_KEY, write_directory  # noqa: E402

log = logging.getLogger("central")
# The login salt the test installations share with this server (12 characters).
DEFAULT_SALT = "TIVRA-SAL-26"


class Central:
    def __init__(self, root, code="001", stores=2, products=200, items=50, seed=1,
                 today=None, statement_records=0, user="tivra", password="tivra-central",
                 port=0, faults=(), fault_file=None, slow_rate=16384, answer="invoiced",
                 clock=datetime.datetime.now, tls_cert=None, list_format="unix",
                 server_port=None, lock_port=None, server_salt=DEFAULT_SALT,
                 reply_delay=2.0, late_seconds=11.0, limit=100000.0, invoice_records=0,
                 stock_port=None, stock_salt=STOCK_SALT, stock_password=STOCK_PASSWORD,
                 forms=()):
        self.root = os.path.abspath(root)
        self.user, self.password = user, password
        self.catalogue = Catalogue(code, stores, products, items, seed, today)
        self.exchange = Exchange(self.root, self.catalogue, statement_records)
        self.forms = self.exchange.forms = Forms(forms)
        self.answering = answer != "none"
        self.answers = Answers(self.exchange, answer if self.answering else "invoiced", clock)
        self.faults = FaultSwitch(faults, fault_file, slow_rate, also_known=fault_known)
        self._port = port
        self.tls_cert = tls_cert
        self.list_format = list_format
        self._tls_key = None
        self.server = None
        self.logins = []
        self._logins_lock = threading.Lock()
        self.online = Online(self, server_salt, limit, invoice_records)
        self.stock = Stock(self, stock_salt, stock_password)
        self.commands = []
        self._online_ports = (server_port, lock_port, stock_port)
        self._online_timing = (reply_delay, late_seconds, slow_rate)
        self.servers = None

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
        if self.servers is None and self._online_ports != (None, None, None):
            delay, late, rate = self._online_timing
            server_port, lock_port, stock_port = self._online_ports
            self.servers = Servers(self, self.online, self.faults, self.server.host,
                                   server_port, lock_port, reply_delay=delay, late_seconds=late,
                                   slow_rate=rate, stock=self.stock,
                                   stock_port=stock_port).start()
        return self.server

    def record_command(self, session, code, details):
        """Keeps every command the protocol server received in `commands`
        and in DIR/commands.json (written whole, by rename).  Payloads are
        cut at 2000 characters; the login's proofs are never kept."""
        entry = {"session": session.number, "code": code}
        for key, value in details.items():
            entry[key] = value[:2000] if isinstance(value, str) else value
        with self._logins_lock:
            self.commands.append(entry)
            path = os.path.join(self.root, "commands.json")
            with open(path + ".tmp", "w", encoding="utf-8") as out:
                json.dump(self.commands, out, ensure_ascii=False)
            os.replace(path + ".tmp", path)

    def server_stats(self):
        s = self.servers
        return {"started": s.started.strftime("%d/%m/%Y %H:%M:%S"), "sessions": s.sessions,
                "commands": s.commands}

    @property
    def server_port(self):
        return self.servers.server_port if self.servers else 0

    @property
    def lock_port(self):
        return self.servers.lock_port if self.servers else 0

    @property
    def stock_port(self):
        return self.servers.stock_port if self.servers else 0

    @property
    def lock_events(self):
        return list(self.servers.lock_events) if self.servers else []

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
        if self.servers is not None:
            self.servers.stop()
            self.servers = None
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
        return "%s %d %s %s %d %d %d" % (self.host, self.port, self.user, self.password,
                                         self.server_port, self.lock_port, self.stock_port)

    def write_xpz(self, path, base_path="/", key=DEFAULT_KEY):
        """A login.xpz whose "TIV" (FTP area) and "QVM" (protocol server)
        entries for this central point here.  Ports are not part of the
        file; the program takes them from its own settings."""
        host = self.host if self.server is not None else "127.0.0.1"
        write_directory(path, host, self.user, self.password,
                        self.catalogue.code, base_path, key, systems=("TIV", "QVM"))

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
    p.add_argument("--fault", action="append", default=[], type=fault_name,
                   help="a fault of the FTP area (%s) or of the protocol and lock servers "
                        "(see README.md)" % ", ".join(FAULTS))
    p.add_argument("--form", action="append", default=[], type=form_name,
                   help="a legal form to give what is sent, or 'mixed' (see forms.py)")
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
    p.add_argument("--server-port", type=int,
                   help="also run the protocol server on this port (0 picks a free one)")
    p.add_argument("--lock-port", type=int,
                   help="also run the lock server on this port (0 picks a free one)")
    p.add_argument("--stock-port", type=int,
                   help="also run the stock server on this port (0 picks a free one)")
    p.add_argument("--stock-salt", default=STOCK_SALT,
                   help="salt of the stock server's login digest, shared with the clients")
    p.add_argument("--stock-password", default=STOCK_PASSWORD,
                   help="every store's password at the stock server")
    p.add_argument("--server-salt", default=DEFAULT_SALT,
                   help="login salt shared with the clients (12 characters)")
    p.add_argument("--reply-delay", type=float, default=2.0,
                   help="seconds the fault 'delay-reply' holds a reply")
    p.add_argument("--late-seconds", type=float, default=11.0,
                   help="seconds the fault 'late-reply' holds a reply")
    p.add_argument("--limit", type=float, default=100000.0,
                   help="purchase limit of every store (061); -1 none, 0 not defined")
    p.add_argument("--invoice-records", type=int, default=0,
                   help="extra records in each 045 reply")
    p.add_argument("--descr-length", type=int, default=0,
                   help="046 stretches each product description to this many characters")
    p.add_argument("--layout-only", action="store_true", help="write the files and exit")
    p.add_argument("--verbose", action="store_true")
    return p.parse_args(argv)


def form_name(name):
    try:
        return known_form(name)
    except ValueError as err:
        raise argparse.ArgumentTypeError(str(err))


def fault_name(name):
    if name in FAULTS or fault_known(name):
        return name
    raise argparse.ArgumentTypeError("unknown fault %r" % name)


def main(argv=None):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    logging.basicConfig(level=logging.DEBUG if args.verbose else logging.INFO,
                        format="central: %(levelname)s %(message)s", stream=sys.stderr)
    central = Central(args.root, args.code, args.stores, args.products, args.items,
                      args.seed, args.today, args.statement_records, args.user,
                      args.password, args.port, args.fault, args.fault_file,
                      args.slow_rate, args.answer, tls_cert=args.tls,
                      list_format=args.list_format, server_port=args.server_port,
                      lock_port=args.lock_port, server_salt=args.server_salt,
                      reply_delay=args.reply_delay, late_seconds=args.late_seconds,
                      limit=args.limit, invoice_records=args.invoice_records,
                      stock_port=args.stock_port, stock_salt=args.stock_salt,
                      stock_password=args.stock_password, forms=args.form)
    central.online.descr_length = args.descr_length
    central.layout()
    for kind in args.gate:
        central.exchange.close_gate(kind)
    key = args.xpz_key.encode("cp1252")
    if args.layout_only:
        if args.xpz:
            central.write_xpz(args.xpz, args.base_path, key)
        return 0
    # A handler runs on the main thread between any two of its steps, inside Event.wait's own
    # lock too: setting an Event there can deadlock the peer, so the handler only notes the signal.
    stopping = []
    for sig in (signal.SIGTERM, signal.SIGINT):
        signal.signal(sig, lambda *_: stopping.append(True))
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
    log.info("serving %s on %s:%d (protocol %d, lock %d, stock %d)", central.exchange.folder,
             central.host, central.port, central.server_port, central.lock_port,
             central.stock_port)
    central.server.start()
    while not stopping:
        time.sleep(0.1)
    central.stop()
    log.info("stopped")
    return 0


if __name__ == "__main__":
    sys.exit(main())
