#!/usr/bin/env python3
"""The layer check fails on every way around it: a relative include, an angled one, a file git
does not track, a generated file the build compiles. Each is planted in a small tree of two
layers (core below session), checked, and must fail; the tree without it must pass."""
import json
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-layers.py"


def make_tree(top):
    (top / "core").mkdir()
    (top / "session").mkdir()
    (top / "session" / "CloseLog.h").write_text("#pragma once\n")
    (top / "core" / "Cp932.h").write_text("#pragma once\n")
    (top / "core" / "Cp932.cpp").write_text('#include "Cp932.h"\n#include "core/Cp932.h"\n#include <vector>\n')
    (top / "session" / "CloseLog.cpp").write_text('#include "CloseLog.h"\n#include <core/Cp932.h>\n')
    subprocess.run(["git", "init", "-q", str(top)], check=True)
    subprocess.run(["git", "-C", str(top), "add", "."], check=True)


def plant_relative(top, build):
    (top / "core" / "Cp932.cpp").write_text('#include "../session/CloseLog.h"\n')


def plant_angled(top, build):
    (top / "core" / "Cp932.cpp").write_text("#include <session/CloseLog.h>\n")


def plant_untracked(top, build):
    (top / "core" / "Fresh.cpp").write_text('#include "session/CloseLog.h"\n')


def plant_generated(top, build):
    generated = build / "core" / "core_autogen" / "moc_Cp932.cpp"
    generated.parent.mkdir(parents=True)
    generated.write_text('#include "../../../source/session/CloseLog.h"\n')
    database = json.loads((build / "compile_commands.json").read_text())
    database.append({"directory": str(build), "file": str(generated),
                     "command": "c++ -I%s -o core/CMakeFiles/parlevo_core.dir/moc.cpp.o -c %s"
                                % (top, generated)})
    (build / "compile_commands.json").write_text(json.dumps(database))


def run(top, build):
    return subprocess.run([sys.executable, str(CHECK), str(top), "--build", str(build)],
                          capture_output=True, text=True)


def main():
    failures = []
    for plant in [None, plant_relative, plant_angled, plant_untracked, plant_generated]:
        with tempfile.TemporaryDirectory() as work:
            top = pathlib.Path(work) / "source"
            build = pathlib.Path(work) / "out"
            top.mkdir()
            build.mkdir()
            make_tree(top)
            (build / "compile_commands.json").write_text(json.dumps([
                {"directory": str(build), "file": str(top / "core" / "Cp932.cpp"),
                 "command": "c++ -I%s -o core/CMakeFiles/parlevo_core.dir/Cp932.cpp.o -c x" % top}]))
            if plant:
                plant(top, build)
            result = run(top, build)
            name = plant.__name__ if plant else "clean tree"
            expected = 0 if plant is None else 1
            if result.returncode != expected or (plant and "session/CloseLog.h" not in result.stderr):
                failures.append("%s: exit %d, expected %d\n%s" % (name, result.returncode, expected,
                                                                 result.stderr))
            else:
                print("%s: exit %d as expected" % (name, result.returncode))
    for failure in failures:
        print(failure, file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
