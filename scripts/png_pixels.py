# SPDX-License-Identifier: MIT
"""The pixels of a PNG file, with the standard library alone: its rows
inflated (zlib) and unfiltered, so that two files that hold the same
pixels read the same however their writer filtered and compressed them.
8-bit grey, grey with alpha, RGB and RGBA without interlacing: what
matplotlib embeds in its SVG pictures."""

import zlib
from typing import Union

# What png_pixels() gives: (width, height, channels, rows of bytes), or
# ("png", data) for a kind of PNG it does not read.
Pixels = Union[tuple[int, int, int, list[bytes]], tuple[str, bytes]]


class NotAPng(Exception):
    """Says what the data is instead, completing "an embedded image that"."""


def png_pixels(data: bytes) -> Pixels:
    """(width, height, channels, rows of bytes) of the PNG data; for a kind
    of PNG not read here, ("png", data), to be compared as bytes."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise NotAPng("is not a PNG")
    pos, header, compressed = 8, b"", []
    while pos + 8 <= len(data):
        length = int.from_bytes(data[pos:pos + 4], "big")
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            compressed.append(body)
        elif kind == b"IEND":
            break
        pos += 12 + length
    if len(header) < 13:
        raise NotAPng("is a PNG without its header")
    width, height = int.from_bytes(header[0:4], "big"), int.from_bytes(header[4:8], "big")
    depth, colour, interlace = header[8], header[9], header[12]
    channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        return ("png", data)   # compared as bytes: matplotlib writes none of these
    try:
        raw = zlib.decompress(b"".join(compressed))
    except zlib.error:
        raise NotAPng("is a PNG whose data is damaged") from None
    stride = width * channels
    if len(raw) < height * (stride + 1):
        raise NotAPng("is a PNG cut short")
    rows: list[bytes] = []
    previous = bytearray(stride)
    for r in range(height):
        row_filter = raw[r * (stride + 1)]
        line = bytearray(raw[r * (stride + 1) + 1:(r + 1) * (stride + 1)])
        unfilter(row_filter, line, previous, channels)
        rows.append(bytes(line))
        previous = line
    return (width, height, channels, rows)


def unfilter(kind: int, line: bytearray, previous: bytearray, bpp: int) -> None:
    """Undo a row's filter in place: each byte was written as its
    difference from a prediction made from the byte bpp to its left, the
    byte above, and the one above that left (0 outside the picture)."""
    if kind == 0:
        return
    if kind == 1:
        for i in range(bpp, len(line)):
            line[i] = (line[i] + line[i - bpp]) & 255
    elif kind == 2:
        for i in range(len(line)):
            line[i] = (line[i] + previous[i]) & 255
    elif kind == 3:
        for i in range(len(line)):
            left = line[i - bpp] if i >= bpp else 0
            line[i] = (line[i] + ((left + previous[i]) >> 1)) & 255
    elif kind == 4:
        for i in range(len(line)):
            a = line[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    else:
        raise NotAPng(f"is a PNG with an unknown row filter, {kind}")
