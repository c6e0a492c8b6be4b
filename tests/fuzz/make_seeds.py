#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into corpus/<target>/. Run again after a change."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SEP = b"\xff\xff"


def put(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def profile(name, file, section, *pairs):
    put("profile", name, SEP.join([file, section, *pairs]))


profile("sections-comments", b"; top\n[A]\nx=1\n\n[Screen Saver:Corvanta]\nPWProtected=1\nMessage=hi\n",
        b"Screen Saver:Corvanta", b"Message", b"new", b"Scale", b"1.5")
profile("quotes", b"[S]\nk=\" a \"\nj='b'\nq=\"\n", b"S", b"k", b" pad ", b"j", b"\"q\"", b"q", b"'")
profile("crlf", b"[S]\r\na=1\r\nb=2\r\n", b"S", b"b", b"9", b"c", b"3")
profile("cr-alone", b"[S]\ra=1\rb=2", b"S", b"a", b"x")
profile("cr-cr-lf", b"[S]\r\nk=1\r\r\nz=2\r\n", b"S", b"k", b"9")
profile("cr-before-empty-lf", b"[S]\ra=1\n\n", b"S", b"b", b"2")
profile("mixed-endings", b"; caf\xe9\n[S]\r\na=1\rb=2\nc=3\r\n", b"S", b"b", b"\r\n[Evil]\ny=1")
profile("bom", b"\xef\xbb\xbfk=0\n[S]\nk=1\n", b"S", b"k", b"2")
profile("shift-jis", b"; \x93\xfa\x96\x7b\r\n[\x93\xfa\x96\x7b]\r\nMessage=\x8c\xea\r\n",
        "日本".encode(), b"Message", "日本語".encode())
profile("nul-bytes", b"[S]\nk=a\x00b\n\x00\n", b"S", b"k", b"x\x00y")
profile("no-final-newline", b"[S]\nk=v", b"S", b"j", b"w")
profile("header-without-bracket", b"[S\nk=1\n", b"S", b"k", b"2")
profile("refused-key", b"[S]\nk=1\n", b"S", b"k", b"2", b"a=b", b"v")
profile("two-sections", b"[S]\na=1\n[T]\n[s]\nb=2\n", b" s ", b"B", b"9", b"b", b"8")
profile("empty", b"", b"S", b"k", b"")

for i, text in enumerate([b"1.5", b"&H1F", b"&o17", b" 1 .5", b"1e400", b"&H" + b"F" * 300,
                          b"-2e-1x", b"", b"+.5E+3", b"1,5", b"0." + b"0" * 320 + b"5"]):
    put("leading_number", "seed-%02d" % i, text)


def bmp_entry(width, height, bits, pixels, mask):
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bits, 0, 0, 0, 0, 0, 0)
    palette = b"".join(struct.pack("<BBBB", c, c, 255 - c, 0) for c in range(0, 256, 16)) \
        if bits == 4 else b""
    return header + palette + pixels + mask


def ico(images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    body = b""
    for width, height, bits, data in images:
        out += struct.pack("<BBBBHHII", width % 256, height % 256, 16 if bits == 4 else 0, 0, 1,
                           bits, len(data), offset + len(body))
        body += data
    return out + body


def png(width, height):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\x00" + b"".join(bytes([x * 8 % 256, y * 8 % 256, 128, 255 if x > y else 0])
                                       for x in range(width)) for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


four_bit = bmp_entry(32, 32, 4, bytes((i * 7) % 256 for i in range(32 * 16)), b"\x0f\xf0\x00\xff" * 32)
true_colour = bmp_entry(16, 16, 32, bytes((i * 13) % 256 for i in range(16 * 16 * 4)), b"\x00" * 64)
put("icon", "four-bit-32", ico([(32, 32, 4, four_bit)]))
put("icon", "two-sizes", ico([(16, 16, 32, true_colour), (32, 32, 4, four_bit)]))
put("icon", "png-in-ico", ico([(8, 8, 32, png(8, 8))]))
put("icon", "plain-png", png(4, 4))
put("icon", "cut-short", ico([(32, 32, 4, four_bit)])[:100])
put("icon", "huge-claim", struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 0, 0, 0, 0, 1, 32,
                                                                      0x7fffffff, 22))
put("icon", "empty", b"")
