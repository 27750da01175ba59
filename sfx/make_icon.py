#!/usr/bin/env python3
"""Draws the self-extractor's icon: a brown crate with a green arrow going
into it, 32 x 32 pixels in 16 colours, and writes it as a one-image .ico
file of exactly 766 bytes (the image itself is the 744 bytes that BuildSFX
can replace)."""
import struct
import sys

# The 16 colours of the standard palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, DARK_RED, DARK_GREEN, OLIVE, GREEN, YELLOW, WHITE = 0, 1, 2, 3, 10, 11, 15


def draw():
    """Rows top to bottom of colour indices, None for transparent."""
    px = [[None] * 32 for _ in range(32)]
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


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as f:
        f.write(ico(draw()))
