#!/usr/bin/python3
"""Checks that a code block marked <!-- path --> still stands in that file, and that relative links lead somewhere."""
import re
import sys
from pathlib import Path


def squeezed(text):
    return re.sub(r"\s+", "", text)


root = Path(sys.argv[1])
faults = []
for page in [root / "README.md", *sorted(root.glob("docs/*.md"))]:
    text = page.read_text()
    for path, block in re.findall(r"<!-- (\S+) -->\n```\w*\n(.*?)```", text, re.S):
        if squeezed(block) not in squeezed((root / path).read_text()):
            faults.append(f"{page.name}: a block is no longer in {path}")
    prose = re.sub(r"```.*?```|`[^`\n]*`", "", text, flags=re.S)
    for link in re.findall(r"\]\(([^):#]+)[)#]", prose):
        if not (page.parent / link).exists():
            faults.append(f"{page.name}: no such file: {link}")
sys.exit("\n".join(faults) or 0)
