#!/usr/bin/env python3
"""Fails when a layer includes a header of a layer above it.

The layers, lowest first; a unit may include its own layer and those below. The updater sits
beside the program's screens and may use only the foundation. The program's entry (app/)
sits on top of every layer. Tools, tests and benchmarks may include anything.

Also fails when a screen makes a multi-line text field of Qt's own instead of the kit's (MakeMemo):
only the kit's guards what is pasted or dropped into it.
"""
import pathlib
import re
import sys

RANK = {"platform": 0, "library": 1, "controls": 2, "dialogs": 3, "shell": 4, "messaging": 5, "services": 6,
        "app": 7}
ALLOWED = {layer: {l for l, r in RANK.items() if r <= rank} for layer, rank in RANK.items()}
ALLOWED["updater"] = {"platform", "library", "updater"}
ALLOWED["skin"] = {"platform", "library", "skin"}

root = pathlib.Path(__file__).resolve().parent.parent
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
faults = []
for layer, allowed in ALLOWED.items():
    for path in sorted((root / layer).rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        for target in include.findall(path.read_text(encoding="utf-8")):
            top = target.split("/", 1)[0]
            if "/" not in target:
                if target.endswith(".moc"):
                    continue
                faults.append(f"{path.relative_to(root)}: \"{target}\" does not name its layer")
            elif top in ALLOWED and top not in allowed:
                faults.append(f"{path.relative_to(root)}: includes \"{target}\" from a layer above")
text_field = re.compile(r'\bnew\s+(QPlainTextEdit|QTextEdit|QTextBrowser)\b')
for layer in ("dialogs", "shell", "messaging", "services", "app"):
    for path in sorted((root / layer).rglob("*.cpp")):
        for made in text_field.findall(path.read_text(encoding="utf-8")):
            faults.append(f"{path.relative_to(root)}: makes a {made} of its own; use the kit's MakeMemo")
for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
