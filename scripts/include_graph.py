#!/usr/bin/env python3
"""Prints the include graph between the folders of src/ (core and screens counted apart) and
every arrow against the floors store -> reports -> ui -> subsystems -> app. Exits 1 when there
is one."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src"
floor = {"store": 0, "reports": 1, "ui": 2, "app": 4}
include = re.compile(r'#include "([a-z_]+)/([a-z_]+)\.h"')


def part(folder, name):
    if folder in floor:
        return folder
    return folder + ("_screens" if name.endswith("_screen") else "_core")


def level(p):
    return floor.get(p, 3)


arrows = {}
for path in sorted(root.glob("*/*.[ch]*")):
    if path.suffix not in (".h", ".cpp"):
        continue
    source = part(path.parent.name, path.stem)
    for folder, name in include.findall(path.read_text(encoding="utf-8")):
        target = part(folder, name)
        if target != source:
            arrows[(source, target)] = arrows.get((source, target), 0) + 1

wrong = []
for (source, target), count in sorted(arrows.items(), key=lambda a: (level(a[0][0]), a[0])):
    # Upward, or sideways into a screens library (screens never include screens).
    bad = level(target) > level(source) or (target.endswith("_screens") and source != "app")
    print(f"{source:20} -> {target:20} {count:3}{'  AGAINST THE FLOORS' if bad else ''}")
    if bad:
        wrong.append((source, target))
print(f"{len(arrows)} arrows, {len(wrong)} against the floors")
sys.exit(1 if wrong else 0)
