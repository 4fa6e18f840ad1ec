#!/usr/bin/python3
"""Builds a training source of recorded and sampled instruments (sampled.tsv says which, and why each label holds).

Rendered banks are clean and dark next to what microphones hear; these one-shots and loops are real recordings (and
real synthesisers), from a package the real-recording set never uses. They are played the way real.py plays its
stems: one-shots as phrases, chords and single notes (each note a sample shifted by a few semitones), drum hits as
grooves and single hits, loops as they stand, looped or cut. Each stem then goes through the same mix processing and
rate conversion as the rendered clips (render.finish), at most 10.5 s kept.

Output: <out>/lmms.npz in render.py's layout, read by train.py as the source "lmms".

Usage: sampled.py --out DIR [--table sampled.tsv]
"""

import argparse
import glob
import os
import random
import subprocess
import sys
import zlib

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import effects  # noqa: E402
import real  # noqa: E402
import render  # noqa: E402

SR = common.SAMPLE_RATE
SOURCE = "lmms"
ROOTS = {"lmms-common": "/usr/share/lmms/samples"}


def files_of(package, item):
    out = []
    for pattern in item.split():
        out += sorted(glob.glob(os.path.join(ROOTS[package], pattern)))
    return out


def readable(paths):
    """The files sox decodes, as (path, mono float32, rate)."""
    out = []
    for p in paths:
        try:
            x, rate = real.read_audio(p)
        except (subprocess.CalledProcessError, ValueError):
            print("skipped (not decodable):", p, file=sys.stderr)
            continue
        if len(x) > 0 and np.abs(x).max() > 1e-4:
            out.append((p, x, rate))
    return out


def stem(rng, kind, label, decoded, cache):
    """One stem at 32 kHz from a row's files."""
    if kind == "kit":
        hits = [(real.role_of(os.path.basename(p)), [p]) for p, _, _ in decoded]
        for p, x, rate in decoded:
            cache.audio.setdefault(p, effects.resample(x, rate, SR))
        if rng.random() < 0.25:
            return real.one_hit(rng, cache, hits)
        return real.groove(rng, cache, hits, False)
    if kind in ("pat", "held"):
        samples = [(x, rate, None, None) for _, x, rate in decoded]
        single = rng.random() < 0.3
        return real.phrase(rng, samples, label, single, kind == "held")
    _, x, rate = rng.choice(decoded)  # a loop or a recording as it stands, now and then played again or cut
    x = effects.resample(x, rate, SR)
    if rng.random() < 0.5:
        x = np.tile(x, rng.randint(2, 4))
    if len(x) > 3 * SR and rng.random() < 0.5:
        start = rng.randint(0, len(x) - 3 * SR)
        x = x[start:start + rng.randint(3 * SR, 10 * SR)]
    return x


def build(table):
    cache = real.Cache()
    clips, meta = [], []
    for package, kind, item, label, count, why in real.rows(table):
        decoded = readable(files_of(package, item))
        if not decoded:
            print("nothing from", package, item, file=sys.stderr)
            continue
        rng = random.Random(zlib.crc32((package + "/" + item).encode()))
        made = 0
        for k in range(count):
            seed = rng.randrange(1 << 30)
            job = {"rate": rng.choice(effects.RATES), "seed": seed,
                   "fx": effects.plan(rng, label, None, voice=label == "vocal")}
            job["fx"].pop("bleed", None)  # bleed comes in training, from the other sources
            x = stem(rng, kind, label, decoded, cache)
            y = render.finish(job, x, SR)
            if y is None:
                continue
            clips.append(y)
            meta.append({"source": SOURCE, "package": package, "item": "%s %d" % (item.split()[0], k),
                         "family": label, "label": common.LABELS.index(label), "fx": job["fx"]})
            made += 1
        print("%-60s %-9s %d stems from %d files" % (item[:60], label, made, len(decoded)), flush=True)
    return clips, meta


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--table", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "sampled.tsv"))
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    clips, meta = build(args.table)
    offsets = common.save_source(args.out, SOURCE, clips, meta)
    counts = {lab: sum(m["family"] == lab for m in meta) for lab in common.LABELS}
    print(SOURCE, "clips", len(clips), "hours %.2f" % (offsets[-1] / SR / 3600), counts)


if __name__ == "__main__":
    main()
