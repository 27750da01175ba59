#!/usr/bin/env python3
"""Draws Trovelin's two icons, 32 x 32 pixels in the 16 colours of the
standard palette, and writes one of them in the form asked for:

    make_icons.py NAME OUT.ico         one-image .ico of exactly 766 bytes
    make_icons.py NAME OUT.png SIZE    the same picture scaled to SIZE pixels
    make_icons.py NAME OUT.svg         the same picture, one square a pixel

NAME is "trovelin" (the program's own: a magnifying glass over a map sheet)
or "sfx" (the self-extractor's: a crate with an arrow going into it). The
.ico's image is the 744 bytes that BuildSFX can put into a stub."""
import struct
import sys
import zlib

# The 16 colours of the standard palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, DARK_RED, DARK_GREEN, OLIVE, NAVY, TEAL, SILVER, GREY = 0, 1, 2, 3, 4, 6, 7, 8
GREEN, YELLOW, CYAN, WHITE = 10, 11, 14, 15


def blank():
    """Rows top to bottom of colour indices, None for transparent."""
    return [[None] * 32 for _ in range(32)]


def draw_sfx():
    px = blank()
    # The crate: rows 14 to 30, with planks and an outline.
    for y in range(14, 31):
        for x in range(3, 29):
            edge = y in (14, 30) or x in (3, 28)
            plank = y in (19, 25) or x in (10, 21)
            px[y][x] = BLACK if edge else (OLIVE if plank else YELLOW)
    # The arrow: a shaft from the top and a head over the crate's lid.
    for y in range(1, 12):
        for x in range(13, 19):
            px[y][x] = BLACK if x in (13, 18) or y == 1 else GREEN
    for i, y in enumerate(range(11, 19)):
        for x in range(8 + i, 24 - i):
            border = x in (8 + i, 23 - i) or y == 11
            px[y][x] = BLACK if border else GREEN
    return px


def draw_trovelin():
    px = blank()
    # A map sheet with a dog-eared corner, its lines and a red cross.
    for y in range(2, 28):
        for x in range(2, 24):
            if x - 18 > y - 2:  # the folded corner
                continue
            edge = y in (2, 27) or x in (2, 23) or x - 18 == y - 2
            px[y][x] = BLACK if edge else WHITE
    for y in (8, 12, 16):
        for x in range(5, 17):
            px[y][x] = GREY
    for d in range(-2, 3):
        px[20 + d][6 + d] = DARK_RED
        px[20 + d][6 - d] = DARK_RED
    # The magnifying glass: a lens over the sheet and a handle to the corner.
    cx, cy = 18.5, 15.5
    for y in range(32):
        for x in range(32):
            r2 = (x - cx) ** 2 + (y - cy) ** 2
            if r2 <= 7.5 ** 2:
                px[y][x] = BLACK if r2 > 6.2 ** 2 else (CYAN if (x - cx) + (y - cy) < -3 else TEAL)
    for i in range(9):
        for w in range(-1, 2):
            x, y = 23 + i + w, 20 + i
            if 0 <= x < 32 and 0 <= y < 32:
                px[y][x] = BLACK if w != 0 else OLIVE
    return px


DRAWINGS = {"trovelin": draw_trovelin, "sfx": draw_sfx}


def ico(px):
    width = height = 32
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 4, 0, 512 + 128, 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    colour = bytearray()
    mask = bytearray()
    for row in reversed(px):  # bitmaps run bottom-up
        for x in range(0, width, 2):
            a, b = row[x], row[x + 1]
            colour.append(((a or 0) << 4) | (b or 0))
        bits = 0
        for x in range(width):
            bits = (bits << 1) | (1 if row[x] is None else 0)
        mask += struct.pack(">I", bits)
    image = header + palette + bytes(colour) + bytes(mask)
    assert len(image) == 744
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 32, 32, 16, 0, 1, 4, len(image), 22)
    data = directory + image
    assert len(data) == 766
    return data


def png(px, size):
    """RGBA, each pixel of the drawing a block (nearest neighbour)."""
    raw = bytearray()
    for y in range(size):
        raw.append(0)  # no filter
        row = px[y * 32 // size]
        for x in range(size):
            c = row[x * 32 // size]
            raw += bytes(PALETTE[c]) + b"\xff" if c is not None else b"\0\0\0\0"

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def svg(px):
    rects = []
    for y, row in enumerate(px):
        x = 0
        while x < 32:  # one rectangle per run of a colour
            c, start = row[x], x
            while x < 32 and row[x] == c:
                x += 1
            if c is not None:
                rects.append('<rect x="%d" y="%d" width="%d" height="1" fill="#%02x%02x%02x"/>'
                             % ((start, y, x - start) + PALETTE[c]))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32" '
            'shape-rendering="crispEdges">\n' + "\n".join(rects) + "\n</svg>\n").encode()


def main(argv):
    if len(argv) < 3 or argv[1] not in DRAWINGS:
        sys.exit("usage: make_icons.py trovelin|sfx OUT.ico|OUT.svg|OUT.png SIZE")
    px = DRAWINGS[argv[1]]()
    out = argv[2]
    if out.endswith(".png"):
        data = png(px, int(argv[3]))
    elif out.endswith(".svg"):
        data = svg(px)
    else:
        data = ico(px)
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv)
