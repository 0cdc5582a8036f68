import datetime
import os
import stat
import tempfile
import unittest

from central import xpz


class XpzTests(unittest.TestCase):
    def test_blocks_are_scrambled_with_the_key_restarting_per_block(self):
        data = xpz.directory_bytes("127.0.0.1", "tivra", "segredo", "001", "/base/")
        self.assertEqual(len(data), 800)
        key = xpz.DEFAULT_KEY
        for start in (0, 400):
            plain = bytes(b ^ key[i % 11] for i, b in enumerate(data[start:start + 400]))
            self.assertEqual(plain[:2], b"01" if start == 0 else b"02")

    def test_fields_sit_in_their_columns(self):
        data = xpz.directory_bytes("127.0.0.1", "tivra", "segredo", "001", "/base/",
                                   start=datetime.date(2020, 5, 1))
        server, system = xpz.read_blocks(data + b"partial block")
        self.assertEqual(server[2:5], "001")
        self.assertEqual(server[5:105].rstrip(), "127.0.0.1")
        self.assertEqual(server[105:205].rstrip(), "segredo")
        self.assertEqual(server[205:215].rstrip(), "LINUX")
        self.assertEqual(server[215:265].rstrip(), "tivra")
        self.assertEqual(system[5:15].rstrip(), "TIV")
        self.assertEqual(system[15:25], "01/05/2020")
        self.assertEqual(system[25:28], "001")
        self.assertEqual(system[28:31], "001")
        self.assertEqual(system[31:131].rstrip(), "/base/")

    def test_another_key(self):
        key = b"ABCDEFGHIJK"
        data = xpz.directory_bytes("localhost", "u", "p", "002", key=key)
        self.assertEqual(xpz.read_blocks(data, key)[1][28:31], "002")
        with self.assertRaises(ValueError):
            xpz.scramble(b"x", b"short")

    def test_written_owner_only_even_over_a_readable_file(self):
        with tempfile.TemporaryDirectory() as folder:
            target = os.path.join(folder, "login.xpz")
            old = os.umask(0)
            try:
                for before in (None, 0o644):
                    if before is not None:
                        os.chmod(target, before)
                    xpz.write_directory(target, "127.0.0.1", "tivra", "segredo", "001")
                    self.assertEqual(stat.S_IMODE(os.stat(target).st_mode), 0o600)
            finally:
                os.umask(old)
            self.assertEqual(os.listdir(folder), ["login.xpz"])


if __name__ == "__main__":
    unittest.main()
