#!/usr/bin/env python3
"""Draws the 16 and 24 px icons pixel by pixel and writes them as PNG files.

The large icon (desktop/io.github.parlevo.parlevo.svg) scaled down blurs: strokes fall between
pixels and the page's lines, the dots and the small bubble's line run together. These two are
drawn for their size instead, on the pixel grid: one-pixel outlines, fewer page lines, dots of
whole pixels, the same colours as the large one (its gradients taken row by row).

Usage: draw-small-icons.py [--preview DIR]
  writes desktop/icons/{16x16,24x24}/io.github.parlevo.parlevo.png; with --preview, also
  each one enlarged 16 times (nearest pixel) into DIR, for looking at.
"""
import pathlib
import struct
import sys
import zlib

ID = "io.github.parlevo.parlevo"

# Each letter is a colour; a pair of colours is a gradient from the shape's top row to its
# bottom row (rows given per icon below). "." is transparent.
PAGE_EDGE = (0x6B, 0x66, 0x58)
PAGE_LINE = (0xB4, 0xAE, 0x9C)
BLUE_EDGE = (0x17, 0x3F, 0x80)
ORANGE_EDGE = (0x8A, 0x4A, 0x06)
WHITE = (0xFF, 0xFF, 0xFF)
PAGE_FILL = ((0xFD, 0xFC, 0xF7), (0xE9, 0xE6, 0xDA))
BLUE_FILL = ((0x4A, 0x8F, 0xE7), (0x24, 0x63, 0xC4))
ORANGE_FILL = ((0xF6, 0xA5, 0x3C), (0xE0, 0x7B, 0x12))

ICON_16 = """
................
..kkkkkkkOOOOOO.
.kppppppOooooooO
.kpllllpOowwwooO
.kppppppOooooooO
.kplllpppOOOOOO.
.kppppppppk.O...
.kppBBBBBBBBBB..
.kpBbbbbbbbbbbB.
.kpBbwwbwwbwwbB.
.kpBbwwbwwbwwbB.
.kpBbbbbbbbbbbB.
.kppBBBBBBBBBB..
.kppBBppppk.....
..kkBkkkkk......
................
"""

ICON_24 = """
........................
........................
...kkkkkkkkkkkOOOOOOOO..
..kpppppppppppOoooooooO.
..kpppppppppppOoooooooO.
..kpplllllllppOowwwwwoO.
..kpppppppppppOoooooooO.
..kpppppppppppOoooooooO.
..kpplllllpppppOOOOOOO..
..kppppppppppppppkOO....
..kpppBBBBBBBBBBBBBBB...
..kppBbbbbbbbbbbbbbbbB..
..kpBbbbbbbbbbbbbbbbbbB.
..kpBbbbwwwbwwwbwwwbbbB.
..kpBbbbwwwbwwwbwwwbbbB.
..kpBbbbwwwbwwwbwwwbbbB.
..kpBbbbbbbbbbbbbbbbbbB.
..kppBbbbbbbbbbbbbbbbB..
..kpppBBBbbBBBBBBBBBB...
..kpppppBbBppppppk......
..kpppppBBpppppppk......
..kpppppBppppppppk......
...kkkkkkkkkkkkkk.......
........................
"""

# Which rows each gradient runs over, per icon: (first, last).
ROWS = {
    16: {"p": (1, 14), "b": (7, 12), "o": (1, 5)},
    24: {"p": (2, 22), "b": (10, 18), "o": (2, 8)},
}


def colour(letter, row, size):
    flat = {"k": PAGE_EDGE, "l": PAGE_LINE, "B": BLUE_EDGE, "O": ORANGE_EDGE, "w": WHITE}
    if letter in flat:
        return flat[letter] + (255,)
    ramp = {"p": PAGE_FILL, "b": BLUE_FILL, "o": ORANGE_FILL}[letter]
    first, last = ROWS[size][letter]
    t = min(max((row - first) / (last - first), 0.0), 1.0)
    return tuple(round(a + (b - a) * t) for a, b in zip(*ramp)) + (255,)


def pixels(art, size):
    rows = art.strip("\n").split("\n")
    if len(rows) != size or any(len(r) != size for r in rows):
        sys.exit("draw-small-icons.py: the %d px picture is not %d by %d" % (size, size, size))
    return [[(0, 0, 0, 0) if c == "." else colour(c, y, size) for c in row] for y, row in enumerate(rows)]


def png(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def enlarged(rows, factor):
    return [[p for p in row for _ in range(factor)] for row in rows for _ in range(factor)]


def main():
    args = sys.argv[1:]
    preview = None
    if args[:1] == ["--preview"] and len(args) == 2:
        preview = pathlib.Path(args[1])
    elif args:
        sys.exit(__doc__)
    icons = pathlib.Path(__file__).resolve().parent.parent / "desktop" / "icons"
    for size, art in ((16, ICON_16), (24, ICON_24)):
        rows = pixels(art, size)
        (icons / ("%dx%d" % (size, size)) / (ID + ".png")).write_bytes(png(rows))
        if preview is not None:
            preview.mkdir(parents=True, exist_ok=True)
            (preview / ("icon-%d-x16.png" % size)).write_bytes(png(enlarged(rows, 16)))


if __name__ == "__main__":
    main()
