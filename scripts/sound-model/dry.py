#!/usr/bin/python3
"""Builds a training source ("dry") of the training banks' own samples played as a sampler plays them without the
bank's envelopes, vibrato or filters: each note its recorded sample shifted by a few semitones, a held instrument
(organs, bowed strings, winds, brass, voices, leads and pads) sustained through the sample's loop, any other dying
away past its recording. The notes are played the way real.py plays its stems (phrases, chords, single notes), then
go through the same mix processing and rate conversion as the rendered clips (render.finish), at most 10.5 s kept.

The samples come from the SoundFont banks the model trains on (FluidR3, MuseScore General, the Csound bank): the
preset of each General MIDI program of a family (bank 0), its instrument zones and their samples. TimGM6mb (the
independent bank) and FreePats (in the real-recording set) are never read. Drum kits are left out.

Output: <out>/dry.npz in render.py's layout, read by train.py as the source "dry".
Usage: dry.py --out DIR [--per-family 160]
"""

import argparse
import os
import random
import struct
import sys
import zlib

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import effects  # noqa: E402
import real  # noqa: E402
import render  # noqa: E402

SR = common.SAMPLE_RATE
SOURCE = "dry"
BANK_FILES = [render.BANKS[b][1] for b in ("fluid", "musescore", "csound")]
FAMILIES = [f for f in common.LABELS if f != "drums"]
# Programs held through their loop; every other program dies away past its recording.
STRUCK = set(range(0, 16)) | set(range(24, 40)) | {45, 46, 47, 104, 105, 106, 107, 108, 112, 113, 114, 115, 116,
                                                   117, 118, 119}


def chunks(data, at, end):
    """The RIFF chunks between at and end: {id: [(start, size)]}, descending into LIST chunks by their type."""
    out = {}
    while at + 8 <= end:
        cid, size = data[at:at + 4].decode("latin-1"), struct.unpack_from("<I", data, at + 4)[0]
        body = at + 8
        if cid in ("RIFF", "LIST"):
            out.setdefault(data[body:body + 4].decode("latin-1"), []).append((body + 4, size - 4))
            for k, v in chunks(data, body + 4, body + size).items():
                out.setdefault(k, []).extend(v)
        else:
            out.setdefault(cid, []).append((body, size))
        at = body + size + (size & 1)
    return out


def records(data, where, fmt):
    start, size = where
    step = struct.calcsize(fmt)
    return [struct.unpack_from(fmt, data, start + i * step) for i in range(size // step)]


def zone_generators(bags, gens, first, last):
    """For each zone of bag indices [first, last): its generators as {operator: amount (uint16)}."""
    zones = []
    for b in range(first, last):
        g0, g1 = bags[b][0], bags[b + 1][0]
        zones.append({op: amount for op, amount in gens[g0:g1]})
    return zones


def bank_samples(path):
    """{program: [(float32 samples, rate, None, loop (start, end) or None)]} of bank 0's presets, in read_pat's
    shape (the root is not needed: notes are shifted from each sample's own pitch)."""
    data = open(path, "rb").read()
    c = chunks(data, 0, len(data))
    smpl_start, _ = c["smpl"][0]
    phdr = records(data, c["phdr"][0], "<20sHHHIII")
    pbag = records(data, c["pbag"][0], "<HH")
    pgen = records(data, c["pgen"][0], "<HH")
    inst = records(data, c["inst"][0], "<20sH")
    ibag = records(data, c["ibag"][0], "<HH")
    igen = records(data, c["igen"][0], "<HH")
    shdr = records(data, c["shdr"][0], "<20sIIIIIBbHH")
    out = {}
    for p in range(len(phdr) - 1):
        _, program, bank, bag0 = phdr[p][:4]
        if bank != 0:
            continue
        samples = []
        for pz in zone_generators(pbag, pgen, bag0, phdr[p + 1][3]):
            if 41 not in pz:
                continue
            i = pz[41]
            for iz in zone_generators(ibag, igen, inst[i][1], inst[i + 1][1]):
                if 53 not in iz:
                    continue
                _, start, end, loop_start, loop_end, rate, _, _, _, kind = shdr[iz[53]]
                if kind & 0x8000 or kind & 2 or end - start < 256 or rate < 8000:  # ROM, the right of a pair, tiny
                    continue
                x = np.frombuffer(data, np.int16, end - start, smpl_start + 2 * start).astype(np.float32) / 32768.0
                loop = (loop_start - start, loop_end - start) if iz.get(54, 0) & 1 else None
                if loop and not 0 <= loop[0] < loop[1] <= len(x):
                    loop = None
                samples.append((x, rate, None, loop))  # real.note shifts from the sample's own pitch
        if samples:
            out[program] = samples
    return out


def build(per_family):
    banks = [bank_samples(p) for p in BANK_FILES]
    clips, meta = [], []
    for family in FAMILIES:
        rng = random.Random(zlib.crc32((SOURCE + "/" + family).encode()))
        choices = [(b, p) for b, bank in enumerate(banks) for p in render.PROGRAMS[family] if p in bank]
        made = 0
        while made < per_family:
            b, program = rng.choice(choices)
            job = {"rate": rng.choice(effects.RATES), "seed": rng.randrange(1 << 30),
                   "fx": effects.plan(rng, family, program, voice=family == "vocal")}
            job["fx"].pop("bleed", None)  # bleed comes in training, from the other sources
            single = rng.random() < 0.3
            x = real.phrase(rng, banks[b][program], family, single, program not in STRUCK)
            y = render.finish(job, x, SR)
            if y is None:
                continue
            clips.append(y)
            meta.append({"source": SOURCE, "family": family, "label": common.LABELS.index(family),
                         "program": program, "bank": os.path.basename(BANK_FILES[b]), "fx": job["fx"]})
            made += 1
        print(family, made, "stems from", len(choices), "presets", flush=True)
    return clips, meta


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--per-family", type=int, default=160)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    clips, meta = build(args.per_family)
    offsets = common.save_source(args.out, SOURCE, clips, meta)
    print(SOURCE, "clips", len(clips), "hours %.2f" % (offsets[-1] / SR / 3600))


if __name__ == "__main__":
    main()
