#!/usr/bin/env python3
"""Compares two 32-bit float WAV renders sample by sample.

    compare-wav.py A.wav B.wav MAX-DIFFERENCE-DB

Prints the largest difference between the two in dB of full scale and the level of A, and exits
1 when the files differ in layout, A is silent, or the difference is above MAX-DIFFERENCE-DB.
Plain Python without extra modules, so it runs on a fresh machine.
"""
import math
import struct
import sys


def read_float_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a RIFF/WAVE file")
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        chunk, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        body = data[pos + 8:pos + 8 + size]
        if chunk == b"fmt ":
            tag, channels, rate = struct.unpack_from("<HHI", body, 0)
            bits = struct.unpack_from("<H", body, 14)[0]
            if tag == 0xFFFE:
                tag = struct.unpack_from("<H", body, 24)[0]
            fmt = (tag, channels, rate, bits)
        elif chunk == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    if fmt is None or samples is None or fmt[0] != 3 or fmt[3] != 32:
        raise ValueError(f"{path}: not a 32-bit float WAV ({fmt})")
    count = len(samples) // 4
    return fmt[1], fmt[2], struct.unpack(f"<{count}f", samples[:count * 4])


def db(value):
    return 20.0 * math.log10(value) if value > 0 else -math.inf


def main():
    if len(sys.argv) != 4:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    a_channels, a_rate, a = read_float_wav(sys.argv[1])
    b_channels, b_rate, b = read_float_wav(sys.argv[2])
    limit_db = float(sys.argv[3])
    if (a_channels, a_rate, len(a)) != (b_channels, b_rate, len(b)):
        print(f"layout differs: {a_channels} ch {a_rate} Hz {len(a)} samples "
              f"vs {b_channels} ch {b_rate} Hz {len(b)} samples")
        return 1
    peak = max(abs(x) for x in a)
    worst, where = 0.0, 0
    for i, (x, y) in enumerate(zip(a, b)):
        d = abs(x - y)
        if d > worst:
            worst, where = d, i
    identical = sum(1 for x, y in zip(a, b) if x == y)
    print(f"peak {db(peak):.1f} dBFS, largest difference {db(worst):.1f} dBFS "
          f"(frame {where // a_channels}), {identical}/{len(a)} samples bit-identical")
    if peak < 1e-4:
        print("the render is silent")
        return 1
    return 0 if db(worst) <= limit_db else 1


if __name__ == "__main__":
    sys.exit(main())
