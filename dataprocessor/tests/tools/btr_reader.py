#!/usr/bin/env python3
"""Reads a MicroKernel sequential load file and prints its records as text.

Usage: btr_reader.py FILE
Every record is its length in decimal, a comma, that many bytes and CR LF; the file ends with one
byte 1A. Prints one line per record: "<length> <hex of the bytes>", then "END".
Exits 1 with the reason on stderr when the file does not follow the layout.
"""
import sys


def fail(message):
    sys.stderr.write(message + "\n")
    sys.exit(1)


def main():
    if len(sys.argv) != 2:
        fail(__doc__)
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    pos = 0
    while True:
        if pos == len(data) - 1 and data[pos:] == b"\x1a":
            break
        if pos >= len(data):
            fail("the file does not end with 1A")
        comma = data.find(b",", pos)
        digits = data[pos:comma]
        if comma < 0 or not digits.isdigit():
            fail("bad record length at %d" % pos)
        length = int(digits)
        body = data[comma + 1:comma + 1 + length]
        if len(body) != length or data[comma + 1 + length:comma + 3 + length] != b"\r\n":
            fail("record at %d is not %d bytes and CR LF" % (pos, length))
        print("%d %s" % (length, body.hex()))
        pos = comma + 3 + length
    print("END")


if __name__ == "__main__":
    main()
