"""The central's protocol server and its lock server, on loopback, with
switchable faults.  Both run on one asyncio loop in a background thread.

Protocol server: lines "ccc payload" CR LF in Windows-1252 both ways; the
server greets with "220 ..."; every command is answered by `Online`
(online.py).  One command at a time per connection, in arrival order.

Lock server: sends "002" when a connection is accepted and "003" to the
one connection that holds the lock; the next waiter (in arrival order) is
granted when the holder disconnects.  Whatever a client sends is ignored.

Faults (see FaultSwitch in ftp.py for how they are switched).  A name alone
acts on the replies to every command except the login's (037, 038); the
form NAME:CODE acts only on the replies to that command ("220" is the
greeting).  The command itself always takes effect; only its reply changes.

  split-lines      each reply line goes out in four writes (after its code,
                   in its middle, before its LF: CR and LF arrive apart)
  merge-lines      an unsolicited 040 and the whole reply in one write
  delay-reply      the reply waits `reply_delay` seconds
  late-reply       the reply waits `late_seconds` seconds (longer than the
                   client's wait), then is sent as usual
  silence          no reply at all; the connection stays open
  close-mid-reply  half of the reply (never its CR LF), then the connection
                   is closed
  error-reply      the reply is "550 Erro simulado ao executar o comando ccc."
  internal-error   the reply is "500 ..." followed by the internal-error
                   marker, then CR LF
  announce-040     an unsolicited 040 line goes out (its own write) before
                   the reply
  announce-040-after  `reply_delay` seconds after the reply, an unsolicited
                   040 announcing another agenda (code 9999999999)
  slow-reply       the reply moves at `slow_rate` bytes per second
  error-in-file    a file reply (header and content line) whose content is
                   cut halfway by "500 ..." and the internal-error marker,
                   then CR LF; what follows the header goes in two writes,
                   the second starting N bytes into the marker
                   ("error-in-file@N"; 9 without it)
  error-after      `reply_delay` seconds after the reply, an unsolicited
                   "550 ..." line
  bad-greeting     the greeting is "421 Servidor ocupado, tente mais tarde."
                   and the connection, left open, serves nothing
  no-greeting      nothing is sent on connection
  refuse-order, cancel-invoices, delete-payables, invoice-items-only,
  refuse-purchase  change what 049, 045, 047 and 059 answer (see online.py
                   and README.md)
  refuse-login, stock-empty
                   change what the stock server answers to 004 and 001
                   (stock.py)
  lock-no-accept   the lock server sends no "002" (a grant still sends "003")
  lock-never-grant the lock server never sends "003"
"""

import asyncio
import datetime
import logging
import socket
import threading

from .online import BEL, MARKER, NUL, Online, Refused, Session, date_text, record
from .stock import StockSession

SERVER_FAULTS = ("split-lines", "merge-lines", "delay-reply", "late-reply", "silence",
                 "close-mid-reply", "error-reply", "internal-error", "announce-040",
                 "slow-reply", "bad-greeting", "announce-040-after", "error-in-file",
                 "error-after", "no-greeting", "refuse-order", "cancel-invoices",
                 "delete-payables", "invoice-items-only", "lock-no-accept", "lock-never-grant",
                 "refuse-login", "stock-empty", "refuse-purchase", "refuse-login-once", "reference-order",
                 "reference-central", "reference-short")
# Faults of the reply path, which may name one command (NAME:CODE).
REPLY_FAULTS = SERVER_FAULTS[:14]
# Faults that take a number (NAME@N), and the number without one.
PARAMETERS = {"error-in-file": 9}
LOGIN = ("037", "038")
STOCK_LOGIN = ("004",)
GREETING = "220 TIVRA-Server simulado: pronto."
STOCK_GREETING = "220 TIVRA-Estoque simulado: pronto."
INTERNAL_ERROR = "500 Erro interno simulado no servidor da rede" + MARKER
BAD_GREETING = "421 Servidor ocupado, tente mais tarde."
LINE_LIMIT = 256 * 1024 * 1024
log = logging.getLogger("central.protocol")


def fault_known(name):
    """A server fault name, or a reply fault with ":ccc"; those of PARAMETERS
    may carry "@N"."""
    base, colon, code = name.partition(":")
    base, at, number = base.partition("@")
    if at and (base not in PARAMETERS or not number.isdigit()):
        return False
    if colon:
        return base in REPLY_FAULTS and len(code) == 3 and code.isdigit()
    return base in SERVER_FAULTS


class Servers:
    """The protocol and lock servers on their own thread."""

    def __init__(self, central, online, faults, host="127.0.0.1", server_port=None,
                 lock_port=None, reply_delay=2.0, late_seconds=11.0, slow_rate=16384,
                 stock=None, stock_port=None):
        self.central = central
        self.online = online
        self.faults = faults
        self.host = host
        self.reply_delay = reply_delay
        self.late_seconds = late_seconds
        self.slow_rate = slow_rate
        self._wanted = (server_port, lock_port, stock_port)
        self.stock = stock
        self.server_port = 0
        self.lock_port = 0
        self.stock_port = 0
        self.stock_sessions = 0
        self.sessions = 0
        self.commands = 0
        self.started = datetime.datetime.now()
        self.lock_events = []
        self.last_writes = []       # sizes of the writes of the last reply, for self-checks
        self._loop = None
        self._thread = None
        self._servers = []
        self._lock_waiting = []
        self._lock_holder = None
        self._lock_count = 0
        self._writers = set()

    def start(self):
        ready = threading.Event()
        failure = []

        def run():
            self._loop = asyncio.new_event_loop()
            asyncio.set_event_loop(self._loop)
            try:
                self._loop.run_until_complete(self._listen())
            except Exception as err:  # reported to the starting thread
                failure.append(err)
                ready.set()
                return
            ready.set()
            self._loop.run_forever()
            self._loop.close()

        self._thread = threading.Thread(target=run, name="central-online", daemon=True)
        self._thread.start()
        ready.wait()
        if failure:
            raise failure[0]
        return self

    async def _listen(self):
        server_port, lock_port, stock_port = self._wanted
        if server_port is not None:
            s = await asyncio.start_server(self._session, self.host, server_port,
                                           limit=LINE_LIMIT)
            self._servers.append(s)
            self.server_port = s.sockets[0].getsockname()[1]
        if lock_port is not None:
            s = await asyncio.start_server(self._lock_client, self.host, lock_port)
            self._servers.append(s)
            self.lock_port = s.sockets[0].getsockname()[1]
        if stock_port is not None:
            s = await asyncio.start_server(self._stock_session, self.host, stock_port,
                                           limit=LINE_LIMIT)
            self._servers.append(s)
            self.stock_port = s.sockets[0].getsockname()[1]

    async def _close(self):
        for s in self._servers:
            s.close()
        tasks = [t for t in asyncio.all_tasks() if t is not asyncio.current_task()]
        for t in tasks:
            t.cancel()
        await asyncio.gather(*tasks, return_exceptions=True)
        for w in list(self._writers):
            w.close()
        self._loop.stop()

    def stop(self):
        if self._loop is not None and self._thread is not None:
            asyncio.run_coroutine_threadsafe(self._close(), self._loop)
            self._thread.join(10)
            self._thread = None

    # -- faults -----------------------------------------------------------

    def _applies(self, active, name, code, login=LOGIN):
        return self._parameter(active, name, code, login) is not None

    def _parameter(self, active, name, code, login=LOGIN):
        """The fault's number when it acts on the reply to `code` (its
        default without "@N"); None when it does not act."""
        for fault in active:
            base, colon, target = fault.partition(":")
            base, at, number = base.partition("@")
            if base != name:
                continue
            if target == code or (not colon and code not in login and code != "220"):
                return int(number) if at else PARAMETERS.get(name, 0)
        return None

    # -- protocol server --------------------------------------------------

    def _accept(self, writer):
        """Keeps the connection to close at stop; replies go out at once."""
        self._writers.add(writer)
        sock = writer.get_extra_info("socket")
        if sock is not None:
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    async def _session(self, reader, writer):
        self.sessions += 1
        session = Session(self.sessions)
        self._accept(writer)
        try:
            active = self.faults.active()
            if "bad-greeting" in active:
                # A busy server turns the connection away: it stays open, unserved.
                await self._send(writer, [BAD_GREETING], "220", active)
                while await reader.read(4096):
                    pass
                return
            if "no-greeting" not in active:
                await self._send(writer, [GREETING], "220", active)
            while True:
                try:
                    raw = await reader.readuntil(b"\r\n")
                except (asyncio.IncompleteReadError, asyncio.LimitOverrunError):
                    break
                line = raw[:-2]
                code = line[:3].decode("ascii", "replace")
                try:
                    payload = line[4:].decode("cp1252") if line[3:4] == b" " else \
                        line[3:].decode("cp1252")
                except UnicodeDecodeError:
                    payload = None
                self.commands += 1
                if code not in LOGIN:
                    self.central.record_command(session, code, {"payload": payload})
                try:
                    if payload is None:
                        raise Refused(501, "Texto fora do código de página no comando %s." % code)
                    lines = self.online.answer(session, code, payload)
                except Refused as err:
                    lines = [err.line]
                except Exception:  # a peer bug must show as a server fault, not a hang
                    log.exception("command %s failed", code)
                    lines = ["500 Falha no servidor simulado" + MARKER]
                if not lines:
                    continue
                if not await self._send(writer, lines, code, self.faults.active()):
                    break
        except (ConnectionError, OSError):
            pass
        finally:
            self._writers.discard(writer)
            writer.close()

    def announcement(self, code=None):
        a = self.online.cat.current_agenda
        return "040 " + record(code or a.code, a.descr, date_text(a.created), date_text(a.end))

    async def _send(self, writer, lines, code, active, stock=False):
        """Writes one reply under the faults; False when the connection was
        closed on purpose.  The stock server's replies (`stock`) carry its
        own error form and no 040 announcement."""
        def on(name):
            return self._applies(active, name, code, STOCK_LOGIN if stock else LOGIN)

        writes = self.last_writes = []

        def write(data):
            writes.append(len(data))
            writer.write(data)

        if on("silence"):
            log.info("reply to %s withheld", code)
            return True
        if stock and (on("internal-error") or on("error-reply")):
            lines = ["ERRO SIMULADO AO EXECUTAR O COMANDO %s/.ERROR./" % code]
        elif on("internal-error"):
            lines = [INTERNAL_ERROR]
        elif on("error-reply"):
            lines = ["550 Erro simulado ao executar o comando %s." % code]
        if on("late-reply"):
            await asyncio.sleep(self.late_seconds)
        elif on("delay-reply"):
            await asyncio.sleep(self.reply_delay)
        data = [line.encode("cp1252") + b"\r\n" for line in lines]
        if on("announce-040") and not stock:
            write(self.announcement().encode("cp1252") + b"\r\n")
            await writer.drain()
        if on("close-mid-reply"):
            blob = b"".join(data)
            write(blob[:max(4, (len(blob) - 2) // 2)])
            await writer.drain()
            writer.close()
            return False
        cut = self._parameter(active, "error-in-file", code)
        if cut is not None and len(data) == 2:
            # The server fails while it writes the file: the marker ends the content.
            content = data[1][:-2]
            tail = content[:len(content) // 2] + INTERNAL_ERROR.encode("cp1252") + b"\r\n"
            split = len(tail) - len(MARKER) - 2 + min(cut, len(MARKER))
            write(data[0])
            for piece in (tail[:split], tail[split:]):
                if piece:
                    write(piece)
                    await writer.drain()
                    await asyncio.sleep(0.05)
            return True
        if on("merge-lines"):
            announce = b"" if stock else self.announcement().encode("cp1252") + b"\r\n"
            write(announce + b"".join(data))
            await writer.drain()
        elif on("split-lines"):
            for chunk in data:
                middle = max(3, len(chunk) // 2)
                for piece in (chunk[:2], chunk[2:middle], chunk[middle:-1], chunk[-1:]):
                    if piece:
                        write(piece)
                        await writer.drain()
                        await asyncio.sleep(0.05)
        elif on("slow-reply"):
            blob = b"".join(data)
            step = max(1, self.slow_rate // 20)
            for start in range(0, len(blob), step):
                write(blob[start:start + step])
                await writer.drain()
                await asyncio.sleep(0.05)
        else:
            for chunk in data:
                write(chunk)
                await writer.drain()
        if on("error-after"):
            await asyncio.sleep(self.reply_delay)
            write(("550 Erro simulado depois da resposta ao comando %s." % code).encode("cp1252")
                  + b"\r\n")
            await writer.drain()
        if on("announce-040-after") and not stock:
            await asyncio.sleep(self.reply_delay)
            write(self.announcement("9999999999").encode("cp1252") + b"\r\n")
            await writer.drain()
        return True

    # -- stock server -----------------------------------------------------

    async def _stock_session(self, reader, writer):
        """The stock server: the same greeting, framing and faults as the
        protocol server; its commands are answered by `Stock` (stock.py).
        QUIT ends the connection."""
        self.stock_sessions += 1
        session = StockSession(1000 + self.stock_sessions)
        self._accept(writer)
        try:
            active = self.faults.active()
            if "bad-greeting" in active:
                await self._send(writer, [BAD_GREETING], "220", active, stock=True)
                while await reader.read(4096):
                    pass
                return
            if "no-greeting" not in active:
                await self._send(writer, [STOCK_GREETING], "220", active, stock=True)
            while True:
                try:
                    raw = await reader.readuntil(b"\r\n")
                except (asyncio.IncompleteReadError, asyncio.LimitOverrunError):
                    break
                line = raw[:-2].decode("cp1252", "replace")
                if line.strip().upper() == "QUIT":
                    self.central.record_command(session, "QUIT", {"server": "estoque"})
                    break
                code, separator, payload = line[:3], line[3:4], line[4:]
                if code != "004":
                    self.central.record_command(session, code, {"server": "estoque",
                                                                "payload": payload})
                active = self.faults.active()
                try:
                    lines = self.stock.answer(session, code, payload, active, separator)
                except Exception:  # a peer bug must show as a server fault, not a hang
                    log.exception("stock command %s failed", code)
                    lines = ["FALHA NO SERVIDOR DE ESTOQUE SIMULADO/.ERROR./"]
                if not await self._send(writer, lines, code, active, stock=True):
                    break
        except (ConnectionError, OSError):
            pass
        finally:
            self._writers.discard(writer)
            writer.close()

    # -- lock server ------------------------------------------------------

    async def _lock_client(self, reader, writer):
        self._lock_count += 1
        number = self._lock_count
        self._writers.add(writer)
        try:
            if "lock-no-accept" not in self.faults.active():
                writer.write(b"002\r\n")
                await writer.drain()
            self.lock_events.append(("accepted", number))
            self._lock_waiting.append((number, writer))
            self._grant()
            while await reader.read(4096):
                pass
        except (ConnectionError, OSError):
            pass
        finally:
            self._writers.discard(writer)
            if self._lock_holder == number:
                self._lock_holder = None
                self.lock_events.append(("released", number))
            else:
                self._lock_waiting = [w for w in self._lock_waiting if w[0] != number]
                self.lock_events.append(("left", number))
            writer.close()
            self._grant()

    def _grant(self):
        if self._lock_holder is not None or not self._lock_waiting:
            return
        if "lock-never-grant" in self.faults.active():
            return
        number, writer = self._lock_waiting.pop(0)
        self._lock_holder = number
        self.lock_events.append(("granted", number))
        try:
            writer.write(b"003\r\n")
        except (ConnectionError, OSError):
            pass


__all__ = ["Servers", "SERVER_FAULTS", "fault_known", "Online", "NUL", "BEL"]
