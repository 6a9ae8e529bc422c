#!/usr/bin/env python3
"""Fails, listing them, on an #include of the project's own sources that runs against the
layers: a file may include its own layer and the layers below it, nothing else.

Every header sits under the one include root (the top of the tree), so the compiler would take
any include; this check is what keeps a layer from reaching up or sideways. So it resolves an
include as the compiler does: a "quoted" name beside the including file first, then under the
include roots; an <angled> name under the include roots only (one that resolves to none of the
project's files is a system header). The layers are the folders of LAYERS; each says the layers
just below it (the rest follows from theirs), as its CMake target links them. A source folder in
none of them fails too, so a folder moved or added is put in the table.

What is checked: every *.cpp and *.h under the top of the tree outside the build trees, tracked
by git or not, and, given a build tree, every file its compile_commands.json compiles (generated
ones among them: a generated file belongs to the layer of the target that compiles it), with
that build's include roots.

Usage: check-layers.py [top of the tree] [--build BUILD_DIR]
"""
import json
import os
import pathlib
import re
import sys

# folder: the layers directly below it
LAYERS = {
    "platform": [],
    "core": ["platform"],
    "durability": ["core"],
    "formats": ["durability"],
    "session": ["formats"],
    "platform/qt": ["platform"],
    "log_view": ["platform"],
    "preview": ["log_view", "platform"],
    "search": ["preview"],
    "save_dialog": ["session", "platform/qt"],
    "room_editor": ["session", "platform/qt"],
    "export": ["formats", "preview", "platform/qt"],
    "engine": ["export", "preview"],
    "day_index": ["formats", "search"],
    "log_browser": ["day_index", "formats", "preview", "search", "export"],
    "chat_window": ["room_editor", "save_dialog", "log_view", "preview", "search", "export", "log_browser"],
    "app": ["chat_window"],
}
# Folders above every layer, which may include anything: tests, benchmarks, fuzzers, the
# renderer of the user guide's pictures (doc/guide).
ABOVE_ALL = ["tests", "bench", "fuzz", "doc"]
EVERYTHING = list(LAYERS) + ABOVE_ALL

INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
SOURCE_SUFFIXES = (".cpp", ".h")


def owner(path):
    """The deepest folder of EVERYTHING holding path (relative to the top), or None."""
    best = None
    for folder in EVERYTHING:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def below(layer):
    """The layer itself and every layer under it."""
    seen, todo = set(), [layer]
    while todo:
        current = todo.pop()
        if current not in seen:
            seen.add(current)
            todo.extend(LAYERS[current])
    return seen


def is_build_tree(folder):
    name = folder.name
    return name.startswith("build") or name.startswith(".") or (folder / "CMakeCache.txt").exists()


def tree_sources(top):
    """Every source file under top outside the build trees and hidden folders, tracked or not."""
    found = []
    for folder, subfolders, files in os.walk(top):
        here = pathlib.Path(folder)
        subfolders[:] = sorted(s for s in subfolders if not is_build_tree(here / s))
        found.extend(here / f for f in sorted(files) if f.endswith(SOURCE_SUFFIXES))
    return found


def target_layer(command, build):
    """The layer of the target a compile command belongs to: parlevo_<layer>.dir in its output."""
    words = command.get("arguments") or command["command"].split()
    output = words[words.index("-o") + 1] if "-o" in words else ""
    match = re.search(r"parlevo_([A-Za-z_]+)\.dir", output)
    if match:
        for layer in LAYERS:
            if layer.replace("/", "_") == match.group(1):
                return layer
    relative = os.path.relpath(os.path.join(command["directory"], output), build)
    return owner(relative.replace(os.sep, "/"))


def include_roots(command, top):
    """The -I folders of a compile command that lie in the project's tree."""
    words = command.get("arguments") or command["command"].split()
    roots = []
    for i, word in enumerate(words):
        folder = word[2:] if word.startswith("-I") and len(word) > 2 else (
            words[i + 1] if word == "-I" and i + 1 < len(words) else None)
        if folder:
            folder = pathlib.Path(command["directory"], folder).resolve()
            if folder == top or top in folder.parents:
                roots.append(folder)
    return roots


def build_sources(build, top):
    """(file, layer, include roots) of every file the build compiles."""
    database = build / "compile_commands.json"
    if not database.exists():
        sys.exit("check-layers.py: no %s (configure the build first)" % database)
    entries = []
    for command in json.loads(database.read_text()):
        path = pathlib.Path(command["directory"], command["file"]).resolve()
        layer = None if (path == top or top in path.parents) and build not in path.parents \
            else target_layer(command, build)
        entries.append((path, layer, include_roots(command, top) or [top]))
    return entries


def resolve(name, quoted, beside, roots):
    for folder in ([beside] if quoted else []) + roots:
        candidate = (folder / name).resolve()
        if candidate.is_file():
            return candidate
    return None


def check_file(path, home, roots, top, faults, shown):
    allowed = below(home)
    if not path.is_file():
        return  # a generated file the build has not made yet
    text = path.read_text(encoding="utf-8", errors="replace")
    for number, line in enumerate(text.splitlines(), 1):
        match = INCLUDE.match(line)
        if not match:
            continue
        quoted = match.group(1) is not None
        name = match.group(1) if quoted else match.group(2)
        target = resolve(name, quoted, path.parent, roots)
        if target is None or top not in target.parents:
            continue  # a system header, or not one of ours
        target_home = owner(target.relative_to(top).as_posix())
        if target_home is None:
            continue  # a generated header in the build tree
        if target_home not in allowed:
            faults.append("%s:%d: includes %s (%s), which is not in %s or below it" %
                          (shown, number, name, target.relative_to(top).as_posix(), home))


def main():
    args = sys.argv[1:]
    build = None
    if "--build" in args:
        at = args.index("--build")
        build = pathlib.Path(args[at + 1]).resolve()
        del args[at:at + 2]
    top = pathlib.Path(args[0] if args else pathlib.Path(__file__).parent.parent).resolve()
    # A table that names a layer it does not hold would let everything through quietly.
    for layer, lower in LAYERS.items():
        for name in lower:
            if name not in LAYERS:
                sys.exit("check-layers.py: %s lists %s, which is no layer" % (layer, name))
    faults = []
    checked = set()
    for path in tree_sources(top):
        shown = path.relative_to(top).as_posix()
        home = owner(shown)
        checked.add(path.resolve())
        if home is None:
            faults.append("%s: in no layer (add its folder to LAYERS in %s)" % (shown, __file__))
        elif home not in ABOVE_ALL:
            check_file(path, home, [top], top, faults, shown)
    if build is not None:
        for path, layer, roots in build_sources(build, top):
            if layer is None:
                shown = path.relative_to(top).as_posix()
                layer = owner(shown)
                if path in checked and roots == [top]:
                    continue
            else:
                shown = "%s (generated, %s)" % (path, layer)
            if layer is None:
                faults.append("%s: built, but in no layer" % shown)
            elif layer not in ABOVE_ALL:
                check_file(path, layer, roots, top, faults, shown)
    faults = list(dict.fromkeys(faults))  # a file both in the tree and in the build, once
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print("Layers, bottom to top, and what each may include: %s" %
              "; ".join("%s <- %s" % (layer, ", ".join(sorted(below(layer) - {layer})) or "nothing")
                        for layer in LAYERS), file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
