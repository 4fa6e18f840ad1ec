#!/usr/bin/python3
"""Renders the labelled training and held-out audio for the sound model.

Sources: the General MIDI soundfont through fluidsynth (every family but sfx comes mostly from here), espeak-ng
speech and sung-like syllables (vocal), and noises generated here (sfx). Each clip is 1 s to 10 s long, rendered at
32 kHz mono, stripped of silence the way the helper strips it, peak-normalised to 0.9 and stored as int16.

The held-out split uses other keys, tempi, seeds and mixer settings than the training split, and some whole GM
programs appear only there. Output: <out>/<split>.npz with the concatenated samples, offsets, labels and a JSON
description of every clip.

Usage: render.py --out DIR [--train N] [--test N] [--jobs 4]
"""

import argparse
import json
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave
from multiprocessing import Pool

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402

SF2 = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
SR = common.SAMPLE_RATE

# GM programs (0-based) per family; the second list is rendered only for the held-out split.
PROGRAMS = {
    "keys": ([0, 1, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 16, 18, 19, 20, 21], [2, 3, 11, 15, 17, 23]),
    "guitar": ([24, 25, 27, 28, 29, 31], [26, 30]),
    "bass": ([32, 33, 34, 36, 37, 39], [35, 38]),
    "strings": ([40, 42, 43, 44, 45, 46, 48, 50, 110], [41, 49, 51]),
    "brass": ([56, 58, 59, 60, 61, 63], [57, 62]),
    "woodwinds": ([64, 65, 67, 68, 69, 70, 72, 73, 74, 76, 77, 78, 79], [66, 71, 75]),
    "synth": ([80, 82, 83, 84, 86, 87, 88, 89, 91, 92, 93, 95], [81, 85, 90, 94]),
    "vocal": ([52, 53, 54], [52, 53, 54]),
    "sfx": ([120, 121, 122, 123, 125, 126, 127], [124]),
    "drums": ([115, 116, 117, 118], [113]),
}
DRUM_KITS = ([0, 8, 24, 25, 32, 40], [16, 48])

# Pitch ranges (MIDI notes) by program; a family default otherwise.
RANGES = {
    "bass": (28, 55), "guitar": (40, 76), "keys": (36, 91), "synth": (43, 91), "vocal": (45, 76),
    "sfx": (36, 84), "drums": (40, 72), "strings": (36, 88), "brass": (45, 79), "woodwinds": (55, 88),
}
PROGRAM_RANGES = {
    40: (55, 96), 41: (48, 84), 42: (36, 72), 43: (28, 55), 45: (36, 84), 46: (36, 91),
    56: (55, 82), 57: (40, 72), 58: (28, 55), 59: (55, 82), 60: (41, 77),
    64: (56, 87), 65: (49, 80), 66: (44, 75), 67: (36, 69), 68: (58, 91), 69: (52, 81), 70: (34, 67),
    71: (50, 89), 72: (74, 102), 73: (60, 96), 74: (60, 96), 75: (60, 91), 78: (60, 96), 79: (60, 91),
    8: (60, 96), 9: (72, 103), 10: (60, 96), 11: (53, 89), 12: (45, 84), 13: (65, 96), 14: (60, 77),
}

SPLIT_SETTINGS = {
    # key roots (pitch classes), tempi, reverb rooms, chorus depths
    "train": dict(roots=[0, 2, 4, 5, 7, 9], tempi=[72, 84, 96, 108, 120, 132, 144, 160],
                  rooms=[0.2, 0.45, 0.6, 0.8], chorus=[2.0, 6.0]),
    "test": dict(roots=[1, 3, 6, 8, 10, 11], tempi=[66, 90, 114, 126, 150, 172],
                 rooms=[0.3, 0.7, 0.95], chorus=[4.0, 9.0]),
}

SCALES = {
    "major": [0, 2, 4, 5, 7, 9, 11], "minor": [0, 2, 3, 5, 7, 8, 10], "dorian": [0, 2, 3, 5, 7, 9, 10],
    "pentatonic": [0, 2, 4, 7, 9], "blues": [0, 3, 5, 6, 7, 10],
}


# ---------------------------------------------------------------------------------------------------------------
# Standard MIDI file writer (format 0, one track).

def _varlen(v):
    out = [v & 0x7F]
    v >>= 7
    while v:
        out.append((v & 0x7F) | 0x80)
        v >>= 7
    return bytes(reversed(out))


def write_midi(path, events, tempo_bpm, ppq=480):
    """events: (tick, bytes) pairs; writes a format-0 file with the tempo and an end-of-track after the last."""
    events = [(max(0, t), m) for t, m in events]
    events.sort(key=lambda e: (e[0], e[1][0] & 0xF0 != 0x80))  # note-offs before note-ons at a tick
    data = bytearray()
    us = int(60_000_000 / tempo_bpm)
    data += _varlen(0) + b"\xFF\x51\x03" + us.to_bytes(3, "big")
    last = 0
    for tick, msg in events:
        data += _varlen(tick - last) + msg
        last = tick
    data += _varlen(0) + b"\xFF\x2F\x00"
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, ppq))
        f.write(b"MTrk" + struct.pack(">I", len(data)) + bytes(data))


FILE_TEMPO = 120  # every file runs at 120 bpm; each clip maps its own tempo onto it
PPQ = 480


class Score:
    """Collects MIDI events of one clip on one channel, at the clip's tempo, starting offset seconds into the file."""

    def __init__(self, channel, tempo, offset=0.0):
        self.ch, self.tempo, self.offset = channel, tempo, offset
        self.events = []

    def ticks(self, beats):
        seconds = self.offset + beats * 60.0 / self.tempo
        return int(round(seconds * FILE_TEMPO / 60.0 * PPQ))

    def program(self, prog, beat=0.0):
        self.events.append((self.ticks(beat), bytes([0xC0 | self.ch, prog])))

    def cc(self, num, val, beat=0.0):
        self.events.append((self.ticks(beat), bytes([0xB0 | self.ch, num, max(0, min(127, int(val)))])))

    def bend(self, val, beat):
        v = max(0, min(16383, int(val)))
        self.events.append((self.ticks(beat), bytes([0xE0 | self.ch, v & 0x7F, v >> 7])))

    def note(self, pitch, start, dur, vel):
        pitch = max(0, min(127, int(pitch)))
        vel = max(1, min(127, int(vel)))
        self.events.append((self.ticks(start), bytes([0x90 | self.ch, pitch, vel])))
        self.events.append((self.ticks(start + max(dur, 0.02)), bytes([0x80 | self.ch, pitch, 0])))


# ---------------------------------------------------------------------------------------------------------------
# Phrases.

def scale_notes(rng, root, lo, hi):
    scale = SCALES[rng.choice(list(SCALES))]
    return [n for n in range(lo, hi + 1) if (n - root) % 12 in scale]


def phrase(rng, sc, style, lo, hi, root, beats, vel_base):
    notes = scale_notes(rng, root, lo, hi)
    if not notes:
        notes = list(range(lo, hi + 1))
    mid = len(notes) // 2
    t = 0.0
    if style == "sustained":
        n = rng.choice([1, 1, 2, 3])
        seg = beats / n
        for i in range(n):
            chord = [rng.choice(notes)] if rng.random() < 0.6 else rng.sample(notes, min(3, len(notes)))
            for p in chord:
                sc.note(p, i * seg, seg * rng.uniform(0.85, 1.0), vel_base + rng.randint(-10, 10))
        steps = 16
        for i in range(steps):  # swell or fade with expression
            shape = i / (steps - 1)
            val = 40 + 87 * (shape if rng.random() < 0.5 else 1 - shape)
            sc.cc(11, val, beats * i / steps)
        return
    if style == "chords":
        length = rng.choice([0.5, 1.0, 2.0])
        arp = rng.random() < 0.4
        while t < beats:
            base = rng.randrange(max(1, len(notes) - 5))
            chord = [notes[min(base + k, len(notes) - 1)] for k in (0, 2, 4)]
            if rng.random() < 0.3:
                chord.append(notes[min(base + 6, len(notes) - 1)])
            if arp:
                step = length / len(chord)
                for i, p in enumerate(chord):
                    sc.note(p, t + i * step, length - i * step, vel_base + rng.randint(-15, 10))
            else:
                for p in chord:
                    sc.note(p, t, length * rng.uniform(0.6, 0.98), vel_base + rng.randint(-10, 10))
            t += length
        return
    if style == "riff":
        pat_len = rng.choice([4, 6, 8])
        durs = [rng.choice([0.25, 0.5, 0.5, 0.75, 1.0]) for _ in range(pat_len)]
        idx = [max(0, min(len(notes) - 1, mid + rng.randint(-4, 4))) for _ in range(pat_len)]
        rests = [rng.random() < 0.15 for _ in range(pat_len)]
        i = 0
        while t < beats:
            k = i % pat_len
            if not rests[k]:
                sc.note(notes[idx[k]], t, durs[k] * 0.9, vel_base + rng.randint(-12, 12))
            t += durs[k]
            i += 1
        return
    if style == "staccato":
        step = rng.choice([0.25, 0.5])
        pos = mid
        while t < beats:
            pos = max(0, min(len(notes) - 1, pos + rng.randint(-3, 3)))
            if rng.random() > 0.1:
                sc.note(notes[pos], t, step * rng.uniform(0.2, 0.45), vel_base + rng.randint(-20, 15))
            t += step
        return
    # melody: a random walk with varied lengths
    pos = mid
    while t < beats:
        d = rng.choice([0.25, 0.5, 0.5, 1.0, 1.0, 1.5, 2.0])
        pos = max(0, min(len(notes) - 1, pos + rng.choice([-2, -1, -1, 0, 1, 1, 2, 3, -3])))
        sc.note(notes[pos], t, d * rng.uniform(0.7, 1.0), vel_base + rng.randint(-15, 15))
        t += d


GM_DRUMS = dict(kick=[35, 36], snare=[38, 40, 37, 39], hat=[42, 44, 46], tom=[41, 43, 45, 47, 48, 50],
                cym=[49, 51, 52, 53, 55, 57, 59], perc=[54, 56, 58, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70,
                                                        75, 76, 77])


def drum_pattern(rng, sc, beats, vel_base):
    kind = rng.choice(["groove", "groove", "fill", "hits", "perc", "oneshot"])
    if kind == "oneshot":
        group = rng.choice(list(GM_DRUMS))
        sc.note(rng.choice(GM_DRUMS[group]), 0.0, 0.5, vel_base + rng.randint(-10, 20))
        return
    if kind == "groove":
        step = rng.choice([0.25, 0.5])
        kick = [rng.random() < 0.3 for _ in range(int(4 / step))]
        kick[0] = True
        snare_at = {int(1 / step), int(3 / step)}
        kn, sn, hn = rng.choice(GM_DRUMS["kick"]), rng.choice(GM_DRUMS["snare"][:2]), rng.choice(GM_DRUMS["hat"])
        t, i = 0.0, 0
        while t < beats:
            k = i % len(kick)
            if kick[k]:
                sc.note(kn, t, step, vel_base + rng.randint(-5, 15))
            if k in snare_at:
                sc.note(sn, t, step, vel_base + rng.randint(-5, 15))
            if rng.random() < 0.85:
                sc.note(hn, t, step, vel_base - 20 + rng.randint(-15, 15))
            if t == 0 and rng.random() < 0.4:
                sc.note(rng.choice(GM_DRUMS["cym"]), t, 1.0, vel_base)
            t += step
            i += 1
        return
    pool = {"fill": GM_DRUMS["tom"] + GM_DRUMS["snare"], "hits": GM_DRUMS["kick"] + GM_DRUMS["snare"] + GM_DRUMS["cym"],
            "perc": GM_DRUMS["perc"]}[kind]
    t = 0.0
    while t < beats:
        step = rng.choice([0.25, 0.25, 0.5, 1.0])
        sc.note(rng.choice(pool), t, step, vel_base + rng.randint(-25, 15))
        t += step


# ---------------------------------------------------------------------------------------------------------------
# Rendering.

def read_wav(path):
    with wave.open(path, "rb") as w:
        ch, width, rate, n = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
        raw = w.readframes(n)
    assert width == 2, width
    x = np.frombuffer(raw, np.int16).astype(np.float32) / 32768.0
    x = x.reshape(-1, ch).mean(axis=1)
    if rate != SR:
        x = resample(x, rate, SR)
    return x


def resample(x, src, dst):
    """Band-limited resampling through the FFT (good enough for training material)."""
    if len(x) == 0 or src == dst:
        return x
    n_out = int(round(len(x) * dst / src))
    spectrum = np.fft.rfft(x)
    keep = min(len(spectrum), n_out // 2 + 1)
    out = np.zeros(n_out // 2 + 1, np.complex128)
    out[:keep] = spectrum[:keep]
    return (np.fft.irfft(out, n_out) * (n_out / len(x))).astype(np.float32)


def clip_events(rng, job, offset):
    """The MIDI events of one GM clip whose music starts offset seconds into the file."""
    tempo = job["tempo"]
    beats = job["seconds"] * tempo / 60.0
    is_kit = job["source"] == "kit"
    sc = Score(9 if is_kit else 0, tempo, offset)
    # Reset the channel: controllers, pitch bend, then this clip's program and sends.
    sc.cc(121, 0, -0.02 * tempo / 60.0)
    sc.bend(8192, -0.02 * tempo / 60.0)
    sc.program(job["program"], -0.01 * tempo / 60.0)
    sc.cc(7, 100, -0.01 * tempo / 60.0)
    sc.cc(11, 127, -0.01 * tempo / 60.0)
    sc.cc(91, job["rev_send"] if job["reverb"] else 0, -0.01 * tempo / 60.0)
    sc.cc(93, job["chorus_send"] if job["chorus"] else 0, -0.01 * tempo / 60.0)
    vel = job["velocity"]
    if is_kit:
        drum_pattern(rng, sc, beats, vel)
    elif job["family"] == "drums":  # pitched percussion programs play short patterns
        phrase(rng, sc, rng.choice(["riff", "staccato"]), 40, 72, job["root"], beats, vel)
    else:
        lo, hi = PROGRAM_RANGES.get(job["program"], RANGES[job["family"]])
        if job["family"] == "sfx" and rng.random() < 0.5:
            lo, hi = 50, 70
        phrase(rng, sc, job["style"], lo, hi, job["root"], beats, vel)
        if job["family"] in ("strings", "synth", "vocal", "woodwinds", "brass") and rng.random() < 0.2:
            for i in range(12):  # vibrato-like bends
                sc.bend(8192 + 300 * (1 if i % 2 else -1), beats * i / 12)
    # Silence everything well after the part of the render that is kept, before the next clip starts.
    sc.cc(123, 0, beats + 1.2 * tempo / 60.0)
    sc.cc(120, 0, beats + 1.3 * tempo / 60.0)
    return sc.events


def render_gm_batch(jobs, tmp):
    """Renders several GM clips in one fluidsynth run (loading the soundfont dominates the cost), then cuts them."""
    gap = 3.5
    events, starts, t = [], [], 0.5
    for job in jobs:
        rng = random.Random(job["seed"])
        starts.append(t)
        events += clip_events(rng, job, t)
        t += job["seconds"] + gap
    mid = os.path.join(tmp, "a.mid")
    wav = os.path.join(tmp, "a.wav")
    events.append((int(round(t * FILE_TEMPO / 60.0 * PPQ)), bytes([0xB0, 110, 0])))  # keeps the render running
    write_midi(mid, events, FILE_TEMPO, PPQ)
    g = jobs[0]  # mixer settings are shared by the clips of one run
    cmd = ["fluidsynth", "-ni", "-q", "-F", wav, "-T", "wav", "-O", "s16", "-r", str(SR), "-g", str(g["gain"]),
           "-R", "1", "-C", "1",
           "-o", "synth.reverb.room-size=%.2f" % g["room"], "-o", "synth.reverb.level=%.2f" % g["rev_level"],
           "-o", "synth.chorus.depth=%.1f" % g["chorus_depth"], "-o", "synth.polyphony=256",
           SF2, mid]
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    audio = read_wav(wav)
    out = []
    for job, start in zip(jobs, starts):
        rng = random.Random(job["seed"] + 17)
        a = int(start * SR)
        b = int((start + job["seconds"] + rng.uniform(0.1, 0.8)) * SR)
        out.append(audio[a:b].copy())
    return out


SYLLABLES = ["ka", "lo", "mi", "sen", "ta", "ru", "be", "no", "da", "vi", "po", "shi", "gar", "el", "un", "tor",
             "fa", "zu", "ri", "mon", "ek", "sa", "lin", "ho", "pe", "dra", "cu", "wel", "yo", "bas"]
WORDS = ("the morning light falls across the quiet river and every window in the town is open while the "
         "music plays somewhere far away we should meet again before the summer ends please call me when you "
         "arrive the train was late because of the snow there is nothing left to say about it now").split()
SUNG = ["la", "laa", "ah", "aah", "oh", "ooh", "mmm", "na", "noo", "hey", "yeah", "love", "baby", "ooo", "eee",
        "ay", "do", "ray", "me", "so"]


def espeak(tmp, text, voice, speed, pitch, amp=120):
    wav = os.path.join(tmp, "s.wav")
    subprocess.run(["espeak-ng", "-v", voice, "-s", str(speed), "-p", str(pitch), "-a", str(amp), "-w", wav, text],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return read_wav(wav)


def render_speech(rng, job, tmp):
    target = job["seconds"]
    parts = []
    total = 0.0
    while total < target:
        if rng.random() < 0.5:
            words = " ".join(rng.choice(WORDS) for _ in range(rng.randint(3, 9)))
        else:
            words = " ".join("".join(rng.choice(SYLLABLES) for _ in range(rng.randint(1, 3)))
                             for _ in range(rng.randint(3, 7)))
        x = espeak(tmp, words, job["voice"], rng.randint(110, 220), rng.randint(20, 80))
        parts.append(x)
        parts.append(np.zeros(int(rng.uniform(0.05, 0.3) * SR), np.float32))
        total += len(x) / SR
    return np.concatenate(parts)[:int(target * SR)]


def render_sung(rng, job, tmp):
    """Sung-like vocal: slow pitched syllables retuned to a melody and overlapped."""
    target = job["seconds"]
    notes = scale_notes(rng, job["root"], 45, 74)
    pos = len(notes) // 2
    out = np.zeros(int((target + 2) * SR), np.float32)
    t = 0.0
    while t < target:
        syl = rng.choice(SUNG)
        x = espeak(tmp, syl, job["voice"], rng.randint(80, 130), rng.randint(30, 70))
        x = strip_edges(x)
        if len(x) < 200:
            continue
        pos = max(0, min(len(notes) - 1, pos + rng.choice([-2, -1, 0, 1, 2])))
        # espeak's voice sits near 120-200 Hz; shift toward the note by resampling (pitch and length together).
        f_target = 440.0 * 2 ** ((notes[pos] - 69) / 12)
        ratio = f_target / rng.uniform(120, 200)
        ratio = max(0.6, min(2.2, ratio))
        y = resample(x, SR, int(SR / ratio)) if abs(ratio - 1) > 0.02 else x
        # stretch a held vowel by looping a middle grain with crossfades
        hold = rng.uniform(0.3, 1.2)
        y = hold_vowel(y, hold)
        y = y * np.hanning(len(y)).astype(np.float32) ** 0.2
        start = int(t * SR)
        end = min(len(out), start + len(y))
        out[start:end] += y[:end - start]
        t += len(y) / SR * rng.uniform(0.75, 1.0)
    return out[:int(target * SR)]


def strip_edges(x, thr=0.01):
    idx = np.nonzero(np.abs(x) > thr * max(np.abs(x).max(), 1e-9))[0]
    return x[idx[0]:idx[-1] + 1] if len(idx) else x[:0]


def hold_vowel(y, seconds):
    n = len(y)
    if n < 4000:
        return y
    grain = y[n // 3:n // 3 + 2000] * np.hanning(2000).astype(np.float32)
    reps = int(seconds * SR / 1000)
    body = np.zeros(reps * 1000 + 2000, np.float32)
    for r in range(reps):
        body[r * 1000:r * 1000 + 2000] += grain
    return np.concatenate([y[:n // 3], body, y[n // 3 + 2000:]])


def band_noise(rng, n, lo, hi, colour):
    spectrum = np.fft.rfft(rng.standard_normal(n))
    f = np.fft.rfftfreq(n, 1 / SR)
    tilt = np.where(f > 0, f, 1.0) ** (-{"white": 0.0, "pink": 0.5, "brown": 1.0}[colour])
    spectrum *= tilt * ((f >= lo) & (f <= hi))
    x = np.fft.irfft(spectrum, n)
    return (x / (np.abs(x).max() + 1e-9)).astype(np.float32)


def render_noise(rng, job, tmp):
    """Generated sound effects: filtered noise, clicks, sweeps, risers and falls, whooshes, crackle."""
    nprng = np.random.default_rng(job["seed"])
    n = int(job["seconds"] * SR)
    t = np.arange(n) / SR
    kind = job["noise"]
    if kind == "filtered":
        lo = rng.uniform(20, 4000)
        x = band_noise(nprng, n, lo, min(16000, lo * rng.uniform(1.5, 20)), rng.choice(["white", "pink", "brown"]))
        env = rng.choice(["flat", "burst", "swell", "gate"])
        if env == "burst":
            x *= np.exp(-t * rng.uniform(1, 12))
        elif env == "swell":
            x *= np.sin(np.pi * t / t[-1]) ** 2
        elif env == "gate":
            x *= (np.sin(2 * np.pi * rng.uniform(1, 8) * t) > 0)
        return x
    if kind == "clicks":
        x = np.zeros(n, np.float32)
        rate = rng.uniform(1, 40)
        pos = 0.0
        while pos < job["seconds"]:
            i = int(pos * SR)
            length = rng.randint(8, 400)
            burst = nprng.standard_normal(length) * np.exp(-np.arange(length) / (length / 4))
            x[i:i + length] += burst[:len(x[i:i + length])]
            pos += rng.expovariate(rate) if rng.random() < 0.5 else 1 / rate
        return x
    if kind == "crackle":
        x = np.zeros(n, np.float32)
        idx = nprng.integers(0, n, size=int(rng.uniform(50, 3000) * job["seconds"]))
        x[idx] = nprng.uniform(-1, 1, size=len(idx))
        return x + 0.05 * band_noise(nprng, n, 100, 8000, "pink")
    if kind == "sweep":
        f0, f1 = rng.uniform(40, 2000), rng.uniform(200, 15000)
        if rng.random() < 0.5:
            f0, f1 = f1, f0
        f = f0 * (f1 / f0) ** (t / t[-1]) if rng.random() < 0.6 else f0 + (f1 - f0) * t / t[-1]
        ph = 2 * np.pi * np.cumsum(f) / SR
        x = np.sin(ph) if rng.random() < 0.6 else np.sign(np.sin(ph)) * 0.6
        if rng.random() < 0.5:  # repeated sweeps (laser, siren)
            period = rng.uniform(0.1, 1.0)
            ph = 2 * np.pi * np.cumsum(f0 + (f1 - f0) * ((t % period) / period)) / SR
            x = np.sin(ph)
        return (x * np.minimum(1, np.minimum(t, t[-1] - t) * 20)).astype(np.float32)
    if kind == "riser":
        x = np.zeros(n, np.float32)
        steps = 64
        seg = n // steps + 1
        rising = rng.random() < 0.7
        noise = nprng.standard_normal(n)
        for s in range(steps):
            frac = s / (steps - 1) if rising else 1 - s / (steps - 1)
            centre = 200 * (60 ** frac)
            a, b = s * seg, min(n, (s + 1) * seg + 1024)
            if a >= n:
                break
            band = np.fft.rfft(noise[a:b])
            f = np.fft.rfftfreq(b - a, 1 / SR)
            band *= np.exp(-((np.log(f + 1) - np.log(centre)) ** 2) / 0.5)
            x[a:b] += (np.fft.irfft(band, b - a) * np.hanning(b - a) * (0.1 + frac)).astype(np.float32)
        if rng.random() < 0.5:
            x += 0.3 * np.sin(2 * np.pi * np.cumsum(100 * (30 ** (t / t[-1])) if rising else
                                                    3000 * (0.03 ** (t / t[-1]))) / SR).astype(np.float32) * \
                np.abs(x).max()
        return x
    # whoosh: noise through a moving band with a hump-shaped envelope, or a short impact-like whoosh
    x = band_noise(nprng, n, 300, 12000, "pink")
    x = x * np.exp(-((t - t[-1] * rng.uniform(0.3, 0.7)) ** 2) / (2 * (t[-1] / rng.uniform(4, 10)) ** 2))
    return x.astype(np.float32)


def render_other(job, tmp):
    rng = random.Random(job["seed"])
    src = job["source"]
    if src == "speech":
        return render_speech(rng, job, tmp)
    if src == "sung":
        return render_sung(rng, job, tmp)
    return render_noise(rng, job, tmp)


def finish(job, x):
    """Reverb where asked, a short fade, silence stripping as the helper does it, peak 0.9, int16."""
    x = np.asarray(x, np.float32)
    if job.get("fx_reverb") and len(x) > 0:
        x = simple_reverb(np.random.default_rng(job["seed"] + 1), x, job["fx_reverb"])
    fade = min(len(x), int(0.03 * SR))
    if fade > 0:
        x[-fade:] *= np.linspace(1, 0, fade, dtype=np.float32)
    peak = np.abs(x).max() if len(x) else 0.0
    if peak < 1e-4:
        return None
    x = x / peak
    x = common.strip_silence(x)
    if len(x) < 1600:
        return None
    x = x[:int(10.5 * SR)]
    x = 0.9 * x / np.abs(x).max()
    return (x * 32767).astype(np.int16)


def render_work(item):
    """One unit of work: a list of GM clips rendered together, or one espeak or generated clip."""
    jobs = item
    with tempfile.TemporaryDirectory(dir=jobs[0]["tmp"]) as tmp:
        if jobs[0]["source"] in ("gm", "kit"):
            raw = render_gm_batch(jobs, tmp)
        else:
            raw = [render_other(jobs[0], tmp)]
    return [(job, finish(job, x)) for job, x in zip(jobs, raw)]


def simple_reverb(nprng, x, amount):
    """A decaying-noise impulse response, for sources that have no reverb of their own."""
    length = int(SR * amount)
    ir = nprng.standard_normal(length) * np.exp(-np.arange(length) / (length / 6))
    ir[0] = 8.0
    ir /= np.abs(ir).sum() / 4
    n = len(x) + length
    size = 1 << int(np.ceil(np.log2(n)))
    y = np.fft.irfft(np.fft.rfft(x, size) * np.fft.rfft(ir, size), size)[:n]
    return y.astype(np.float32)


# ---------------------------------------------------------------------------------------------------------------
# Clip plans.

def plan(split, per_family, seed, tmp):
    rng = random.Random(seed)
    st = SPLIT_SETTINGS[split]
    jobs = []
    for fam in common.LABELS:
        train_progs, test_progs = PROGRAMS[fam]
        for i in range(per_family):
            s = dict(split=split, family=fam, label=common.LABELS.index(fam), seed=rng.randrange(1 << 30), tmp=tmp)
            # lengths: about a third short (placed by the helper), the rest 3-10 s
            s["seconds"] = round(rng.uniform(0.8, 3.0) if rng.random() < 0.35 else rng.uniform(3.0, 10.0), 2)
            s["tempo"] = rng.choice(st["tempi"])
            s["root"] = rng.choice(st["roots"])
            s["style"] = rng.choice(["melody", "chords", "riff", "sustained", "staccato"])
            s["velocity"] = rng.randint(45, 120)
            s["reverb"] = rng.random() < 0.6  # reverb and chorus sends; the rooms are shared per fluidsynth run
            s["chorus"] = rng.random() < 0.4
            s["rev_send"] = rng.randint(0, 100)
            s["chorus_send"] = rng.randint(0, 80)
            s["fx_reverb"] = 0.0
            # In the held-out split, half the clips come from programs never rendered for training.
            progs = test_progs if (split == "test" and rng.random() < 0.5) else train_progs
            s["heldout_program"] = progs is test_progs and split == "test" and fam != "vocal"
            s["source"] = "gm"
            if fam == "drums":
                kits = DRUM_KITS[1] if s["heldout_program"] or (split == "test" and rng.random() < 0.5) \
                    else DRUM_KITS[0]
                if rng.random() < 0.8:
                    s["source"], s["program"] = "kit", rng.choice(kits)
                else:
                    s["program"] = rng.choice(progs)
            elif fam == "vocal":
                r = rng.random()
                voices_train = ["en", "en-us", "de", "es", "it", "fr"]
                variants_train = ["m1", "m2", "m3", "f1", "f2", "f3", "f4", "klatt", "m7"]
                voices_test = ["en-gb-scotland", "pt", "nl", "pl"]
                variants_test = ["m4", "f5", "klatt3", "m6"]
                if split == "train":
                    voice = rng.choice(voices_train) + "+" + rng.choice(variants_train)
                else:
                    voice = rng.choice(voices_test) + "+" + rng.choice(variants_test)
                if r < 0.35:
                    s["source"], s["voice"] = "speech", voice
                    s["fx_reverb"] = rng.choice([0.0, 0.0, 0.4, 1.2]) if split == "train" else rng.choice([0.0, 0.8])
                elif r < 0.65:
                    s["source"], s["voice"] = "sung", voice
                    s["fx_reverb"] = rng.choice([0.0, 0.6, 1.5]) if split == "train" else rng.choice([0.0, 1.0])
                else:
                    s["program"] = rng.choice(progs)
                    s["style"] = rng.choice(["melody", "chords", "sustained"])
            elif fam == "sfx":
                if rng.random() < 0.55:
                    s["source"] = "noise"
                    s["noise"] = rng.choice(["filtered", "clicks", "crackle", "sweep", "riser", "whoosh"])
                    s["fx_reverb"] = rng.choice([0.0, 0.0, 0.5, 1.5]) if split == "train" else rng.choice([0.0, 1.0])
                else:
                    s["program"] = rng.choice(progs)
                    s["style"] = rng.choice(["sustained", "staccato", "melody"])
            else:
                s["program"] = rng.choice(progs)
            jobs.append(s)
    return jobs


def work_items(jobs, split, seed, batch=16):
    """GM clips in shuffled runs of `batch` sharing one mixer setting; every other clip on its own."""
    rng = random.Random(seed + 1)
    st = SPLIT_SETTINGS[split]
    gm = [s for s in jobs if s["source"] in ("gm", "kit")]
    rng.shuffle(gm)
    items = []
    for i in range(0, len(gm), batch):
        run = gm[i:i + batch]
        shared = dict(room=rng.choice(st["rooms"]), rev_level=round(rng.uniform(0.3, 0.9), 2),
                      chorus_depth=rng.choice(st["chorus"]), gain=round(rng.uniform(0.3, 0.7), 2))
        for s in run:
            s.update(shared)
        items.append(run)
    items += [[s] for s in jobs if s["source"] not in ("gm", "kit")]
    return items


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--train", type=int, default=340, help="training clips per family")
    ap.add_argument("--test", type=int, default=80, help="held-out clips per family")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--only", default="", help="render only this split")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    tmp = os.path.join(args.out, "tmp")
    os.makedirs(tmp, exist_ok=True)
    for split, count, seed in (("train", args.train, 1234), ("test", args.test, 98765)):
        if args.only and split != args.only:
            continue
        jobs = plan(split, count, seed, tmp)
        for i, s in enumerate(jobs):
            s["index"] = i
        items = work_items(jobs, split, seed)
        done = {}
        with Pool(args.jobs) as pool:
            for results in pool.imap_unordered(render_work, items):
                for job, x in results:
                    done[job["index"]] = (job, x)
                if len(done) // 200 != (len(done) - len(results)) // 200:
                    print(split, len(done), "/", len(jobs), flush=True)
        clips, meta = [], []
        for i in range(len(jobs)):
            job, x = done[i]
            if x is not None:
                clips.append(x)
                meta.append({k: v for k, v in job.items() if k != "tmp"})
        offsets = np.cumsum([0] + [len(c) for c in clips])
        np.savez(os.path.join(args.out, split + ".npz"), audio=np.concatenate(clips), offsets=offsets,
                 labels=np.array([m["label"] for m in meta]), meta=json.dumps(meta))
        print(split, "clips", len(clips), "of", len(jobs), "hours %.2f" % (offsets[-1] / SR / 3600), flush=True)


if __name__ == "__main__":
    main()
