#!/usr/bin/env python3
"""Reads PC/IXF files (one table, possibly in parts) and prints their records as text.

Usage: ixf_reader.py [--lob-dir DIR] PART [PART ...]
Every part must hold the same H, T and C records and end with an A record. Prints:
  H <the 57-byte header record>
  T <name> <IXFTCCNT>
  C <name> <type> <null> <length> <sbcp> <dbcp> <drid> <lob length>
  R <value>|<value>|...      one line per row, over all parts
  A <parts>
Values: NULL, integers, decimals and floats in Python's text, texts in repr() after decoding in
the column's code page, bit data and LOB files as hexadecimal ("file:" + name + "=" + hex). A LOB
file's relative name is found under DIR, else beside the part.
Exits 1 with the reason on stderr when a file does not follow the layout.
"""
import os
import struct
import sys

CODECS = {1208: "utf-8", 1252: "cp1252", 819: "latin-1", 850: "cp850", 437: "cp437"}


def fail(message):
    sys.stderr.write(message + "\n")
    sys.exit(1)


def records(data, path):
    pos = 0
    while pos < len(data):
        head = data[pos:pos + 7]
        if len(head) < 7 or not head[:6].isdigit():
            fail("%s: bad record length at %d" % (path, pos))
        length = int(head[:6])
        body = data[pos + 6:pos + 6 + length]
        if len(body) != length:
            fail("%s: record at %d is cut short" % (path, pos))
        yield chr(body[0]), data[pos:pos + 6 + length]
        pos += 6 + length


def codec(page):
    if page not in CODECS:
        fail("unknown code page %d" % page)
    return CODECS[page]


def decode_value(col, value, folder):
    kind = col["type"]
    sbcp = col["sbcp"] or col["file_sbcp"]
    if kind == 496:
        return str(struct.unpack("<i", value)[0])
    if kind == 500:
        return str(struct.unpack("<h", value)[0])
    if kind == 492:
        return str(struct.unpack("<q", value)[0])
    if kind == 480:
        return repr(struct.unpack("<d", value)[0])
    if kind == 452:
        if col["sbcp"] == 0:
            return "x:" + value.hex()
        return repr(value.decode(codec(sbcp)))
    if kind == 468:
        return repr(value.decode("utf-16-be"))
    if kind in (448, 456):
        (n,) = struct.unpack("<H", value[:2])
        if len(value) != 2 + n:
            fail("%s: VARCHAR length %d does not match %d bytes" % (col["name"], n, len(value) - 2))
        return repr(value[2:].decode(codec(sbcp)))
    if kind in (464, 472):
        (n,) = struct.unpack("<H", value[:2])
        if len(value) != 2 + 2 * n:
            fail("%s: VARGRAPHIC count %d does not match" % (col["name"], n))
        return repr(value[2:].decode("utf-16-be"))
    if kind == 484:
        precision, scale = int(col["length"][:3]), int(col["length"][3:])
        nibbles = value.hex()
        if len(value) != (precision + 2) // 2:
            fail("%s: packed decimal of %d bytes" % (col["name"], len(value)))
        sign = nibbles[-1]
        digits = nibbles[:-1][-precision:]
        if sign not in "cdf" or not digits.isdigit():
            fail("%s: bad packed decimal %s" % (col["name"], nibbles))
        whole = digits[:precision - scale].lstrip("0") or "0"
        text = whole + ("." + digits[precision - scale:] if scale else "")
        return ("-" if sign == "d" else "") + text
    if kind in (384, 388, 392):
        return value.decode("ascii")
    if kind in (916, 920, 924):
        name_length, data_length, options = struct.unpack("<III", value[:12])
        if name_length == 0:
            return "file:"
        name = value[12:12 + name_length]
        if name[-1:] != b"\0" or options != 2:
            fail("%s: bad file reference" % col["name"])
        name = name[:-1].decode("utf-8")
        path = name if os.path.isabs(name) else os.path.join(LOB_DIR or folder, name)
        with open(path, "rb") as f:
            return "file:" + os.path.basename(name) + "=" + f.read().hex()
    fail("%s: type %d is not read" % (col["name"], kind))


def read_part(path, expect):
    with open(path, "rb") as f:
        data = f.read()
    recs = list(records(data, path))
    if not recs or recs[0][0] != "H" or len(recs) < 2 or recs[1][0] != "T":
        fail("%s: does not start with H and T records" % path)
    if recs[-1][0] != "A":
        fail("%s: does not end with an A record" % path)
    header, table = recs[0][1], recs[1][1]
    if len(header) != 57 or header[:26] != b"000051HIXF0002DB2    02.00":
        fail("%s: bad H record %r" % (path, header))
    if len(table) != 1610:
        fail("%s: T record of %d bytes" % (path, len(table)))
    file_sbcp = int(header[45:50])
    count = int(table[545:550])
    cols = []
    for kind, rec in recs[2:2 + count]:
        if kind != "C" or len(rec) != 878:
            fail("%s: bad C record" % path)
        name_length = int(rec[7:10])
        cols.append({
            "name": rec[10:10 + name_length].decode("utf-8"),
            "null": chr(rec[266]),
            "type": int(rec[272:275]),
            "sbcp": int(rec[275:280]),
            "dbcp": int(rec[280:285]),
            "length": rec[285:290].decode("ascii"),
            "drid": int(rec[290:293]),
            "lobl": rec[329:349].decode("ascii"),
            "file_sbcp": file_sbcp,
            "raw": rec,
        })
    layout = (header, table, [c["raw"] for c in cols])
    if expect is not None and layout != expect:
        fail("%s: H, T or C records differ from the first part" % path)
    if int(header[40:45]) != count + 2:
        fail("%s: IXFHHCNT does not match" % path)
    app = recs[-1][1]
    if len(app) != 34 or app[:20] != b"000028ADB2    02.00E" or app[20:34] != header[26:40]:
        fail("%s: bad A record %r" % (path, app))
    data_recs = recs[2 + count:-1]
    if count and len(data_recs) % count:
        fail("%s: %d D records for %d columns" % (path, len(data_recs), count))
    if not count and data_recs:
        fail("%s: D records without columns" % path)
    rows = []
    folder = os.path.dirname(os.path.abspath(path))
    for r in range(0, len(data_recs), max(count, 1)):
        row = []
        for i, col in enumerate(cols):
            kind, rec = data_recs[r + i]
            if kind != "D" or int(rec[7:10]) != col["drid"] or rec[10:14] != b"    ":
                fail("%s: bad D record for %s" % (path, col["name"]))
            value = rec[14:]
            if col["null"] == "Y":
                indicator, value = value[:2], value[2:]
                if indicator == b"\xff\xff":
                    row.append("NULL")
                    continue
                if indicator != b"\0\0":
                    fail("%s: bad null indicator" % col["name"])
            row.append(decode_value(col, value, folder))
        rows.append(row)
    return layout, cols, rows


LOB_DIR = None


def main():
    global LOB_DIR
    paths = sys.argv[1:]
    if paths[:1] == ["--lob-dir"]:
        LOB_DIR, paths = paths[1], paths[2:]
    if not paths:
        fail(__doc__)
    layout, cols, rows = read_part(paths[0], None)
    for path in paths[1:]:
        rows += read_part(path, layout)[2]
    header, table, _ = layout
    print("H " + header.decode("ascii"))
    print("T %s %s" % (table[10:10 + int(table[7:10])].decode("utf-8"), table[545:550].decode("ascii")))
    for c in cols:
        print("C %s %d %s %s %05d %05d %03d %s" % (c["name"], c["type"], c["null"], c["length"], c["sbcp"],
                                                  c["dbcp"], c["drid"], c["lobl"]))
    for row in rows:
        print("R " + "|".join(row))
    print("A %d" % len(paths))


if __name__ == "__main__":
    main()
