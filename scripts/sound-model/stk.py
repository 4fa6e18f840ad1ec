#!/usr/bin/python3
"""Builds a training source of physically modelled and FM instruments from the Synthesis ToolKit ("stk").

Debian's `stk` package plays its instruments offline (`stk-demo <Instrument> -ow out.wav -if score.ski`): a bowed
string, reed, jet and whistle woodwinds, FM electric pianos, organ and bells, struck bars, a
stiff and a bodied plucked string (the mandolin plays its body's recorded impulse responses), a Moog-style
synthesiser and an FM lead. They are neither recordings nor General MIDI samples: a model that learnt a family
from one bank's recordings hears them as another family, which is what the real set shows for bowed strings, synth
and keys. Each stem plays the part music.py writes for one of the family's programs, as a SKINI score of delta-timed
notes (a section doubles each note with players a few cents and milliseconds apart), with the instrument's
controls (bow pressure and position, reed stiffness, jet delay, modulation index, filter sweep...) drawn per stem,
then goes through the same mix processing and rate conversion as the rendered clips (render.finish).

The plans are fixed by the source's name, as every source's are, but stk-demo seeds its noise from the clock: the
stems of the instruments that start from noise (the recorder and the blow-hole clarinet's breath, the plucked
strings' excitation among them) differ from run to run in that noise, the same instrument playing the same part.

Output: <out>/stk.npz in render.py's layout, read by train.py as the source "stk".

Usage: stk.py --out DIR [--per-family 320] [--families strings,keys,...] [--jobs 3]
"""

import os
import random
import shutil
import subprocess
import sys
import tempfile
import warnings

import numpy as np
from scipy.io import wavfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import modelled  # noqa: E402
import render  # noqa: E402

SOURCE = "stk"
SR = 48000
STK = "stk-demo"

# Per family: (instrument, the GM programs whose parts it plays, {control number: (low, high)} drawn per stem).
# Control numbers are the instruments' own (2 and 4 their two main controls, 11 and 1 vibrato rate and depth,
# 128 bow or pickup level, 26 the saxophone's blow position, 16 ModalBar's preset: 0 marimba, 1 vibraphone). The
# ranges are those in which the instrument still speaks: past them a reed stops, a jet jumps to a squeal or a bow
# scratches silence, and the stem would be noise normalised to full scale. Brass is left out: its lips only buzz
# in a narrow band of tension around each note's own, and the brass family is the one the model already hears well.
INSTRUMENTS = {
    "strings": [("Bowed", [40, 41, 42, 43, 44, 48, 49, 110], {2: (20, 127), 4: (20, 110), 11: (40, 80), 1: (0, 40),
                                                              128: (64, 127)})],
    "woodwinds": [("Clarinet", [71, 68, 69, 70], {2: (20, 110), 4: (0, 110), 11: (40, 80), 1: (0, 40)}),
                  ("BlowHole", [71, 70], {2: (0, 110), 4: (0, 127)}),
                  ("Saxofony", [64, 65, 66, 67, 68], {2: (40, 110), 4: (0, 127), 26: (30, 64), 1: (0, 40)}),
                  ("Flute", [72, 73, 75, 77, 79], {2: (40, 110), 4: (0, 127), 11: (40, 80), 1: (0, 40)}),
                  ("Recorder", [74, 72, 79], {2: (0, 90), 4: (0, 127), 11: (40, 80), 1: (0, 30)})],
    "keys": [("Rhodey", [4, 5, 2], {2: (30, 90), 4: (30, 90), 11: (30, 70), 1: (0, 30)}),
             ("Wurley", [4, 5, 7], {2: (30, 90), 4: (30, 90), 11: (30, 70), 1: (0, 30)}),
             ("BeeThree", [16, 17, 18], {2: (20, 100), 4: (20, 100), 11: (40, 90), 1: (0, 40)}),
             ("TubeBell", [14, 8, 9], {2: (30, 90), 4: (30, 90)}),
             ("ModalBar", [12, 11, 13], {2: (30, 110), 4: (20, 100), 16: (0, 1)})],
    "guitar": [("StifKarp", [24, 25, 26, 27], {4: (20, 127), 11: (64, 127), 1: (0, 127)}),
               ("Mandolin", [24, 25], {2: (0, 127), 4: (20, 127), 11: (70, 127), 1: (0, 127), 128: (0, 127)}),
               ("Plucked", [24, 25, 27, 28], {})],
    "synth": [("Moog", [80, 81, 84, 87, 88, 89, 90], {2: (0, 127), 4: (0, 127), 11: (30, 80), 1: (0, 30)}),
              ("HevyMetl", [81, 84, 85, 86, 87], {2: (30, 110), 4: (30, 100), 11: (30, 80), 1: (0, 40)}),
              ("PercFlut", [80, 82, 85, 91], {2: (20, 90), 4: (20, 90), 11: (30, 80), 1: (0, 30)})],
}
FAMILIES = tuple(INSTRUMENTS)
SECTIONS = (44, 48, 49)  # string ensembles: several players per note
MONO = ("Bowed", "Clarinet", "BlowHole", "Saxofony", "Flute", "Recorder")  # one note per player


def score(rng, job, notes, controls):
    """The SKINI lines of one stem: each note (a section's players apart), each followed by the stem's controls,
    since a note's start tunes some instruments' controls back to the note."""
    setting = [(cc, round(rng.uniform(lo, hi))) for cc, (lo, hi) in controls.items()]
    players = int(rng.integers(3, 7)) if job["program"] in SECTIONS else 1
    events = []
    for pitch, start, dur, vel in notes:
        for k in range(players):
            cents = 0.0 if players == 1 else rng.uniform(-12, 12)
            late = 0.0 if k == 0 else rng.uniform(0.0, 0.035)
            p = round(pitch + cents / 100.0, 3)
            v = int(np.clip(vel + rng.integers(-8, 9), 20, 127))
            events.append((start + late, 1, "NoteOn", p, v))
            events += [(start + late, 2, "ControlChange", cc, value) for cc, value in setting]
            events.append((start + late + dur, 0, "NoteOff", p, 64))
    events.sort(key=lambda e: e[:2])  # at one time: a note's end, then the next one's start, then its controls
    lines, now = [], 0.0
    for t, _, kind, a, b in events:
        lines.append("%s %.5f 1 %s %s" % (kind, t - now, a, b))
        now = t
    # A control no instrument has, a second after the part: stk-demo renders until its last event.
    lines.append("ControlChange %.5f 1 99 0" % max(0.0, job["seconds"] + 1.0 - now))
    return "\n".join(lines) + "\n", players


def play(instrument, ski, voices, tmp):
    """Renders one score with stk-demo into mono float samples at SR."""
    path = os.path.join(tmp, "score.ski")
    with open(path, "w") as f:
        f.write(ski)
    out = os.path.join(tmp, "out.wav")
    subprocess.run([STK, instrument, "-s", str(SR), "-n", str(voices), "-ow", out, "-if", path],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=300)
    with warnings.catch_warnings():  # stk-demo's header counts a few bytes more than it writes
        warnings.simplefilter("ignore")
        rate, x = wavfile.read(out)
    assert rate == SR, rate
    x = x.astype(np.float32) / 32768.0
    return x if x.ndim == 1 else x.mean(axis=1)


def plans(per_family, families=FAMILIES):
    """The stems of the chosen families; each family draws its own plans, the same whichever others are chosen."""
    jobs = []
    for fam in families:
        rng = random.Random(render.source_seed(SOURCE + "/" + fam))
        for k in range(per_family):
            instrument, programs, _ = rng.choice(INSTRUMENTS[fam])
            s = dict(family=fam, seed=rng.randrange(1 << 30), instrument=instrument, program=rng.choice(programs),
                     item=k)
            jobs.append(modelled.complete_plan(rng, s))
    return jobs


def make(job):
    notes, style, nrng = modelled.part_notes(job)
    if not notes:
        return None, style
    controls = next(c for name, _, c in INSTRUMENTS[job["family"]] if name == job["instrument"])
    ski, players = score(nrng, job, notes, controls)
    tmp = tempfile.mkdtemp(prefix="stk-")
    try:
        x = play(job["instrument"], ski, 16 if players > 1 or job["instrument"] not in MONO else 8, tmp)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    x = x[:int((job["seconds"] + 1.0) * SR)]
    if np.abs(x).max() < 0.005:  # the instrument did not speak: what is left is its noise
        return None, style
    return render.finish(job, x, SR), style


def main():
    if shutil.which(STK) is None:
        sys.exit("stk.py: %s not found (Debian package stk)" % STK)
    render.family_source(SOURCE, FAMILIES, plans, make, lambda job: {
        "instrument": job["instrument"], "item": "%s %d %d" % (job["instrument"], job["program"], job["item"])})


if __name__ == "__main__":
    main()
