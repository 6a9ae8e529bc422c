"""Checks that what the tree says about its releases agrees everywhere.

The release notes live in the metainfo's <releases>; debian/changelog must hold the same
releases (version, date, and the notes as its items), the newest being the build's version.
The manual pages carry that version and date, the screenshot is addressed by the release's
tag and is the file in the tree, the maintainer is the metainfo's developer, the desktop
entry's categories are the metainfo's, the licence is the same in every place, and
scripts/install-deps.sh --package installs every build dependency of debian/control.

Usage: check_release.py SOURCE_DIR VERSION
"""
import email.utils
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

src, version = Path(sys.argv[1]), sys.argv[2]
ID = "io.github.parlevo.parlevo"
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"
errors = []


def check(ok, message):
    if not ok:
        errors.append(message)


def words(text):
    return " ".join(text.split())


metainfo = ET.parse(src / "desktop" / f"{ID}.metainfo.xml").getroot()
releases = []
for release in metainfo.find("releases"):
    # The English notes: the paragraphs, then the items.
    notes = [words(e.text) for path in ("description/p", "description/ul/li")
             for e in release.findall(path) if e.get(XML_LANG) is None]
    check(notes, f"release {release.get('version')} has no notes in the metainfo")
    releases.append((release.get("version"), release.get("date"), notes))
check(releases and releases[0][0] == version,
      f"the metainfo's newest release is not the build's version {version}: {releases[0][:2] if releases else None}")

# debian/changelog: "name (version) dist; urgency=u", items "  * ..." continued by "    ...",
# and the trailer " -- maintainer  date".
entries = []
for block in re.split(r"\n(?=\S)", (src / "debian" / "changelog").read_text(encoding="utf-8").strip()):
    head = re.match(r"parlevo \(([^)]+)\) \S+; urgency=\w+\n", block)
    trailer = re.search(r"^ -- (.+?)  (.+)$", block, re.M)
    if not head or not trailer:
        errors.append(f"debian/changelog: cannot read the entry {block[:60]!r}")
        continue
    items = [words(i) for i in re.findall(r"^  \* (.*(?:\n    .*)*)", block, re.M)]
    day = email.utils.parsedate_to_datetime(trailer.group(2)).date().isoformat()
    entries.append((head.group(1), day, items, trailer.group(1)))
check([e[:3] for e in entries] == releases,
      "debian/changelog's entries are not the metainfo's releases:\n  changelog %s\n  metainfo  %s"
      % ([e[:3] for e in entries], releases))

control = (src / "debian" / "control").read_text(encoding="utf-8")
maintainer = re.search(r"^Maintainer: (.+)$", control, re.M).group(1)
check(all(e[3] == maintainer for e in entries), f"a changelog entry is not signed by {maintainer}")
check(maintainer.split(" <")[0] == metainfo.findtext("developer_name"),
      f"the maintainer {maintainer} is not the metainfo's developer {metainfo.findtext('developer_name')}")

if releases:
    newest, date = releases[0][0], releases[0][1]
    for page in ("doc/parlevo.1", "doc/ja/parlevo.1"):
        th = re.search(r'^\.TH PARLEVO 1 (\S+) "Parlevo ([^"]+)"', (src / page).read_text(encoding="utf-8"), re.M)
        check(th and th.groups() == (date, newest), f"{page}'s .TH is not for Parlevo {newest} of {date}")
    for image in metainfo.iter("image"):
        prefix = f"https://raw.githubusercontent.com/parlevo/parlevo/v{newest}/"
        url = image.text.strip()
        check(url.startswith(prefix), f"the screenshot {url} is not addressed by the tag v{newest}")
        png = src / url[len(prefix):]
        check(png.is_file(), f"the screenshot {png} is not in the tree")
        if png.is_file():
            size = struct.unpack(">II", png.read_bytes()[16:24])
            check(size == (int(image.get("width")), int(image.get("height"))),
                  f"the screenshot is {size}, the metainfo says {image.get('width')}x{image.get('height')}")

desktop = (src / "desktop" / f"{ID}.desktop").read_text(encoding="utf-8")
categories = re.search(r"^Categories=(.*)$", desktop, re.M).group(1).strip(";").split(";")
check(categories == [c.text for c in metainfo.iter("category")],
      f"the desktop entry's categories {categories} are not the metainfo's")

check(metainfo.findtext("project_license") == "GPL-3.0-or-later", "the metainfo's licence is not GPL-3.0-or-later")
check(re.search(r"^Files: \*\nCopyright: .+\nLicense: GPL-3\+$", (src / "debian" / "copyright").read_text(), re.M),
      "debian/copyright does not put the tree under GPL-3+")
check((src / "LICENSE").read_text().split()[:6] == "GNU GENERAL PUBLIC LICENSE Version 3,".split(),
      "LICENSE is not the GNU GPL version 3")

# Build-Depends without versions, architectures and profiles; debhelper-compat is debhelper's.
field = re.search(r"^Build-Depends:((?:.*\n)(?:[ \t].*\n)*)", control, re.M).group(1)
needed = {re.split(r"[\s(<\[:]", d.strip())[0] for d in field.split(",") if d.strip()}
needed = {"debhelper" if d == "debhelper-compat" else d for d in needed}
listed = subprocess.run(["bash", str(src / "scripts" / "install-deps.sh"), "--package", "--list"],
                        check=True, capture_output=True, text=True).stdout.split()
check(needed <= set(listed), f"install-deps.sh --package lacks {sorted(needed - set(listed))}")

for e in errors:
    print("FAIL:", e, file=sys.stderr)
if errors:
    sys.exit(1)
print(f"release {version}: the metainfo, debian/, the manual pages, the screenshot and install-deps.sh agree")
