#!/usr/bin/env python3
"""Converts X window dumps (xwd, 24/32 bits ZPixmap) to one PNG.

    xwd2png.py OUT.png ROOT.xwd [WINDOW.xwd X Y]...

The root dump is the background; each window dump is pasted at its place,
in the order given (the root dump alone does not hold the contents of other
top-level windows on every server)."""
import struct
import sys
import zlib


def read_xwd(path):
    data = open(path, 'rb').read()
    fields = struct.unpack('>25I', data[:100])
    header_size, _version, pixmap_format, _depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    colormap_entries = fields[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        sys.exit('only 24/32-bit ZPixmap dumps')
    offset = header_size + colormap_entries * 12
    step = bits_per_pixel // 8
    rows = []
    for y in range(height):
        line = data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * step]
        row = bytearray()
        for x in range(0, width * step, step):
            pixel = line[x:x + step]
            if byte_order == 0:  # least significant byte first: B G R
                row += bytes((pixel[2], pixel[1], pixel[0]))
            else:
                row += bytes(pixel[-3:])
        rows.append(row)
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)

    raw = b''.join(b'\0' + bytes(row) for row in rows)
    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(raw, 6)) + chunk(b'IEND', b'')
    open(path, 'wb').write(png)


def main(args):
    target, root = args[0], args[1]
    width, height, rows = read_xwd(root)
    rest = args[2:]
    for i in range(0, len(rest) - 2, 3):
        w, h, window = read_xwd(rest[i])
        left, top = int(rest[i + 1]), int(rest[i + 2])
        for y in range(h):
            ty = top + y
            if ty < 0 or ty >= height:
                continue
            x0 = max(0, left)
            x1 = min(width, left + w)
            if x1 <= x0:
                continue
            rows[ty][x0 * 3:x1 * 3] = window[y][(x0 - left) * 3:(x1 - left) * 3]
    write_png(target, width, height, rows)


if __name__ == '__main__':
    main(sys.argv[1:])
