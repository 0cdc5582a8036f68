"""Explicit FTPS (AUTH TLS) for the central, with a throw-away certificate
for 127.0.0.1 that tests hand to the client as its only trusted CA."""

import os
import tempfile

from OpenSSL import crypto


def make_certificate(cert_path):
    """Write a self-signed certificate for 127.0.0.1 and localhost to
    `cert_path`; returns the path of its private key (a private temporary
    file the caller removes)."""
    key = crypto.PKey()
    key.generate_key(crypto.TYPE_RSA, 2048)
    cert = crypto.X509()
    cert.set_version(2)
    cert.set_serial_number(1)
    cert.get_subject().CN = "localhost"
    cert.set_issuer(cert.get_subject())
    cert.gmtime_adj_notBefore(-3600)
    cert.gmtime_adj_notAfter(3650 * 86400)
    cert.set_pubkey(key)
    cert.add_extensions([
        crypto.X509Extension(b"subjectAltName", False, b"IP:127.0.0.1,DNS:localhost"),
        crypto.X509Extension(b"basicConstraints", True, b"CA:TRUE"),
    ])
    cert.sign(key, "sha256")
    with open(cert_path, "wb") as out:
        out.write(crypto.dump_certificate(crypto.FILETYPE_PEM, cert))
    fd, key_path = tempfile.mkstemp(prefix="central-key-", suffix=".pem")
    with os.fdopen(fd, "wb") as out:
        out.write(crypto.dump_privatekey(crypto.FILETYPE_PEM, key))
    return key_path
