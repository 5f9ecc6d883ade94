#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks every #include "..." under <root>/src against the levels in <root>/src/levels.txt.

A file belongs to the folder of the table that holds it most closely (src/app/form/ belongs to
app). It may include its own folder's headers and those of the folders its row names; nothing
above it or beside it. A permission that no include uses is a fault too, so that the table
says what the code does. Prints one line per fault, naming the file, the include and the rule, and
exits 1 when there is any.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def read_levels(path):
    levels = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not re.match(r"[a-z]", line):
                continue
            folder, _library, level, *uses = line.split()
            levels[folder] = (int(level), uses)
    return levels


def owner(levels, folder):
    """The table folder that holds folder, or None."""
    best = None
    for name in levels:
        if folder == name or folder.startswith(name + "/"):
            if best is None or len(name) > len(best):
                best = name
    return best


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    src = os.path.join(root, "src")
    table = os.path.join(src, "levels.txt")
    levels = read_levels(table)
    faults = []
    used = {folder: set() for folder in levels}
    for folder in levels:
        for use in levels[folder][1]:
            if use not in levels:
                faults.append(f"src/levels.txt: {folder} uses {use}, which has no row")
            elif levels[use][0] >= levels[folder][0]:
                faults.append(f"src/levels.txt: {folder} (level {levels[folder][0]}) uses {use} "
                              f"(level {levels[use][0]}): arrows point down only")
    for dirpath, _dirs, files in os.walk(src):
        rel_dir = os.path.relpath(dirpath, src)
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            rel = os.path.normpath(os.path.join("src", rel_dir, name))
            mine = owner(levels, os.path.normpath(rel_dir))
            if mine is None:
                faults.append(f"{rel}: lies in no folder of src/levels.txt")
                continue
            level, uses = levels[mine]
            allowed = [mine] + uses
            with open(os.path.join(dirpath, name), encoding="utf-8", errors="replace") as f:
                text = f.read()
            for match in INCLUDE.finditer(text):
                target = match.group(1)
                line = text.count("\n", 0, match.start()) + 1
                where = f"{rel}:{line}: includes \"{target}\""
                if "/" not in target:
                    continue  # a header beside it, or a generated one
                if target.startswith(".") or "/../" in target or "/./" in target:
                    faults.append(f"{where}: write includes from src/ (folder/name.h), not relative")
                    continue
                theirs = owner(levels, os.path.dirname(target))
                if theirs is None:
                    faults.append(f"{where}: no folder of src/levels.txt holds it")
                elif theirs != mine:
                    used[mine].add(theirs)
                if theirs is not None and theirs not in allowed:
                    rule = "its own folder" + (" and " + ", ".join(uses) if uses else "")
                    faults.append(f"{where}: {mine} (level {level}) may include only {rule}; "
                                  f"{theirs} is level {levels[theirs][0]} (src/levels.txt)")
    for folder in levels:
        for use in levels[folder][1]:
            if use in levels and use not in used[folder]:
                faults.append(f"src/levels.txt: {folder} may use {use}, but no include of it does: "
                              "take the permission out")
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"includes point down: {len(levels)} folders checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
