"""The central's FTP server (pyftpdlib) with switchable faults.

Faults (any combination; each is read again at every command that uses it):

  refuse-stor    STOR is answered "550 Upload refused" and nothing is stored
  refuse-rnto    RNTO is answered "550 Rename refused"; the file keeps its name
  drop-data      RETR: the data connection is reset after half of the file;
                 STOR: it is reset at the first block received, keeping half
                 of that block.  The control connection gets "426".
  slow           every data connection moves at most `slow_rate` bytes per
                 second, in slices of a twentieth every 50 ms, both directions
  stall-data     RETR sends the first 512 bytes and then nothing for a minute, so a
                 client that cancels on the first data always cancels midway,
                 however busy the machine
  truncate-stor  STOR succeeds ("226") but only the first half of the file
                 is kept (a short upload the client must notice by its size)
  lose-rnto-reply  RNTO renames (and answers an order) as usual, then the
                 control connection is closed without a reply: the client
                 cannot tell whether the rename was done
  no-size        SIZE is answered "502 Command not implemented" as by a
                 server without it; the size is only in the listing
  empty-home     the login's start folder lists empty, as for a login just
                 made whose folder holds nothing yet

They come from a fixed set (command line, or `FaultSwitch.set`) plus an
optional control file holding fault names separated by blanks, commas or
new lines; a missing control file adds nothing.
"""

import logging
import os
import socket
import stat
import struct
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS, FilesystemError
from pyftpdlib.handlers import DTPHandler, FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.ioloop import IOLoop, RetryError
from pyftpdlib.servers import FTPServer

FAULTS = ("refuse-stor", "refuse-rnto", "drop-data", "slow", "stall-data", "truncate-stor",
          "lose-rnto-reply", "no-size", "empty-home")
STALL_BYTES = 512
STALL_SECONDS = 60
log = logging.getLogger("central.ftp")


class FaultSwitch:
    def __init__(self, faults=(), control_file=None, slow_rate=16384, also_known=None):
        self.control_file = control_file
        self.slow_rate = slow_rate
        # Names of other servers' faults that share this switch.
        self._also_known = also_known or (lambda name: False)
        self._fixed = frozenset()
        self.set(faults)

    def known(self, name):
        return name in FAULTS or self._also_known(name)

    def set(self, faults):
        faults = frozenset(faults)
        unknown = {f for f in faults if not self.known(f)}
        if unknown:
            raise ValueError("unknown faults: %s" % ", ".join(sorted(unknown)))
        self._fixed = faults

    def active(self):
        faults = set(self._fixed)
        if self.control_file:
            try:
                with open(self.control_file, encoding="utf-8") as f:
                    words = f.read().replace(",", " ").split()
                faults.update(w for w in words if self.known(w))
            except FileNotFoundError:
                pass
        return faults


class CentralDTPHandler(DTPHandler):
    """A data connection that can be slowed down or dropped halfway."""

    def __init__(self, sock, cmd_channel):
        switch = cmd_channel.faults
        faults = switch.active()
        # Slow: at most a twentieth of the rate, then a 50 ms pause, so that
        # even a small file takes visibly long.
        self._slice = max(1, switch.slow_rate // 20) if "slow" in faults else 0
        self._pause_seconds = 0.05
        # Stalled: one small slice, then a pause far longer than any cancel takes.
        self._stall = "stall-data" in faults
        if self._stall:
            self._slice, self._pause_seconds = STALL_BYTES, STALL_SECONDS
        self._pause = None
        self._drop = "drop-data" in faults
        self._dropping = False
        super().__init__(sock, cmd_channel)

    def use_sendfile(self):
        return False

    def send(self, data):
        if self._dropping:
            return 0
        if self._slice:
            data = data[:self._slice]
        if not self._drop or self.file_obj is None:
            return self._paced(super().send(data))
        limit = os.fstat(self.file_obj.fileno()).st_size // 2
        room = max(0, limit - self.tot_bytes_sent)
        sent = super().send(data[:room]) if room else 0
        if self.tot_bytes_sent >= limit:
            self._dropping = True
            self.ioloop.call_later(0, self._drop_now, _errback=self.handle_error)
        return sent

    def recv(self, buffer_size):
        if self._stall:
            return super().recv(buffer_size)
        return self._paced(super().recv(min(buffer_size, self._slice or buffer_size)))

    def _paced(self, result):
        if self._slice and result:
            def resume():
                self._pause = None
                if not self._closed:
                    self.add_channel(events=self.ioloop.READ if self.receive
                                     else self.ioloop.WRITE)
            self.del_channel()
            self._pause = self.ioloop.call_later(self._pause_seconds, resume,
                                                 _errback=self.handle_error)
        return result

    def close(self):
        if self._pause is not None and not self._pause.cancelled:
            self._pause.cancel()
        super().close()

    def handle_read(self):
        if not self._drop or self.file_obj is None:
            return super().handle_read()
        try:
            chunk = self.recv(self.ac_in_buffer_size)
        except RetryError:
            return
        except socket.error:
            self.handle_error()
            return
        if not chunk:
            self.transfer_finished = True
            return
        self.tot_bytes_received += len(chunk)
        self.file_obj.write(chunk[:len(chunk) // 2])
        self._drop_now()

    handle_read_event = handle_read

    def _drop_now(self):
        if self._closed:
            return
        log.info("dropping the data connection (fault)")
        try:  # reset, not an orderly close
            self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                                   struct.pack("ii", 1, 0))
        except (OSError, AttributeError):
            pass
        self.transfer_finished = False
        self._resp = ("426 Connection closed; transfer aborted.", log.info)
        self.close()


class CentralFTPHandler(FTPHandler):
    dtp_handler = CentralDTPHandler
    faults = None            # FaultSwitch, set per server
    on_order = None          # callable(path) for every arriving *.PED

    def ftp_STOR(self, file, mode="w"):
        if "refuse-stor" in self.faults.active():
            self.respond("550 Upload refused.")
            return None
        return super().ftp_STOR(file, mode)

    def ftp_RNTO(self, path):
        # Answers an order before replying, so that a client that saw
        # "250" finds the statements already written.
        if "refuse-rnto" in self.faults.active():
            self._rnfr = None
            self.respond("550 Rename refused.")
            return None
        if not self._rnfr:
            self.respond("503 Bad sequence of commands: use RNFR first.")
            return None
        source, self._rnfr = self._rnfr, None
        try:
            self.run_as_current_user(self.fs.rename, source, path)
        except (OSError, FilesystemError) as err:
            self.respond("550 %s." % (getattr(err, "strerror", None) or err))
            return None
        if path.upper().endswith(".PED"):
            self._order(path)
        if "lose-rnto-reply" in self.faults.active():
            log.info("renamed %s, closing before the reply (fault)", path)
            self.close()
            return None
        self.respond("250 Renaming ok.")
        return (source, path)

    def ftp_LIST(self, path):
        if "empty-home" in self.faults.active() and self.fs.fs2ftp(path) in ("/", ""):
            self.push_dtp_data(b"", cmd="LIST")
            return path
        return super().ftp_LIST(path)

    def ftp_SIZE(self, path):
        if "no-size" in self.faults.active():
            self.respond("502 Command not implemented.")
            return None
        return super().ftp_SIZE(path)

    def on_file_received(self, file):
        if "truncate-stor" in self.faults.active():
            size = os.path.getsize(file)
            os.truncate(file, size // 2)
            log.info("kept %d of %d bytes of %s (fault)", size // 2, size, file)
        elif file.upper().endswith(".PED"):
            self._order(file)

    def _order(self, path):
        try:
            self.on_order(path)
        except Exception:  # the server outlives a bad answer
            log.exception("answering %s failed", path)


class DosListingFS(AbstractedFS):
    """LIST replies in the MS-DOS form of Windows servers:
    "12-14-26  05:30AM       <DIR>          BD" and
    "12-14-26  05:30PM                  771 000101.ZIP"."""

    def format_list(self, basedir, listing, ignore_err=True):
        for name in listing:
            try:
                st = self.lstat(os.path.join(basedir, name))
            except (OSError, FilesystemError):
                if ignore_err:
                    continue
                raise
            stamp = time.strftime("%m-%d-%y  %I:%M%p", time.gmtime(st.st_mtime))
            size = ("       <DIR>          " if stat.S_ISDIR(st.st_mode)
                    else "%21d " % st.st_size)
            yield ("%s%s%s\r\n" % (stamp, size, name)).encode("utf8")


class LoginRecord:
    """Tells `on_login_step` of every USER and PASS as it arrives, and whether the
    control connection was secured by TLS at that moment (never the password)."""

    on_login_step = None     # callable({"command", "user", "tls"})

    def pre_process_command(self, line, cmd, arg):
        if cmd in ("USER", "PASS"):
            self.on_login_step({"command": cmd,
                                "user": arg if cmd == "USER" else self.username,
                                "tls": bool(getattr(self, "_ssl_established", False))})
        return super().pre_process_command(line, cmd, arg)


class TlsDTPHandler(TLS_DTPHandler, CentralDTPHandler):
    def readable(self):
        # A client such as libcurl starts the data channel's handshake
        # before its LIST or RETR arrives; the plain handler would take that
        # early data for a disconnection and close.
        return self._ssl_accepting or super().readable()


class TlsFTPHandler(TLS_FTPHandler, CentralFTPHandler):
    dtp_handler = TlsDTPHandler


class FtpServer:
    """pyftpdlib on a loopback port, one login, `home` as its root; with a
    certificate and key it also offers explicit FTPS (AUTH TLS, optional)."""

    def __init__(self, home, user, password, faults, on_order=lambda path: None,
                 host="127.0.0.1", port=0, tls=None, list_format="unix",
                 on_login_step=lambda step: None):
        quiet = logging.getLogger("pyftpdlib")
        if not quiet.handlers:  # keeps pyftpdlib from configuring logging itself
            quiet.addHandler(logging.NullHandler())
        authorizer = DummyAuthorizer()
        authorizer.add_user(user, password, home, perm="elradfmwMT")
        base, extra = CentralFTPHandler, {}
        if tls:
            base, extra = TlsFTPHandler, {"certfile": tls[0], "keyfile": tls[1]}
        handler = type("Handler", (LoginRecord, base), dict(extra, **{
            "authorizer": authorizer, "faults": faults,
            "on_login_step": staticmethod(on_login_step),
            "on_order": staticmethod(on_order), "banner": "Central de compras pronta.",
            "permit_foreign_addresses": False,
            "abstracted_fs": DosListingFS if list_format == "dos" else AbstractedFS,
            "auth_failed_timeout": 0}))  # a test peer: no delay after a wrong password
        self._ioloop = IOLoop()
        self._server = FTPServer((host, port), handler, ioloop=self._ioloop)
        self.host, self.port = self._server.socket.getsockname()[:2]
        self._stop = threading.Event()
        self._thread = None

    def serve(self):
        """Serve on this thread until stop() is called."""
        while not self._stop.is_set():
            self._ioloop.loop(timeout=0.05, blocking=False)
        self._server.close_all()

    def start(self):
        self._thread = threading.Thread(target=self.serve, name="central-ftp", daemon=True)
        self._thread.start()

    def stop(self):
        self._stop.set()
        if self._thread is not None:
            self._thread.join()
            self._thread = None
