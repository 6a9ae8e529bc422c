#!/usr/bin/env python3
"""The user's guide as built: every page's links and pictures resolve (files and #anchors),
every picture is a PNG that is not empty, every page of the guide is reached from its index.
   check_guide.py <built guide folder>"""
import html.parser
import os
import struct
import sys
import urllib.parse


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.refs = []
        self.ids = set()

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if "id" in a:
            self.ids.add(a["id"])
        for name in ("href", "src"):
            if name in a:
                self.refs.append((tag, a[name]))


def parse(path):
    page = Page()
    with open(path, encoding="utf-8") as f:
        page.feed(f.read())
    return page


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def main(root):
    faults = []
    pages = {}
    todo = [os.path.join(root, "index.html")]
    while todo:
        path = os.path.normpath(todo.pop())
        if path in pages:
            continue
        if not os.path.isfile(path):
            faults.append("missing page: %s" % path)
            continue
        pages[path] = parse(path)
        for tag, ref in pages[path].refs:
            url = urllib.parse.urlsplit(ref)
            if url.scheme in ("http", "https", "mailto"):
                continue
            if url.scheme:
                faults.append("%s: a link the guide cannot follow: %s" % (path, ref))
                continue
            target = os.path.normpath(os.path.join(os.path.dirname(path), urllib.parse.unquote(url.path))) if url.path else path
            if not os.path.exists(target):
                faults.append("%s: %s does not resolve" % (path, ref))
                continue
            if tag == "img":
                size = png_size(target)
                if not size or size[0] < 50 or size[1] < 50:
                    faults.append("%s: %s is not a picture of a window" % (path, ref))
            elif target.endswith(".html"):
                todo.append(target)
                if url.fragment:
                    pages_fragment = (target, url.fragment)
                    anchors.append((path, pages_fragment))
    for source, (target, fragment) in anchors:
        if fragment not in pages.get(target, Page()).ids:
            faults.append("%s: #%s is not in %s" % (source, fragment, target))
    for lang in ("ja", "en"):
        if os.path.normpath(os.path.join(root, lang, "index.html")) not in pages:
            faults.append("the %s guide is not reached from index.html" % lang)
    for f in faults:
        print(f, file=sys.stderr)
    print("%d pages, %d faults" % (len(pages), len(faults)))
    return 1 if faults else 0


anchors = []
if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
