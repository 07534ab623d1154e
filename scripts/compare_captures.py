#!/usr/bin/env python3
# Compares the capture PNGs of two build folders pixel by pixel (after a renderer change, say):
#   scripts/compare_captures.py BEFORE_DIR AFTER_DIR [TOLERANCE]
# For each PNG under BEFORE_DIR: mean and largest channel difference and the pixels differing by
# more than TOLERANCE (8); exit status 1 when a picture is missing, resized or differs visibly.
import sys, os, zlib, struct

def read_png(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n'
    pos, idat, w = 8, b'', 0
    while pos < len(data):
        n, t = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if t == b'IHDR':
            w, h, depth, ctype, _, _, inter = struct.unpack('>IIBBBBB', body)
            assert depth == 8 and inter == 0 and ctype in (2, 6)
            bpp = 3 if ctype == 2 else 4
        elif t == b'IDAT':
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * bpp
    out = bytearray(h * stride)
    prev = bytearray(stride)
    i = 0
    for y in range(h):
        f = raw[i]; i += 1
        line = bytearray(raw[i:i + stride]); i += stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pr = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pr) & 255
        out[y * stride:(y + 1) * stride] = line
        prev = line
    return w, h, bpp, out

def main(before, after, tol):
    worst_ok = True
    for root, _, files in os.walk(before):
        for f in sorted(files):
            if not f.endswith('.png'):
                continue
            rel = os.path.relpath(os.path.join(root, f), before)
            a = read_png(os.path.join(before, rel))
            try:
                b = read_png(os.path.join(after, rel))
            except FileNotFoundError:
                print(f'{rel}: missing'); worst_ok = False; continue
            if a[:3] != b[:3]:
                print(f'{rel}: size differs'); worst_ok = False; continue
            w, h, bpp, pa = a; pb = b[3]
            total = mx = 0; off = 0
            for p in range(w * h):
                d = 0
                for k in range(3):
                    e = abs(pa[p * bpp + k] - pb[p * bpp + k]); total += e; d = max(d, e)
                mx = max(mx, d)
                if d > tol: off += 1
            mean = total / (3.0 * w * h)
            share = 100.0 * off / (w * h)
            ok = mean <= 0.5 and share <= 0.5
            worst_ok = worst_ok and ok
            print(f'{rel}: mean {mean:.4f} max {mx} pixels>{tol}: {off} ({share:.3f}%) {"ok" if ok else "DIFFERS"}')
    return 0 if worst_ok else 1

if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 8))
