"""The server directory file "login.xpz".

The file is a run of 400-byte blocks; a shorter last block is ignored by
readers.  Every byte i of a block (i from 0) is XORed with key[i mod 11]:
the 11-character key restarts at each block.  Positions below are 1-based
inside the unscrambled block; the rest of a block is blanks.

  01 server
     3-5     code
     6-105   DNS (host name or address)
     106-205 password
     206-215 operating system
     216-265 login
  02 system
     3-5     code
     6-15    system ("TIV" is the FTP exchange area, "QVM" the protocol server)
     16-25   start date "dd/mm/yyyy"
     26-28   server code (of an earlier 01 block)
     29-31   network: the central code
     32-131  base path

The key is configuration shared with the program; DEFAULT_KEY is the one
the test installations use.
"""

import datetime
import os
import tempfile

from .fixedwidth import Field as F, Layout

BLOCK = 400
DEFAULT_KEY = b"TIVRAXPZKEY"

SERVER = Layout("01", (
    F("Codigo", 3, 5), F("Dns", 6, 105), F("Pass", 106, 205),
    F("TipoSO", 206, 215), F("Login", 216, 265),
))
SYSTEM = Layout("02", (
    F("Codigo", 3, 5), F("NomeSoft", 6, 15), F("DataIni", 16, 25, "D10"),
    F("codServ", 26, 28), F("Assoc", 29, 31), F("Path", 32, 131),
))


def scramble(block, key=DEFAULT_KEY):
    """XOR a block with the key restarted at its first byte (its own inverse)."""
    if len(key) != 11:
        raise ValueError("the key has 11 characters")
    return bytes(b ^ key[i % 11] for i, b in enumerate(block))


def block(line):
    data = line.encode("cp1252")
    if len(data) > BLOCK:
        raise ValueError("block longer than 400 bytes")
    return data.ljust(BLOCK, b" ")


def directory_bytes(host, user, password, central, path="/", key=DEFAULT_KEY,
                    start=datetime.date(2000, 1, 1), systems=("TIV",), server_code="001",
                    os_name="LINUX"):
    """A server directory with one server and the systems pointing at it
    ("TIV" the FTP area, "QVM" the central's protocol server)."""
    blocks = [
        block(SERVER.write(Codigo=server_code, Dns=host, Pass=password,
                           TipoSO=os_name, Login=user)),
    ] + [
        block(SYSTEM.write(Codigo="%03d" % n, NomeSoft=system, DataIni=start,
                           codServ=server_code, Assoc=central, Path=path))
        for n, system in enumerate(systems, 1)
    ]
    return b"".join(scramble(b, key) for b in blocks)


def write_directory(target, *args, **kwargs):
    """Writes the directory owner-only (it holds the FTP password): into a
    new file made with mode 0600, renamed over the target."""
    data = directory_bytes(*args, **kwargs)
    folder = os.path.dirname(os.path.abspath(target))
    fd, tmp = tempfile.mkstemp(prefix=".login-", dir=folder)  # mode 0600
    try:
        with os.fdopen(fd, "wb") as out:
            out.write(data)
        os.replace(tmp, target)
    except BaseException:
        os.unlink(tmp)
        raise


def read_blocks(data, key=DEFAULT_KEY):
    """Unscrambled text of each whole block (the peer's own check)."""
    whole = len(data) - len(data) % BLOCK
    return [scramble(data[i:i + BLOCK], key).decode("cp1252")
            for i in range(0, whole, BLOCK)]
