#!/usr/bin/env python3
"""Converts an X window dump (xwd -root, 24/32 bits ZPixmap) to a PNG: xwd2png.py IN.xwd OUT.png"""
import struct
import sys
import zlib


def main(source, target):
    data = open(source, 'rb').read()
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
        row = bytearray(b'\0')
        for x in range(0, width * step, step):
            pixel = line[x:x + step]
            if byte_order == 0:  # least significant byte first: B G R
                row += bytes((pixel[2], pixel[1], pixel[0]))
            else:
                row += bytes(pixel[-3:])
        rows.append(bytes(row))

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)

    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(b''.join(rows), 6)) + chunk(b'IEND', b'')
    open(target, 'wb').write(png)


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
