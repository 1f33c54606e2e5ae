#!/usr/bin/env python3
"""Loads random JSON documents into the tree and checks that what it writes is, to Python, the document it read.

The tree turns a lone surrogate into U+FFFD; apart from that the two must agree.
Usage: RoundTrip.py <echo program> [count] [seed]
"""

import json
import random
import struct
import subprocess
import sys

BLANKS = ["", "", "", " ", "\n", "\t", "\r\n  "]


def random_text(rng, lone_surrogates):
    pieces = [
        lambda: chr(rng.randrange(0, 32)),
        lambda: chr(rng.randrange(32, 127)),
        lambda: rng.choice('"\\/'),
        lambda: chr(rng.randrange(0x80, 0x100)),
        lambda: chr(rng.randrange(0x100, 0xD800)),
        lambda: chr(rng.randrange(0x10000, 0x110000)),
    ]
    if lone_surrogates:
        pieces.append(lambda: chr(rng.randrange(0xD800, 0xE000)))
    return "".join(rng.choice(pieces)() for _ in range(rng.randrange(0, 12)))


def random_number(rng):
    kind = rng.randrange(6)
    if kind == 0:
        return str(rng.randrange(-10**25, 10**25))
    if kind == 1:
        return repr(rng.uniform(-1e6, 1e6))
    if kind == 2:
        while True:
            value = struct.unpack("<d", rng.getrandbits(64).to_bytes(8, "little"))[0]
            if value == value and abs(value) != float("inf"):
                return rng.choice(["%.17g", "%.17e", "%r"]) % value
    if kind == 3:
        return rng.choice(["0", "-0", "-0.0", "5e-324", "1.7976931348623157e308", "1E+16", "1e-7", "0.1"])
    return str(rng.randrange(-1000, 1000))


class Writer:
    """Writes JSON text of its own, so that numbers keep 17 digits and blanks fall between tokens."""

    def __init__(self, rng):
        self.rng = rng
        self.ascii = rng.random() < 0.5

    def blank(self):
        return self.rng.choice(BLANKS)

    def string(self):
        return json.dumps(random_text(self.rng, self.ascii), ensure_ascii=self.ascii)

    def value(self, depth):
        rng = self.rng
        if depth > 0 and rng.random() < 0.4:
            return self.container(depth - 1)
        kind = rng.randrange(4)
        if kind == 0:
            return self.string()
        if kind == 1:
            return random_number(rng)
        return rng.choice(["true", "false", "null"])

    def container(self, depth):
        rng = self.rng
        count = rng.randrange(0, 6)
        if rng.random() < 0.5:
            items = [self.blank() + self.value(depth) + self.blank() for _ in range(count)]
            return "[" + ",".join(items) + "]"
        members = [self.blank() + self.string() + self.blank() + ":" + self.blank() + self.value(depth) + self.blank()
                   for _ in range(count)]
        return "{" + ",".join(members) + "}"

    def document(self):
        if self.rng.random() < 0.05:  # Deep, near the limit of 512.
            depth = self.rng.randrange(100, 511)
            return "[" * depth + self.value(0) + "]" * depth
        return self.blank() + self.container(self.rng.randrange(1, 6)) + self.blank()


def expected(value):
    """What the tree makes of a value that Python read."""
    if isinstance(value, str):
        return "".join("\ufffd" if 0xD800 <= ord(c) < 0xE000 else c for c in value)
    if isinstance(value, list):
        return [expected(item) for item in value]
    if isinstance(value, dict):
        result = {}
        for name, item in value.items():
            result[expected(name)] = expected(item)
        return result
    return value


def main():
    sys.setrecursionlimit(10_000)  # For the deepest documents.
    program = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 20261229)
    documents = [Writer(rng).document() for _ in range(count)]
    texts = "".join(document + "\0" for document in documents).encode("utf-8", "surrogatepass")
    written = subprocess.run([program], input=texts, capture_output=True, check=True).stdout.split(b"\0")[:-1]
    if len(written) != count:
        sys.exit("%d documents went in, %d came out" % (count, len(written)))

    failures = 0
    for document, output in zip(documents, written):
        try:
            ours = json.loads(output.decode("utf-8"))
        except ValueError as error:
            ours = "not JSON (%s): %r" % (error, output[:200])
        theirs = expected(json.loads(document))
        if ours != theirs:
            failures += 1
            if failures <= 5:
                print("in:   %r\nout:  %r\nwant: %r\n" % (document[:300], output[:300], theirs), file=sys.stderr)
    print("%d of %d documents came back as Python reads them" % (count - failures, count))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
