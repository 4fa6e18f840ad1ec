#!/usr/bin/python3
"""Builds the real-recording evaluation set from recorded samples in Debian packages (real.tsv says which, and why
each label holds).

No model trained for this set ever hears these packages. Every item becomes one or more stems the way a client's
stem reaches the helper: the recording at its own rate, mixed down to mono, brought to 32 kHz with the helper's
converter (libsoxr), stripped of silence as the helper strips it, at most 30 s kept (the helper reads at most three
10 s windows); stored as int16, peak at 0.9 (evaluate.py gives every clip its own level).

- kit: a drum kit's recorded hits (a Hydrogen kit, or the FreePats drum set) played as grooves on a 16th grid, or,
  for a kit of strummed chords, as strums on the beat; now and then one hit or one strum alone.
- pat, held: the recorded samples inside a FreePats patch played as a phrase (a bass line, a melody, chords for
  keys, guitar and strings), each note its own sample shifted by at most a few semitones, or as one note alone; a
  held instrument (organ, bowed strings, winds, pads) sustains through the sample's loop, any other dies away.
- file: each file one stem as it stands.

Output: <out>/real.npz in render.py's layout (audio, offsets, labels, meta), so evaluate.py reads it as source
"real".

Usage: real.py --out DIR [--table real.tsv]
"""

import argparse
import glob
import os
import random
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
import zlib

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import effects  # noqa: E402

SR = common.SAMPLE_RATE
MAX_SECONDS = 30
ROOTS = {"hydrogen-drumkits": "/usr/share/hydrogen/data/drumkits",
         "hydrogen-drumkits-effects": "/usr/share/hydrogen/data/drumkits",
         "freepats": "/usr/share/midi/freepats",
         "sonic-pi-samples": "/usr/share/sonic-pi/samples",
         "alsa-utils": "/usr/share/sounds/alsa"}


def read_audio(path):
    """Mono float32 at the file's own rate (sox decodes and mixes the channels down)."""
    rate = int(subprocess.run(["soxi", "-r", path], check=True, capture_output=True, text=True).stdout)
    raw = subprocess.run(["sox", path, "-t", "f32", "-c", "1", "-"], check=True, capture_output=True).stdout
    return np.frombuffer(raw, np.float32).copy(), rate


def read_pat(path):
    """The samples of a GUS patch: [(data float32, rate, root Hz, loop (start, end) or None)]."""
    b = open(path, "rb").read()
    if not b.startswith(b"GF1PATCH"):
        raise ValueError("not a patch: " + path)
    count = b[129 + 63 + 6]  # samples in the first layer
    at = 129 + 63 + 47
    out = []
    for _ in range(count):
        h = b[at:at + 96]
        size, loop_start, loop_end, rate = struct.unpack_from("<IIIH", h, 8)
        root = struct.unpack_from("<I", h, 30)[0] / 1000.0
        modes = h[55]
        data = b[at + 96:at + 96 + size]
        at += 96 + size
        if modes & 1:
            x = np.frombuffer(data[:len(data) // 2 * 2], np.uint16 if modes & 2 else np.int16).astype(np.float32)
            x = (x - 32768.0 if modes & 2 else x) / 32768.0
            loop_start, loop_end = loop_start // 2, loop_end // 2
        else:
            x = np.frombuffer(data, np.uint8 if modes & 2 else np.int8).astype(np.float32)
            x = (x - 128.0 if modes & 2 else x) / 128.0
        loop = (loop_start, loop_end) if modes & 4 and 0 <= loop_start < loop_end <= len(x) else None
        out.append((x, rate, root, loop))
    return out


def kit_hits(package, item):
    """The hits of a kit: [(role, [files])] with role kick, snare, hat or other."""
    root = ROOTS[package]
    if package == "freepats":
        files = sorted(glob.glob(os.path.join(root, item, "*.pat")))
        return [(role_of(os.path.basename(f)), [f]) for f in files]
    kit = os.path.join(root, item)
    tree = ET.parse(os.path.join(kit, "drumkit.xml")).getroot()
    hits = []
    for inst in tree.iter():
        if inst.tag.split("}")[-1] != "instrument":
            continue
        name = next((c.text or "" for c in inst if c.tag.split("}")[-1] == "name"), "")
        files = [os.path.join(kit, e.text) for e in inst.iter() if e.tag.split("}")[-1] == "filename" and e.text]
        files = [f for f in files if os.path.exists(f)]
        if files:
            hits.append((role_of(name), files))
    return hits


def role_of(name):
    n = name.lower()
    if any(k in n for k in ("kick", "bass drum", "bassdrum", "bd")):
        return "kick"
    if any(k in n for k in ("snare", "clap", "rim")):
        return "snare"
    if any(k in n for k in ("hat", "hh", "ride", "shaker", "maraca", "tamb", "cabasa")):
        return "hat"
    return "other"


class Cache:
    def __init__(self):
        self.audio = {}

    def hit(self, path):
        """A recorded hit at 32 kHz."""
        if path not in self.audio:
            if path.endswith(".pat"):
                x, rate, _, _ = read_pat(path)[0]
            else:
                x, rate = read_audio(path)
            self.audio[path] = effects.resample(x, rate, SR)
        return self.audio[path]


def add(out, x, at):
    at = max(0, at)
    end = min(len(out), at + len(x))
    if end > at:
        out[at:end] += x[:end - at]


def groove(rng, cache, hits, strums):
    """Hits of a kit on a 16th grid (strums: one strum per beat or half beat), 1 to 4 bars."""
    tempo = rng.choice([70, 84, 96, 108, 120, 132, 150, 170])
    step = 60.0 / tempo / 4
    steps = 16 * rng.choice([1, 2, 2, 3, 4])
    out = np.zeros(int((steps * step + 3.0) * SR), np.float32)
    roles = {}
    for role, files in hits:
        roles.setdefault(role, []).append(files)
    if strums or not ("kick" in roles and "snare" in roles):
        pool = [files for _, files in hits]
        chord = rng.choice(pool)
        every = rng.choice([2, 4]) if strums else rng.choice([1, 2, 2, 4])
        for s in range(0, steps, every):
            if strums and s % 16 == 0 and rng.random() < 0.5:
                chord = rng.choice(pool)
            if strums or rng.random() < 0.75:
                files = chord if strums else rng.choice(pool)
                x = cache.hit(rng.choice(files)) * rng.uniform(0.5, 1.0)
                if strums and s + every < steps:  # the next strum stops this one's strings
                    x = choked(x, int(every * step * SR))
                add(out, x, int((s * step) * SR))
    else:
        kick, snare = rng.choice(roles["kick"]), rng.choice(roles["snare"])
        hat = rng.choice(roles["hat"]) if "hat" in roles else None
        others = roles.get("other", [])
        for s in range(steps):
            t = int((s * step + rng.uniform(0, 0.008)) * SR)
            if s % 8 == 0 or (s % 16 == 10 and rng.random() < 0.5):
                add(out, cache.hit(rng.choice(kick)) * rng.uniform(0.7, 1.0), t)
            if s % 8 == 4:
                add(out, cache.hit(rng.choice(snare)) * rng.uniform(0.7, 1.0), t)
            if hat and s % 2 == 0:
                add(out, cache.hit(rng.choice(hat)) * rng.uniform(0.3, 0.7), t)
            if others and (s % 16 == 15 and rng.random() < 0.5 or rng.random() < 0.04):
                add(out, cache.hit(rng.choice(rng.choice(others))) * rng.uniform(0.5, 0.9), t)
    return out


def choked(x, length):
    """x stopped after length samples with a 20 ms fade, as a hand on the strings stops a strum."""
    fade = int(0.02 * SR)
    x = x[:length + fade].copy()
    tail = x[length:]
    tail *= np.linspace(1.0, 0.0, len(tail), dtype=np.float32)
    return x


def one_hit(rng, cache, hits):
    return cache.hit(rng.choice(rng.choice(hits)[1])).copy()


def note(rng, sample, semis, seconds, sustained):
    """One recorded sample shifted by semis semitones, at 32 kHz, lasting seconds.

    A sustained instrument (organ, bowed strings, winds, pads) is held through the sample's loop; a struck or plucked
    one (piano, guitar, bass, pizzicato) goes on dying away past the end of the recording, 20 dB a second through
    the loop, as the real instrument would."""
    x, rate, _, loop = sample
    ratio = 2.0 ** (semis / 12.0)
    need = int(seconds * rate * ratio)
    if loop and need > loop[1]:
        body, cycle = x[:loop[1]], x[loop[0]:loop[1]]
        reps = (need - len(body)) // max(len(cycle), 1) + 1
        x = np.concatenate([body] + [cycle] * reps)
        if not sustained:
            t = np.arange(len(x) - len(body), dtype=np.float32) / rate / ratio
            x[len(body):] *= 10.0 ** (-20.0 * t / 20.0)
    x = x[:need].copy()
    fade = min(len(x), int(0.06 * rate * ratio))
    if fade > 0:
        x[-fade:] *= np.linspace(1.0, 0.0, fade, dtype=np.float32)
    return effects.resample(x, rate * ratio, SR)


def phrase(rng, samples, label, single, sustained):
    """A phrase or one note from the recorded samples of a patch."""
    if single:
        return note(rng, rng.choice(samples), rng.randint(-2, 2), rng.uniform(0.8, 2.8), sustained)
    tempo = rng.choice([72, 88, 100, 116, 132])
    beat = 60.0 / tempo
    chords = label in ("keys", "guitar", "strings") and rng.random() < 0.6
    scale = [0, 2, 4, 5, 7, 9, 11, 12]
    t, end = 0.0, rng.uniform(4.0, 14.0)
    out = np.zeros(int((end + 4.0) * SR), np.float32)
    base = rng.choice(samples)
    while t < end:
        length = beat * rng.choice([0.5, 1, 1, 2] if not chords else [1, 2, 2, 4])
        degree = rng.choice(scale) - 5
        voices = [degree, degree + rng.choice([3, 4]), degree + 7] if chords else [degree]
        for v in voices:
            sample = base if rng.random() < 0.7 else rng.choice(samples)
            add(out, note(rng, sample, max(-6, min(6, v)), length * rng.uniform(0.9, 1.3), sustained) *
                rng.uniform(0.6, 1.0) / len(voices) ** 0.5, int(t * SR))
        t += length
    return out


def finish(x):
    x = common.strip_silence(x[:int(MAX_SECONDS * 1.5 * SR)])
    if len(x) < 1600:
        return None
    x = x[:MAX_SECONDS * SR]
    peak = np.abs(x).max()
    if peak <= 0:
        return None
    return (0.9 * x / peak * 32767).astype(np.int16)


def rows(table):
    with open(table) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            package, kind, item, label, clips, why = line.rstrip("\n").split("\t")
            yield package, kind, item, label, int(clips), why


def build(table):
    cache = Cache()
    clips, meta = [], []
    for package, kind, item, label, count, why in rows(table):
        rng = random.Random(zlib.crc32((package + "/" + item).encode()))
        made = []
        if kind == "file":
            for path in sorted(glob.glob(os.path.join(ROOTS[package], item))):
                x, rate = read_audio(path)
                made.append((effects.resample(x, rate, SR), os.path.basename(path)))
        elif kind == "kit":
            hits = kit_hits(package, item)
            strums = label != "drums"
            for k in range(count):
                single = rng.random() < 0.2
                x = one_hit(rng, cache, hits) if single else groove(rng, cache, hits, strums)
                made.append((x, "%s %s %d" % (item, "hit" if single else "groove", k)))
        elif kind in ("pat", "held"):
            samples = read_pat(os.path.join(ROOTS[package], item))
            for k in range(count):
                single = k % 3 == 2 and label not in ("sfx",)
                made.append((phrase(rng, samples, label, single, kind == "held"), "%s %s %d" % (
                    os.path.basename(item), "note" if single else "phrase", k)))
        else:
            raise ValueError("unknown kind " + kind)
        if not made:
            print("nothing from", package, item, file=sys.stderr)
        for x, name in made:
            y = finish(x)
            if y is None:
                continue
            clips.append(y)
            meta.append({"source": "real", "package": package, "item": name, "family": label,
                         "label": common.LABELS.index(label)})
    return clips, meta


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--table", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "real.tsv"))
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    clips, meta = build(args.table)
    offsets = common.save_source(args.out, "real", clips, meta)
    counts = {lab: sum(m["family"] == lab for m in meta) for lab in common.LABELS}
    print("real clips", len(clips), "hours %.2f" % (offsets[-1] / SR / 3600), counts)


if __name__ == "__main__":
    main()
