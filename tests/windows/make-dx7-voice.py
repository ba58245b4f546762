#!/usr/bin/env python3
"""Writes a DX7 single-voice SysEx file with one bright electric-piano-like voice.

    make-dx7-voice.py OUT.syx

Algorithm 5 (three carrier/modulator pairs), feedback on OP6, a pitch envelope, an LFO with
vibrato and tremolo, keyboard level and rate scaling: most of what a voice can use.
"""
import sys


def operator(rates, levels, out_level, coarse, fine=0, detune=7, velocity=3, rate_scale=2,
             break_point=39, left_depth=0, right_depth=20, left_curve=0, right_curve=3, ams=0):
    return (list(rates) + list(levels) +
            [break_point, left_depth, right_depth, left_curve, right_curve, rate_scale, ams,
             velocity, out_level, 0, coarse, fine, detune])


def voice():
    ops = [  # OP6 first, as the voice record stores them
        operator((95, 29, 20, 50), (99, 95, 0, 0), 79, 1, fine=0, detune=10),
        operator((95, 20, 20, 50), (99, 95, 0, 0), 99, 1, detune=4, ams=1),
        operator((95, 29, 20, 50), (99, 95, 0, 0), 75, 14, detune=7, velocity=7),
        operator((95, 20, 20, 50), (99, 95, 0, 0), 99, 1, detune=3),
        operator((95, 50, 35, 78), (99, 75, 0, 0), 72, 1, detune=9, velocity=5),
        operator((96, 25, 25, 67), (99, 75, 0, 0), 99, 1, detune=5),
    ]
    body = [b for op in ops for b in op]
    body += [94, 67, 95, 60, 50, 50, 50, 50]       # pitch envelope rates and levels
    body += [4, 6, 1]                              # algorithm 5, feedback 6, key sync on
    body += [35, 20, 8, 4, 1, 0, 3]                # LFO speed, delay, PMD, AMD, sync, sine, PMS
    body += [24]                                   # transpose: middle C
    body += list(b"WINE PIANO")
    assert len(body) == 155
    return body


def main():
    body = voice()
    checksum = (-sum(body)) & 0x7F
    data = bytes([0xF0, 0x43, 0x00, 0x00, 0x01, 0x1B] + body + [checksum, 0xF7])
    with open(sys.argv[1], "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
