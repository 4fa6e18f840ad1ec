#!/usr/bin/python3
"""Builds a training source ("dry") of the training banks' own samples played as a sampler plays them without the
bank's envelopes, vibrato or filters: each note its recorded sample shifted by a few semitones, a held instrument
(organs, bowed strings, winds, brass, voices, leads and pads) sustained through the sample's loop, any other dying
away past its recording. The notes are played the way real.py plays its stems (phrases, chords, single notes), then
go through the same mix processing and rate conversion as the rendered clips (render.finish), at most 10.5 s kept.

The samples come from the SoundFont banks the model trains on (FluidR3, MuseScore General, the Csound bank): the
preset of each General MIDI program of a family (bank 0), its instrument zones and their samples. TimGM6mb (the
independent bank) and FreePats (in the real-recording set) are never read.

With --kits it makes the banks' drum kits (bank 128) instead, played as real.py plays a recorded kit: grooves on a
16th grid, now and then one hit alone, and sometimes only the kit's hand percussion (congas, bongos, claps,
shakers, woodblocks), as a percussionist's stem holds no kick or snare. A recorded kit's one-shot is a drum stem
too, and the rendered grooves seldom leave a hit alone.

Output: <out>/dry.npz (or kits.npz) in render.py's layout, read by train.py as the source "dry" (or "kits").
Usage: dry.py --out DIR [--per-family 160] [--kits] [--synth-effects]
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
KITS = "kits"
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


def bank_samples(path, bank_number=0):
    """{program: (name, [(float32 samples, rate, None, loop (start, end) or None, (low key, high key))])} of one
    bank's presets: each preset's name and its samples in read_pat's shape (the root is not needed: notes are
    shifted from each sample's own pitch), each with the keys it plays (a drum kit's zones are its drums, one key or
    a few each; None when its preset zone and instrument zone share no key)."""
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
        name, program, bank, bag0 = phdr[p][:4]
        if bank != bank_number:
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
                samples.append((x, rate, None, loop, keys_of(pz, iz)))  # real.note shifts from the sample's own pitch
        if samples:
            out[program] = (name.split(b"\0")[0].decode("latin-1"), samples)
    return out


def keys_of(pz, iz):
    """The keys a zone plays: its instrument zone's key range within its preset zone's (generator 43, low byte the
    lowest key), or None when the two do not meet."""
    lo, hi = 0, 127
    for z in (pz, iz):
        if 43 in z:
            lo, hi = max(lo, z[43] & 0xFF), min(hi, z[43] >> 8)
    return (lo, hi) if lo <= hi else None


# General MIDI's percussion keys by the role real.py gives a recorded kit's instruments.
KICK, SNARE = {35, 36}, {37, 38, 39, 40}
HAT = {42, 44, 46, 51, 53, 54, 59, 69, 70, 82}
HAND = set(range(60, 82)) | {39, 54, 56, 69, 70, 82}  # congas, bongos, timbales, shakers, blocks, claps, tambourine


class KitHits:
    """A kit preset's drums as real.groove and real.one_hit take a recorded kit's: hits() gives [(role, [files])],
    here each file a (key, layer) of the preset, and hit(file) its sample at 32 kHz."""

    def __init__(self, samples):
        self.layers = {}
        for x, rate, _, _, keys in samples:
            if keys is None or keys[1] - keys[0] > 12:  # no key, or a melodic zone over the keyboard, not a drum
                continue
            lo, hi = keys
            for key in range(max(lo, 27), min(hi, 87) + 1):
                self.layers.setdefault(key, []).append((x, rate))
        self.audio = {}

    def hits(self, keys=None):
        out = []
        for key in sorted(self.layers):
            if keys is None or key in keys:
                role = "kick" if key in KICK else "snare" if key in SNARE else "hat" if key in HAT else "other"
                out.append((role, [(key, n) for n in range(len(self.layers[key]))]))
        return out

    def hit(self, file):
        if file not in self.audio:
            x, rate = self.layers[file[0]][file[1]]
            self.audio[file] = effects.resample(x, rate, SR)
        return self.audio[file]


def build_kits(count):
    """Stems of the banks' drum kits played dry: grooves of the whole kit or of its hand percussion, one hit in
    three alone."""
    kits = []
    for b, path in enumerate(BANK_FILES):
        for preset, (name, samples) in sorted(bank_samples(path, 128).items()):
            kit = KitHits(samples)
            # a sound-effect set or a metronome is not a drum kit; a kit of a few drums (a marching bass) plays
            # too few of them for a groove
            if not any(w in name.lower() for w in ("sfx", "metronome")) and len(kit.hits()) >= 8:
                kits.append((b, preset, kit))
    rng = random.Random(zlib.crc32((KITS + "/drums").encode()))
    clips, meta = [], []
    while len(clips) < count:
        b, preset, kit = rng.choice(kits)
        hand = rng.random() < 0.3 and len(kit.hits(HAND)) >= 4
        hits = kit.hits(HAND if hand else None)
        job = {"rate": rng.choice(effects.RATES), "seed": rng.randrange(1 << 30),
               "fx": effects.plan(rng, "drums")}
        job["fx"].pop("bleed", None)
        single = rng.random() < 0.3
        x = real.one_hit(rng, kit, hits) if single else real.groove(rng, kit, hits, False)
        y = render.finish(job, x, SR)
        if y is None:
            continue
        clips.append(y)
        meta.append({"source": KITS, "family": "drums", "label": common.LABELS.index("drums"), "program": preset,
                     "bank": os.path.basename(BANK_FILES[b]), "fx": job["fx"],
                     "style": "hit" if single else "hand" if hand else "groove"})
    print("drums", len(clips), "stems from", len(kits), "kits", flush=True)
    return clips, meta


def build(per_family, synth_effects=False):
    banks = [{program: [s[:4] for s in samples] for program, (_, samples) in bank_samples(p).items()}
             for p in BANK_FILES]
    clips, meta = [], []
    for family in FAMILIES:
        rng = random.Random(zlib.crc32((SOURCE + "/" + family).encode()))
        choices = [(b, p) for b, bank in enumerate(banks) for p in render.training_programs(family, synth_effects)
                   if p in bank]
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
    ap.add_argument("--per-family", type=int, default=None, help="stems of each family (160; with --kits 320)")
    ap.add_argument("--kits", action="store_true", help="the banks' drum kits, as the source \"kits\"")
    ap.add_argument("--synth-effects", action="store_true", help="GM's synth effects played as synth too")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    if args.kits:
        source, (clips, meta) = KITS, build_kits(args.per_family or 320)
    else:
        source, (clips, meta) = SOURCE, build(args.per_family or 160, args.synth_effects)
    offsets = common.save_source(args.out, source, clips, meta)
    print(source, "clips", len(clips), "hours %.2f" % (offsets[-1] / SR / 3600))


if __name__ == "__main__":
    main()
