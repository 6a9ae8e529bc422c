#!/usr/bin/env python3
"""Fails, listing them, on an #include "x/..." of the project's own sources that runs against
the layers: a file may include its own layer and the layers below it, nothing else.

Every header sits under the one include root (the top of the tree), so the compiler would take
any include; this check is what keeps a layer from reaching up or sideways. The layers are the
folders of LAYERS; each says the layers just below it (the rest follows from theirs), as its
CMake target links them. A source folder in none of them fails too, so a folder moved or added
is put in the table. Usage: check-layers.py [top of the tree]
"""
import pathlib
import re
import subprocess
import sys

# folder: the layers directly below it
LAYERS = {
    "platform": [],
    "core": ["platform"],
    "durability": ["core"],
    "formats": ["durability"],
    "session": ["formats"],
    "platform/qt": ["platform"],
    "log_view": [],
    "preview": ["log_view", "platform"],
    "search": ["preview"],
    "save_dialog": ["session", "platform/qt"],
    "room_editor": ["session", "platform/qt"],
    "export": ["formats", "preview", "platform/qt"],
    "engine": ["export", "preview"],
    "log_browser": ["formats", "preview", "search"],
    "chat_window": ["room_editor", "save_dialog", "log_view", "preview", "search", "export", "log_browser"],
    "app": ["chat_window"],
}
# Folders above every layer, which may include anything: tests, benchmarks, fuzzers.
ABOVE_ALL = ["tests", "bench", "fuzz"]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def owner(path, folders):
    """The deepest of folders holding path, or None."""
    best = None
    for folder in folders:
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


def main():
    top = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    lister = pathlib.Path(__file__).parent / "source-files.sh"
    sources = subprocess.run(["bash", str(lister)], check=True, capture_output=True, text=True,
                             cwd=top).stdout.split()
    # A table that names a layer it does not hold would let everything through quietly.
    for layer, lower in LAYERS.items():
        for name in lower:
            if name not in LAYERS:
                sys.exit("check-layers.py: %s lists %s, which is no layer" % (layer, name))
    faults = []
    everything = list(LAYERS) + ABOVE_ALL
    for source in sources:
        home = owner(source, everything)
        if home is None:
            faults.append("%s: in no layer (add its folder to LAYERS in %s)" % (source, __file__))
            continue
        if home in ABOVE_ALL:
            continue
        allowed = below(home)
        text = (top / source).read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or "/" not in match.group(1):
                continue  # "Form1.h" beside the file, or a generated header in the build tree
            target = match.group(1)
            target_home = owner(target, everything)
            if target_home is None and not (top / target).exists():
                continue  # not one of ours
            if target_home not in allowed:
                faults.append("%s:%d: includes %s, which is not in %s or below it" %
                              (source, number, target, home))
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print("Layers, bottom to top, and what each may include: %s" %
              "; ".join("%s <- %s" % (layer, ", ".join(sorted(below(layer) - {layer})) or "nothing")
                        for layer in LAYERS), file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
