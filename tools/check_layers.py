#!/usr/bin/env python3
"""Checks every #include of the checkout against the layer maps it states.

The maps are the project's own documents, so that they and the code cannot
drift apart unseen:
  - README.md, section "Layout": one row per folder, its last column the
    folders it uses ("Qt" when it may include Qt headers, "any" for no
    limit). A folder may include its own files and, through the folders it
    uses, everything below them.
  - README.md, same section: "Inside `app/`, each folder uses only the
    folders listed before it: `data/`, ...".
  - drivers/lgr/README.md, section "The engine's files": one line per file
    (header and source together) in layers under bold headings, bottom-up;
    a file includes only files of its own layer and the layers above it.
Tests (*_test.cpp, *_for_test.h, a test_main/ or testkit/ folder) and the
programs in subfolders of drivers/lgr/ are exempt: they use whatever their
binary links.

Usage: check_layers.py [checkout]   Exit 0 when every include keeps to the
maps, 1 with one line per include that does not (file:line: why).
"""

import fnmatch
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
TICKS = re.compile(r"`([^`]+)`")
SKIPPED_DIRS = {".git", "build"}


def section(lines, title):
    """The lines of the section whose heading starts with `title`."""
    out, inside = [], False
    for line in lines:
        if line.startswith("#"):
            if inside:
                break
            inside = line.lstrip("#").strip().startswith(title)
            continue
        if inside:
            out.append(line)
    if not inside and not out:
        raise SystemExit(f"check_layers: no section '{title}'")
    return out


def read_layout(root):
    """The README's folders: {folder: (uses, qt, any)} and app's order."""
    lines = open(os.path.join(root, "README.md"), encoding="utf-8").read().splitlines()
    layout, app_order = {}, []
    body = section(lines, "Layout")
    text = " ".join(body)
    if "Inside `app/`" in text:
        sentence = text.split("Inside `app/`", 1)[1].split(":", 1)[1].split(".", 1)[0]
        app_order = [a.rstrip("/") for a in TICKS.findall(sentence)]
    for line in body:
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if line.startswith("|") and len(cells) >= 3 and cells[0].startswith("`"):
            folder = TICKS.findall(cells[0])[0].rstrip("/")
            uses = [u.rstrip("/") for u in TICKS.findall(cells[-1])]
            words = re.sub(r"`[^`]*`", "", cells[-1])
            layout[folder] = (uses, "Qt" in words.split(", ") or "Qt" in words.split(),
                              cells[-1] == "any")
    if not layout:
        raise SystemExit("check_layers: README.md's layout table has no rows")
    return layout, app_order


def read_lgr_layers(root):
    """drivers/lgr/README.md's layers: the name patterns under each heading."""
    path = os.path.join(root, "drivers", "lgr", "README.md")
    layers = []
    for line in section(open(path, encoding="utf-8").read().splitlines(), "The engine's files"):
        if line.startswith("**"):
            layers.append([])
        elif line.startswith("- ") and layers:
            layers[-1].extend(TICKS.findall(line.split(":", 1)[0]))
    return layers


def is_test(path):
    name = os.path.basename(path)
    parts = path.split("/")
    return (name.endswith("_test.cpp") or name.endswith("_for_test.h")
            or "test_main" in parts or "testkit" in parts)


def sources(root):
    for top, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS)
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                yield os.path.relpath(os.path.join(top, name), root).replace(os.sep, "/")


def includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1) == "<", m.group(2)


def folder_of(path, folders):
    best = None
    for folder in folders:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def closure(layout, folder):
    seen, todo = set(), [folder]
    while todo:
        f = todo.pop()
        if f in seen or f not in layout:
            continue
        seen.add(f)
        todo.extend(layout[f][0])
    return seen


def lgr_layer(name, layers):
    """The index of the lgr layer that files `name` (a file name), or None."""
    stem = name.rsplit(".", 1)[0]
    for index, patterns in enumerate(layers):
        for p in patterns:
            if p == name or p == stem or ("*" in p and fnmatch.fnmatch(name, p)):
                return index
    return None


def check(root):
    layout, app_order = read_layout(root)
    lgr_layers = read_lgr_layers(root)
    faults = []
    for path in sources(root):
        folder = folder_of(path, layout)
        if folder is None:
            faults.append(f"{path}: in no folder of README.md's layout")
            continue
        uses, qt, anything = layout[folder]
        test = is_test(path)
        allowed = closure(layout, folder)
        in_app = folder == "app" and path.count("/") == 2
        app_room = path.split("/")[1] if in_app else None
        lgr_own = None
        if path.startswith("drivers/lgr/") and path.count("/") == 2 and not test:
            lgr_own = lgr_layer(os.path.basename(path), lgr_layers)
            if lgr_own is None:
                faults.append(f"{path}: not in drivers/lgr/README.md's list of files")
        if app_room is not None and app_room not in app_order:
            faults.append(f"{path}: app/{app_room}/ is not in README.md's order of app/")
        for line, system, target in includes(root, path):
            where = f"{path}:{line}: "
            if system:
                if re.match(r"Q[A-Za-z]*(/|$)", target) and not (qt or anything or test):
                    faults.append(where + f"<{target}>: {folder}/ includes no Qt header")
                continue
            if not os.path.exists(os.path.join(root, target)):
                continue  # generated, or beside the file
            to = folder_of(target, layout)
            if test or anything:
                continue
            if to not in allowed:
                faults.append(where + f"{target}: {folder}/ does not use {to}/")
                continue
            if app_room in app_order and to == "app" and target.count("/") == 2:
                room = target.split("/")[1]
                if room in app_order and app_order.index(room) > app_order.index(app_room):
                    faults.append(where + f"{target}: app/{app_room}/ is below app/{room}/")
            if lgr_own is not None and target.startswith("drivers/lgr/") \
                    and target.count("/") == 2:
                theirs = lgr_layer(os.path.basename(target), lgr_layers)
                if theirs is None:
                    faults.append(where + f"{target}: not in drivers/lgr/README.md's list")
                elif theirs > lgr_own:
                    faults.append(where + f"{target}: in a layer below "
                                  f"{os.path.basename(path)}'s in drivers/lgr/README.md")
    return faults


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layer maps "
              "(README.md's layout, drivers/lgr/README.md)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
