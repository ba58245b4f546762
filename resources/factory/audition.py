#!/usr/bin/python3
"""Renders every preset of the factory pack's source with korva-render and describes how each
sounds next to its TYPE's default and next to the other presets, so a sound designer can see
at a glance which presets are too alike or too close to the plain TYPE.

    resources/factory/audition.py BUILD_DIR [--only NAME...] [--keep DIR]

BUILD_DIR is a build folder with korva-render and korva-pack (out/test, out/release). Needs
python3-numpy (scripts/install-deps.sh test).

Per preset it prints: peak and RMS level (dBFS), attack (ms to 90 % of the first peak), level
after 1 s of a held chord relative to its peak (dB), release (ms from key-up to -40 dB),
spectral centroid (Hz), stereo width (side/mid energy, dB), echo (level of the tail after all
notes ended relative to the sound, dB), wobble (spread of the held level, dB), DC offset
relative to the level (dB; above -30 means a waveform with a DC part plays as a carrier), and
the distance to the TYPE default ("dflt") and to the nearest other preset ("near"): spectra,
envelopes, side signal and pan position over time, as a mean difference in dB (pan 0.1 counts
as 1 dB). Below about 5 two renders are hard to tell apart.
"""

import argparse
import os
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

import numpy as np

TYPES = ["E.PIANO", "BELL", "BASS", "PAD", "ORGAN", "BRASS", "MALLET", "CLAV"]
RATE = 48000

# A held chord, then a short melody, then the tail. Bass plays an octave lower.
CHORD_END = 2.0
MELODY = [(2.2, 0.25), (2.5, 0.25), (2.8, 0.6)]
TAIL = 2.0


def phrase(category):
    low = -12 if category == "BASS" else 0
    notes = [(48 + low, 100, 0.0, CHORD_END), (55 + low, 90, 0.0, CHORD_END), (64 + low, 80, 0.0, CHORD_END)]
    for key, (start, length) in zip((72 + low, 76 + low, 79 + low), MELODY):
        notes.append((key, 105, start, length))
    return ",".join(f"{k}:{v}:{s}:{l}" for k, v, s, l in notes)


def read_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a WAV file")
    pos, channels, audio = 12, 2, None
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            channels = struct.unpack("<H", body[2:4])[0]
        elif tag == b"data":
            audio = np.frombuffer(body, dtype="<f4").reshape(-1, channels)
        pos += 8 + size + (size & 1)
    return audio


def db(x, floor=1e-9):
    return 20.0 * np.log10(max(float(x), floor))


def frames_rms(mono, hop=480):
    n = len(mono) // hop
    return np.sqrt(np.mean(mono[: n * hop].reshape(n, hop) ** 2, axis=1) + 1e-20)


def band_spectrum(mono):
    """Energy in third-octave bands from 50 Hz to 16 kHz, in dB."""
    spectrum = np.abs(np.fft.rfft(mono * np.hanning(len(mono)))) ** 2
    freqs = np.fft.rfftfreq(len(mono), 1.0 / RATE)
    edges = 50.0 * 2.0 ** (np.arange(0, 28) / 3.0)
    bands = []
    for lo, hi in zip(edges[:-1], edges[1:]):
        sel = (freqs >= lo) & (freqs < hi)
        bands.append(10 * np.log10(spectrum[sel].sum() + 1e-12))
    bands = np.array(bands)
    return bands - bands.max()


def describe(audio):
    left, right = audio[:, 0].astype(np.float64), audio[:, 1].astype(np.float64)
    mono = 0.5 * (left + right)
    side = 0.5 * (left - right)
    env = frames_rms(mono)  # 10 ms frames
    t = lambda seconds: min(int(seconds * 100), len(env) - 1)

    first = env[: t(0.6)]
    peak_frame = int(np.argmax(first))
    attack_ms = 10.0 * int(np.argmax(first >= 0.9 * first[peak_frame]))
    held = db(env[t(1.0)]) - db(first[peak_frame])
    # Release: from the last key-up to 40 dB below the level at key-up (echo included).
    end = MELODY[-1][0] + MELODY[-1][1]
    at_up = env[t(end)]
    after = env[t(end):]
    below = np.nonzero(after < at_up * 0.01)[0]
    release_ms = 10.0 * below[0] if len(below) else 10.0 * len(after)

    chord = mono[int(0.1 * RATE): int(1.0 * RATE)]
    spectrum = np.abs(np.fft.rfft(chord * np.hanning(len(chord)))) ** 2
    freqs = np.fft.rfftfreq(len(chord), 1.0 / RATE)
    centroid = float((spectrum * freqs).sum() / (spectrum.sum() + 1e-20))

    sound = slice(int(0.05 * RATE), int(end * RATE))
    width = db(np.sqrt(np.mean(side[sound] ** 2))) - db(np.sqrt(np.mean(mono[sound] ** 2)))
    tail = slice(int((end + 0.6) * RATE), int((end + 1.6) * RATE))
    echo = db(np.sqrt(np.mean(audio[tail] ** 2))) - db(np.sqrt(np.mean(audio[sound] ** 2)))
    # Where the sound sits, frame by frame: -1 all left, +1 all right.
    el, er = frames_rms(left), frames_rms(right)
    pan = (er ** 2 - el ** 2) / (er ** 2 + el ** 2 + 1e-20)
    sustain = 20 * np.log10(env[t(0.4): t(1.9)] + 1e-12)
    wobble = float(np.std(sustain - np.convolve(sustain, np.ones(15) / 15, mode="same"))) if len(sustain) > 20 else 0.0

    return {
        "peak": db(np.max(np.abs(audio))),
        "rms": db(np.sqrt(np.mean(audio[sound] ** 2))),
        "attack": attack_ms,
        "held": held,
        "release": release_ms,
        "centroid": centroid,
        "width": width,
        "echo": echo,
        "wobble": wobble,
        "dc": db(abs(np.mean(mono[sound]))) - db(np.sqrt(np.mean(mono[sound] ** 2))),
        "pan": pan[: t(end)],
        "bands": np.concatenate([band_spectrum(chord), band_spectrum(mono[int(2.2 * RATE): int(3.4 * RATE)])]),
        "env": 20 * np.log10(env[: t(end + 1.0)] / env.max() + 1e-6),
        "side": 20 * np.log10(frames_rms(side)[: t(end)] / env.max() + 1e-6),
    }


def distance(a, b):
    """Mean absolute difference of the band spectra, envelopes and side signals, in dB."""
    n = min(len(a["env"]), len(b["env"]))
    spectral = float(np.mean(np.abs(a["bands"] - b["bands"])))
    env = float(np.mean(np.abs(np.maximum(a["env"][:n], -60) - np.maximum(b["env"][:n], -60))))
    side = float(np.mean(np.abs(np.maximum(a["side"][:n], -60) - np.maximum(b["side"][:n], -60))))
    m = min(len(a["pan"]), len(b["pan"]))
    pan = float(np.mean(np.abs(a["pan"][:m] - b["pan"][:m])))
    return spectral + 0.5 * env + 0.25 * side + 10.0 * pan


def render(render_exe, out, category, args):
    cmd = [render_exe, "--out", out, "--notes", phrase(category), "--tail", str(TAIL)] + args
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    return describe(read_wav(out))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", help="build folder with tools/korva-render and tools/korva-pack")
    parser.add_argument("--source", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "factory.xml"))
    parser.add_argument("--only", nargs="*", default=[], help="names of presets to render (default: all)")
    parser.add_argument("--keep", help="folder to keep the WAV files in")
    options = parser.parse_args()

    render_exe = os.path.join(options.build, "tools", "korva-render")
    pack_exe = os.path.join(options.build, "tools", "korva-pack")
    presets = [(p.get("name"), p.get("category")) for p in ET.parse(options.source).getroot()]

    work = options.keep or tempfile.mkdtemp(prefix="korva-audition-")
    os.makedirs(work, exist_ok=True)
    pack = os.path.join(work, "factory.kvfm")
    subprocess.run([pack_exe, "seal", options.source, pack], check=True)

    defaults = {}
    for t in TYPES:
        defaults[t] = render(render_exe, os.path.join(work, f"default-{t}.wav"), t, ["--type", t])

    described = []
    for index, (name, category) in enumerate(presets, start=1):
        if options.only and name not in options.only:
            continue
        wav = os.path.join(work, f"{index:02d} {name}.wav".replace("/", "-"))
        described.append((index, name, category,
                          render(render_exe, wav, category, ["--preset", pack, "--index", str(index)])))

    header = (f"{'#':>3} {'name':<20} {'type':<8} {'peak':>6} {'rms':>6} {'att':>5} {'held':>6} {'rel':>6} "
              f"{'cent':>6} {'width':>6} {'echo':>6} {'wob':>5} {'dc':>5} {'dflt':>5} {'near':>5}  nearest")
    print(header)
    print("-" * len(header))
    for index, name, category, d in described:
        base = defaults.get(category)
        to_default = distance(d, base) if base else float("nan")
        others = [(distance(d, e), n) for i, n, c, e in described if i != index]
        near, nearest = min(others) if others else (float("nan"), "")
        print(f"{index:>3} {name:<20.20} {category:<8} {d['peak']:6.1f} {d['rms']:6.1f} {d['attack']:5.0f} "
              f"{d['held']:6.1f} {d['release']:6.0f} {d['centroid']:6.0f} {d['width']:6.1f} {d['echo']:6.1f} "
              f"{d['wobble']:5.2f} {d['dc']:5.0f} {to_default:5.1f} {near:5.1f}  {nearest}")
    print()
    for t in TYPES:
        d = defaults[t]
        print(f"    {'(default)':<20} {t:<8} {d['peak']:6.1f} {d['rms']:6.1f} {d['attack']:5.0f} {d['held']:6.1f} "
              f"{d['release']:6.0f} {d['centroid']:6.0f} {d['width']:6.1f} {d['echo']:6.1f} {d['wobble']:5.2f}")
    if not options.keep:
        for f in os.listdir(work):
            os.remove(os.path.join(work, f))
        os.rmdir(work)


if __name__ == "__main__":
    sys.exit(main())
