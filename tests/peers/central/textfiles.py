"""Windows-1252 text with CR LF line ends, and zips holding one such file."""

import os
import zipfile


def text_bytes(lines):
    """Lines joined by CR LF, each line ended by CR LF, in Windows-1252."""
    return "".join(line + "\r\n" for line in lines).encode("cp1252")


def write_zip(path, member, data, when):
    """A zip at `path` holding `data` as `member`, stamped `when`
    (a datetime) so that equal inputs give equal bytes."""
    info = zipfile.ZipInfo(member, date_time=when.timetuple()[:6])
    info.compress_type = zipfile.ZIP_DEFLATED
    info.external_attr = 0o644 << 16
    # A hidden temporary name: no client mask ("BD/<store>*.*") matches it.
    folder, name = os.path.split(path)
    tmp = os.path.join(folder, "." + name + ".tmp")
    with zipfile.ZipFile(tmp, "w") as z:
        z.writestr(info, data)
    os.replace(tmp, path)


def read_zip(path):
    """(member name, bytes) of the single member of a zip."""
    with zipfile.ZipFile(path) as z:
        names = z.namelist()
        if len(names) != 1:
            raise ValueError("%s holds %d members" % (path, len(names)))
        return names[0], z.read(names[0])
