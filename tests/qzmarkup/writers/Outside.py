#!/usr/bin/env python3
"""Has every writer write the same samples, then checks with Python's json, xmllint and ElementTree that each text is
taken and holds each sample as it was: the same characters, and numbers of the same bits.

Usage: Outside.py <writers-echo program>
"""

import json
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
from pathlib import Path

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def double_bits(number):
    return struct.pack(">d", float(number)).hex().upper()


def single_bits(number):
    return struct.pack(">f", float(number)).hex().upper()


def load_json(path):
    # As a float, "-0" keeps its sign, which Python's int would lose.
    return json.loads(path.read_text(encoding="utf-8"), parse_int=float)


def local(tag):
    return tag.rsplit("}", 1)[-1]


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as name:
        folder = Path(name)
        subprocess.run([program, name], check=True)
        samples = []
        for line in (folder / "expected.txt").read_text().splitlines():
            text, number, single, is_xml = line.split(" ")
            samples.append((bytes.fromhex(text).decode("utf-8"), number, single, is_xml == "1"))
        xml_samples = [sample for sample in samples if sample[3]]

        listed = subprocess.run(["xmllint", "--noout"] + [str(folder / f) for f in
                                ("dom.xml", "escaped.xml", "serialized.xml")], capture_output=True, text=True)
        check(listed.returncode == 0, "xmllint refuses: " + listed.stderr[:500])

        tree = load_json(folder / "tree.json")
        check(len(tree) == len(samples), "the tree has %d items" % len(tree))
        for item, (text, number, _, _) in zip(tree, samples):
            check(list(item.keys()) == [text] and item[text][0] == text and double_bits(item[text][1]) == number,
                  "tree: %r for %r, %s" % (item, text, number))

        dom = load_json(folder / "dom.json")["r"]
        for i, (text, number, _, is_xml) in enumerate(samples):
            check(double_bits(dom["d%d" % i]) == number, "DOM's JSON: %r for %s" % (dom["d%d" % i], number))
            if is_xml:
                check(dom["s%d" % i] == text, "DOM's JSON: %r for %r" % (dom["s%d" % i], text))

        root = ElementTree.parse(folder / "dom.xml").getroot()
        texts = [element for element in root if element.tag == "s"]
        numbers = [element for element in root if element.tag == "d"]
        check(len(texts) == len(xml_samples) and len(numbers) == len(samples), "the DOM's XML has other elements")
        for element, (text, _, _, _) in zip(texts, xml_samples):
            check((element.text or "") == text and element.get("v") == text,
                  "DOM's XML: %r and %r for %r" % (element.text, element.get("v"), text))
        for element, (_, number, _, _) in zip(numbers, samples):
            check(double_bits(element.text) == number, "DOM's XML: %r for %s" % (element.text, number))

        escaped = ElementTree.parse(folder / "escaped.xml").getroot()
        for element, (text, _, _, _) in zip(escaped, xml_samples):
            check((element.text or "") == text, "QzStrToXML: %r for %r" % (element.text, text))

        for written, (text, number, single, _) in zip(load_json(folder / "serialized.json"), samples):
            check(written["text"] == text and double_bits(written["number"]) == number and
                  single_bits(written["single"]) == single, "JSON serializer: %r for %r" % (written, text))

        records = ElementTree.parse(folder / "serialized.xml").getroot()
        check(len(records) == len(xml_samples), "the XML serializer wrote %d records" % len(records))
        for record, (text, number, single, _) in zip(records, xml_samples):
            values = {local(element.tag): element.text or "" for element in record}
            check(values.get("Text") == text and double_bits(values.get("Number")) == number and
                  single_bits(values.get("Single")) == single, "XML serializer: %r for %r" % (values, text))

    for failure in failures[:20]:
        print(failure, file=sys.stderr)
    print("%d samples through 7 writers, %d failures" % (len(samples), len(failures)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
