#!/usr/bin/env python3
"""Writes PostgreSQL code scripts for the conversion benches from the code corpus's objects.

Each object of converter/tests/code/PostgreSQL.sql (views, functions, procedures, triggers and
their trigger functions) is repeated under numbered names until the wanted size or count is reached.

  code_scripts.py bytes FILE SIZE          one script of at least SIZE bytes
  code_scripts.py functions FILE N         one script of N functions
  code_scripts.py files FOLDER N           N small scripts of one object each
"""
import os
import re
import sys

CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "converter", "tests", "code",
                      "PostgreSQL.sql")


def objects():
    """(kind, name, text) of every object of the corpus, in corpus order."""
    found, current = [], None
    for line in open(CORPUS, encoding="utf-8"):
        if line.startswith("--@ "):
            words = line.split()
            current = None
            if words[1] == "object":
                current = [words[3], words[2], []]
                found.append(current)
            continue
        if current is not None:
            current[2].append(line)
    # An object may end without its semicolon: in a script it needs one.
    return [(kind, name, "".join(text).rstrip() + ("" if "".join(text).rstrip().endswith(";") else ";") + "\n")
            for kind, name, text in found]


def renamed(text, names, n):
    """The text with each object name of the corpus numbered n (whole words only)."""
    return re.sub(r"\b(%s)\b" % "|".join(map(re.escape, names)), lambda m: "%s_%d" % (m.group(1), n), text)


def stream(kinds=None):
    """Numbered copies of the corpus objects (of the given kinds), endlessly."""
    corpus = objects()
    names = sorted({name for _, name, _ in corpus}, key=len, reverse=True)
    n = 0
    while True:
        n += 1
        for kind, _, text in corpus:
            if kinds is None or kind in kinds:
                yield renamed(text, names, n)


def main():
    mode, path, amount = sys.argv[1], sys.argv[2], int(sys.argv[3])
    if mode == "bytes":
        parts, size = [], 0
        # Procedures after other code make the parser give up on the script: left out.
        for text in stream({"view", "function", "trigger", }):
            parts.append(text)
            size += len(text.encode("utf-8"))
            if size >= amount:
                break
        open(path, "w", encoding="utf-8").write("".join(parts))
    elif mode == "functions":
        parts = []
        for text in stream({"function"}):
            parts.append(text)
            if len(parts) == amount:
                break
        open(path, "w", encoding="utf-8").write("".join(parts))
    elif mode == "files":
        os.makedirs(path, exist_ok=True)
        for i, text in enumerate(stream({"function", "view", "procedure"})):
            if i == amount:
                break
            open(os.path.join(path, "s%05d.sql" % i), "w", encoding="utf-8").write(text)
    else:
        sys.exit("unknown mode " + mode)


if __name__ == "__main__":
    main()
