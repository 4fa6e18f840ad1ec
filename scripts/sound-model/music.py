"""Musical material of the sound-model clips: a MIDI file writer and the phrases each family plays.

Every family plays what a session player of that family would: bass lines that follow a chord progression
(roots, fifths, octaves, walking lines, syncopated slap figures), keyboard comping with a left hand and right-hand
voicings, guitar strums with the strings spread in time, fingerpicking and palm-muted power chords, string pads,
legato lines, spiccato and tremolo, brass stabs, swells and fanfares, woodwind lines and runs, synth pads, plucks,
arpeggios and leads with bends, and drum grooves in several styles with fills and crashes. Ranges follow the
instrument; velocities, lengths and controllers vary the articulation.
"""

import struct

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



SCALES = {
    "major": [0, 2, 4, 5, 7, 9, 11], "minor": [0, 2, 3, 5, 7, 8, 10], "dorian": [0, 2, 3, 5, 7, 9, 10],
    "mixolydian": [0, 2, 4, 5, 7, 9, 10], "harmonic": [0, 2, 3, 5, 7, 8, 11],
}
# Chord progressions as scale degrees (0-based), one chord per bar or half bar.
PROGRESSIONS = [[0, 4, 5, 3], [0, 3, 4, 4], [1, 4, 0, 0], [0, 5, 3, 4], [5, 3, 0, 4], [0, 0, 3, 3],
                [0, 6, 5, 4], [0, 3, 0, 4], [3, 4, 2, 5], [0, 2, 3, 4]]

# Pitch ranges (MIDI notes) by family, and by program where the instrument differs from its family.
RANGES = {
    "bass": (28, 55), "guitar": (40, 79), "keys": (36, 91), "synth": (40, 91), "vocal": (45, 79),
    "sfx": (36, 84), "drums": (40, 72), "strings": (36, 91), "brass": (45, 79), "woodwinds": (55, 91),
}
PROGRAM_RANGES = {
    40: (55, 96), 41: (48, 84), 42: (36, 72), 43: (28, 55), 45: (36, 84), 46: (36, 91), 47: (40, 55),
    56: (55, 82), 57: (40, 72), 58: (28, 55), 59: (55, 82), 60: (41, 77),
    64: (56, 87), 65: (49, 80), 66: (44, 75), 67: (36, 69), 68: (58, 91), 69: (52, 81), 70: (34, 67),
    71: (50, 89), 72: (74, 102), 73: (60, 96), 74: (60, 96), 75: (60, 91), 78: (60, 96), 79: (60, 91),
    8: (60, 96), 9: (72, 103), 10: (60, 96), 11: (53, 89), 12: (45, 84), 13: (65, 96), 14: (60, 77),
    32: (28, 55), 33: (28, 60), 34: (28, 60), 35: (28, 60), 36: (28, 60), 37: (28, 60), 38: (24, 55), 39: (24, 55),
}
DISTORTED_GUITARS = (29, 30)
PIANOS = (0, 1, 2, 3, 4, 5, 6, 7)


class Harmony:
    """A key, a mode and a progression: which chord sounds at a beat, and the scale notes in a range."""

    def __init__(self, rng, root, beats_per_chord):
        self.root = root
        self.scale = SCALES[rng.choice(list(SCALES))]
        self.prog = rng.choice(PROGRESSIONS)
        self.bpc = beats_per_chord
        self.sevenths = rng.random() < 0.35

    def degree_at(self, beat):
        return self.prog[int(beat // self.bpc) % len(self.prog)]

    def chord_pcs(self, beat):
        d = self.degree_at(beat)
        steps = (0, 2, 4, 6) if self.sevenths else (0, 2, 4)
        return [(self.root + self.scale[(d + s) % 7] + 12 * ((d + s) // 7)) % 12 for s in steps]

    def chord_root(self, beat):
        return self.chord_pcs(beat)[0]

    def scale_notes(self, lo, hi):
        return [n for n in range(lo, hi + 1) if (n - self.root) % 12 in self.scale]


def nearest(pc, around):
    """The note of pitch class pc nearest to `around`."""
    base = around - ((around - pc) % 12)
    return base if around - base <= 6 else base + 12


def voicing(pcs, centre, lo, hi):
    """Close voicing of the pitch classes around centre, kept inside [lo, hi]."""
    notes = sorted(nearest(pc, centre) for pc in pcs)
    return [min(hi, max(lo, n)) for n in notes]


def clamp_note(n, lo, hi):
    while n < lo:
        n += 12
    while n > hi:
        n -= 12
    return n


def swell(sc, beats, rng, start=0.0, steps=12):
    shape = rng.choice(["up", "down", "hump", "flat"])
    for i in range(steps + 1):
        f = i / steps
        v = {"up": 50 + 77 * f, "down": 127 - 70 * f, "hump": 60 + 67 * (1 - abs(2 * f - 1)), "flat": 110}[shape]
        sc.cc(11, v, start + beats * f)


def vibrato_bends(sc, beats, depth=250):
    """A slow vibrato in pitch bends, eight swings per beat."""
    for i in range(int(beats * 8)):
        sc.bend(8192 + depth * (1 if i % 2 else -1), i / 8.0)
    sc.bend(8192, beats)


# ---------------------------------------------------------------------------------------------------------------
# Pitched families.

def bass_line(rng, sc, h, beats, vel, lo, hi):
    style = rng.choice(["roots", "root-fifth", "walking", "syncopated", "sustained", "octaves"])
    t = 0.0
    if style == "sustained":
        while t < beats:
            sc.note(clamp_note(h.chord_root(t) + 36, lo, hi), t, h.bpc * 0.95, vel + rng.randint(-8, 8))
            t += h.bpc
        return style
    if style == "walking":
        notes = h.scale_notes(lo, hi)
        while t < beats:
            r = clamp_note(h.chord_root(t) + 36, lo, hi)
            target = clamp_note(h.chord_root(t + 1) + 36, lo, hi) if (t + 1) % h.bpc == 0 else None
            if t % h.bpc == 0 or not notes:
                n = r
            elif target is not None:
                n = target + rng.choice([-1, 1, -2, 2])
            else:
                n = rng.choice([x for x in notes if abs(x - r) <= 7] or [r])
            sc.note(n, t, 0.9, vel + rng.randint(-10, 6))
            t += 1.0
        return style
    step = {"roots": 0.5, "root-fifth": rng.choice([0.5, 1.0]), "syncopated": 0.25, "octaves": 0.5}[style]
    i = 0
    pattern = [rng.random() < 0.6 for _ in range(16)]
    pattern[0] = True
    while t < beats:
        r = clamp_note(h.chord_root(t) + 36, lo, hi)
        if style == "roots":
            n, d = r, step * rng.uniform(0.5, 0.95)
        elif style == "root-fifth":
            n, d = (r, r + 7, r + 12, r + 7)[i % 4], step * 0.85
        elif style == "octaves":
            n, d = (r, r + 12)[i % 2], step * 0.6
        else:
            if not pattern[i % 16]:
                t += step
                i += 1
                continue
            n = r + rng.choice([0, 0, 0, 12, 7, 10])
            d = step * rng.uniform(0.3, 0.9)
        ghost = style == "syncopated" and rng.random() < 0.15
        sc.note(min(hi, n), t, d, (40 if ghost else vel) + rng.randint(-8, 8))
        t += step
        i += 1
    return style


def keys_part(rng, sc, h, beats, vel, lo, hi, program):
    style = rng.choice(["comping", "block", "arpeggio", "melody-chords", "ballad"])
    if program in PIANOS and rng.random() < 0.6:
        sc.cc(64, 127, 0.0)
        for b in range(0, int(beats) + 1, int(h.bpc)):
            sc.cc(64, 0, b - 0.05)
            sc.cc(64, 127, b + 0.02)
    if program in range(8, 16):  # mallets, bells: lines and broken chords rather than comping
        style = rng.choice(["arpeggio", "melody-chords", "staccato"])
    t = 0.0
    centre = max(lo + 6, min(hi - 6, rng.randint(60, 72)))
    if style == "staccato":
        notes = h.scale_notes(lo, hi)
        pos = len(notes) // 2
        while t < beats:
            pos = max(0, min(len(notes) - 1, pos + rng.randint(-3, 3)))
            sc.note(notes[pos], t, 0.2, vel + rng.randint(-20, 10))
            t += rng.choice([0.25, 0.5])
        return style
    if style == "arpeggio":
        step = rng.choice([0.25, 0.5, 1 / 3])
        i = 0
        while t < beats:
            pcs = h.chord_pcs(t)
            chord = voicing(pcs, centre, lo, hi) + [clamp_note(pcs[0] + 12 * (centre // 12 + 1), lo, hi)]
            order = chord + chord[-2:0:-1]
            sc.note(order[i % len(order)], t, step * rng.uniform(1.0, 3.0), vel + rng.randint(-15, 8))
            t += step
            i += 1
        return style
    rhythm = {"comping": rng.choice([[0, 1.5, 2.5], [0, 0.5, 1.5, 2, 3], [0.5, 1.5, 2.5, 3.5], [0, 1, 2, 3]]),
              "block": [0, 2] if rng.random() < 0.5 else [0],
              "ballad": [0], "melody-chords": [0, 2]}[style]
    bar = 0
    while bar * 4 < beats:
        for k, off in enumerate(rhythm):
            b = bar * 4 + off
            if b >= beats:
                break
            nxt = rhythm[k + 1] if k + 1 < len(rhythm) else 4
            length = (nxt - off) * (rng.uniform(0.4, 0.95) if style == "comping" else 0.97)
            pcs = h.chord_pcs(b)
            for n in voicing(pcs, centre, lo, hi):
                sc.note(n, b + rng.uniform(0, 0.02), length, vel + rng.randint(-10, 6))
            if style != "comping" or off == 0:  # left hand
                sc.note(clamp_note(pcs[0] + 36, max(lo, 28), 55), b, length, vel - 5 + rng.randint(-6, 6))
        if style in ("melody-chords", "ballad"):  # right-hand line over the chords
            notes = [n for n in h.scale_notes(centre + 5, min(hi, centre + 24))]
            t = bar * 4.0
            while notes and t < min(beats, bar * 4 + 4):
                d = rng.choice([0.5, 0.5, 1.0, 1.5])
                sc.note(rng.choice(notes), t, d * 0.9, vel + 8 + rng.randint(-8, 8))
                t += d
        bar += 1
    return style


def guitar_part(rng, sc, h, beats, vel, lo, hi, program):
    distorted = program in DISTORTED_GUITARS
    style = rng.choice(["power", "power", "riff", "lead"] if distorted else
                       ["strum", "strum", "fingerpick", "riff", "lead", "muted"])
    t = 0.0
    if style in ("strum", "muted"):
        pattern = rng.choice([[0, 1, 1.5, 2.5, 3, 3.5], [0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5], [0, 1, 2, 3], [0, 1.5, 3],
                              [0, 0.75, 1.5, 2, 2.75, 3.5]])
        bar = 0
        while bar * 4 < beats:
            for k, off in enumerate(pattern):
                b = bar * 4 + off
                if b >= beats:
                    break
                pcs = h.chord_pcs(b)
                low = clamp_note(pcs[0] + 36, 40, 52)
                shape = [low, low + 7, low + 12, nearest(pcs[1 % len(pcs)], low + 16), low + 19, low + 24]
                shape = [n for n in shape if n <= hi][:6]
                up = (off % 1) != 0 and rng.random() < 0.7
                strings = shape[::-1][:rng.randint(3, 5)] if up else shape
                spread = rng.uniform(0.008, 0.03) * sc.tempo / 60.0
                nxt = pattern[k + 1] if k + 1 < len(pattern) else 4
                length = 0.12 if style == "muted" else (nxt - off) * rng.uniform(0.7, 1.0)
                for j, n in enumerate(strings):
                    sc.note(n, b + j * spread, length, vel - (12 if up else 0) - j * 2 + rng.randint(-6, 6))
            bar += 1
        return style
    if style == "fingerpick":
        step = rng.choice([0.5, 1 / 3, 0.25])
        order = rng.choice([[0, 2, 1, 3, 2, 1], [0, 3, 2, 3, 1, 3], [0, 1, 2, 3, 2, 1]])
        i = 0
        while t < beats:
            pcs = h.chord_pcs(t)
            low = clamp_note(pcs[0] + 36, 40, 52)
            shape = [low, nearest(pcs[2 % len(pcs)], low + 7), nearest(pcs[0], low + 12),
                     nearest(pcs[1 % len(pcs)], low + 16)]
            sc.note(min(hi, shape[order[i % len(order)]]), t, step * rng.uniform(1.5, 3.0), vel + rng.randint(-12, 6))
            t += step
            i += 1
        return style
    if style == "power":
        step = rng.choice([0.5, 0.25, 1.0, 2.0])
        while t < beats:
            r = clamp_note(h.chord_root(t) + 40, 40, 55)
            d = step * (0.45 if rng.random() < 0.5 else 0.95)
            for n in (r, r + 7, r + 12):
                sc.note(n, t, d, vel + rng.randint(-6, 6))
            t += step
        return style
    notes = h.scale_notes(max(lo, 52), hi)
    if style == "riff":
        pat = [(rng.choice(notes[:max(1, len(notes) // 2)]), rng.choice([0.25, 0.5, 0.5, 0.75])) for _ in range(6)]
        i = 0
        while t < beats:
            n, d = pat[i % len(pat)]
            sc.note(n, t, d * 0.85, vel + rng.randint(-10, 8))
            t += d
            i += 1
        return style
    pos = len(notes) // 2  # lead line with bends
    while t < beats:
        d = rng.choice([0.25, 0.5, 0.5, 1.0, 1.5])
        pos = max(0, min(len(notes) - 1, pos + rng.choice([-2, -1, -1, 1, 1, 2])))
        sc.note(notes[pos], t, d * 0.95, vel + rng.randint(-10, 10))
        if d >= 1.0 and rng.random() < 0.4:
            sc.bend(8192 + 2048, t + d * 0.3)
            sc.bend(8192, t + d * 0.95)
        t += d
    return style


def line(rng, sc, h, beats, vel, lo, hi, steps, legato=True, rests=0.1):
    notes = h.scale_notes(lo, hi) or list(range(lo, hi + 1))
    pos = len(notes) // 2
    t = 0.0
    while t < beats:
        d = rng.choice(steps)
        pos = max(0, min(len(notes) - 1, pos + rng.choice([-2, -1, -1, 0, 1, 1, 2, 3, -3])))
        if rng.random() > rests:
            sc.note(notes[pos], t, d * (rng.uniform(0.95, 1.1) if legato else rng.uniform(0.3, 0.6)),
                    vel + rng.randint(-12, 12))
        t += d


def pad(rng, sc, h, beats, vel, lo, hi, voices=4):
    centre = (lo + hi) // 2
    t = 0.0
    while t < beats:
        pcs = h.chord_pcs(t)
        for n in voicing(pcs, centre, lo, hi)[:voices]:
            sc.note(n, t, h.bpc * rng.uniform(0.9, 1.02), vel + rng.randint(-8, 8))
        t += h.bpc
    swell(sc, beats, rng)


def strings_part(rng, sc, h, beats, vel, lo, hi, program):
    if program == 45:
        style = "pizzicato"
    elif program == 46:
        style = rng.choice(["arpeggio", "pizzicato"])
    else:
        style = rng.choice(["pad", "legato", "spiccato", "tremolo", "pad"])
    if style == "pad":
        pad(rng, sc, h, beats, vel, lo, hi)
    elif style == "legato":
        line(rng, sc, h, beats, vel, lo, hi, [1.0, 1.5, 2.0, 0.5])
        swell(sc, beats, rng)
        if rng.random() < 0.4:
            vibrato_bends(sc, beats, depth=120)
    elif style in ("spiccato", "pizzicato"):
        line(rng, sc, h, beats, vel, lo, hi, [0.25, 0.5], legato=False)
    elif style == "arpeggio":
        t, i = 0.0, 0
        while t < beats:
            chord = voicing(h.chord_pcs(t), (lo + hi) // 2, lo, hi)
            sc.note(chord[i % len(chord)] + 12 * ((i // len(chord)) % 2), t, 1.0, vel + rng.randint(-10, 5))
            t += 0.25
            i += 1
    else:  # tremolo: fast repeated notes on a held chord
        t = 0.0
        while t < beats:
            for n in voicing(h.chord_pcs(t), (lo + hi) // 2, lo, hi)[:3]:
                sc.note(n, t, 0.11, vel - 10 + rng.randint(-8, 8))
            t += 0.125
    return style


def brass_part(rng, sc, h, beats, vel, lo, hi, program):
    style = rng.choice(["stabs", "melody", "swell", "fanfare"])
    if style == "stabs":
        offs = rng.choice([[0.5, 1.5, 2.5, 3.5], [0, 1.5, 3], [0, 0.75, 2, 2.75]])
        bar = 0
        while bar * 4 < beats:
            for off in offs:
                b = bar * 4 + off
                if b < beats:
                    for n in voicing(h.chord_pcs(b), (lo + hi) // 2, lo, hi)[:3 if program in (61, 62, 63) else 1]:
                        sc.note(n, b, rng.uniform(0.15, 0.4), vel + 10 + rng.randint(-8, 8))
            bar += 1
    elif style == "melody":
        line(rng, sc, h, beats, vel, lo, hi, [0.5, 1.0, 1.0, 1.5, 0.25], rests=0.15)
    elif style == "swell":
        pad(rng, sc, h, beats, vel, lo, hi, voices=3 if program in (61, 62, 63) else 1)
    else:
        t = 0.0
        while t < beats:
            chord = voicing(h.chord_pcs(t), (lo + hi) // 2, lo, hi)
            for i, n in enumerate(chord + [chord[0] + 12]):
                if t + i / 3 < beats:
                    sc.note(min(hi, n), t + i / 3, 0.3, vel + rng.randint(-6, 10))
            sc.note(chord[-1], t + 4 / 3, 2.0 / 3 * 2, vel)
            t += 3.0
    return style


def woodwind_part(rng, sc, h, beats, vel, lo, hi):
    style = rng.choice(["melody", "runs", "sustained", "staccato", "trill"])
    if style == "melody":
        line(rng, sc, h, beats, vel, lo, hi, [0.5, 1.0, 1.0, 1.5, 2.0], rests=0.12)
        swell(sc, beats, rng)
    elif style == "runs":
        notes = h.scale_notes(lo, hi)
        t, pos, direction = 0.0, len(notes) // 2, 1
        while t < beats:
            if rng.random() < 0.15 or not 0 <= pos + direction < len(notes):
                direction = -direction
            pos = max(0, min(len(notes) - 1, pos + direction))
            sc.note(notes[pos], t, 0.24, vel + rng.randint(-8, 8))
            t += 0.25
    elif style == "sustained":
        line(rng, sc, h, beats, vel, lo, hi, [2.0, 3.0, 4.0], rests=0.0)
        swell(sc, beats, rng)
    elif style == "staccato":
        line(rng, sc, h, beats, vel, lo, hi, [0.25, 0.5, 0.5], legato=False)
    else:
        notes = h.scale_notes(lo, hi)
        t = 0.0
        while t < beats:
            n = rng.choice(notes[:-1]) if len(notes) > 1 else lo
            k = notes.index(n) if n in notes else 0
            m = notes[min(len(notes) - 1, k + 1)] if notes else n
            for i in range(int(rng.choice([8, 12, 16]))):
                sc.note(n if i % 2 == 0 else m, t, 0.12, vel + rng.randint(-5, 5))
                t += 0.125
            t += rng.choice([0.5, 1.0])
    return style


def synth_part(rng, sc, h, beats, vel, lo, hi, program):
    pads = program >= 88
    style = rng.choice(["pad", "pad", "arpeggio"] if pads else ["lead", "pluck", "arpeggio", "pad"])
    if style == "pad":
        pad(rng, sc, h, beats, vel, max(lo, 48), hi)
    elif style == "lead":
        line(rng, sc, h, beats, vel, max(lo, 55), hi, [0.25, 0.5, 0.5, 1.0, 1.5], rests=0.1)
        if rng.random() < 0.5:
            t = 0.0
            while t < beats:  # pitch glides into notes
                sc.bend(8192 - 1200, t)
                sc.bend(8192, t + 0.1)
                t += rng.choice([1.0, 2.0])
    else:
        step = rng.choice([0.25, 0.125, 1 / 3]) if style == "arpeggio" else rng.choice([0.25, 0.5])
        t, i = 0.0, 0
        centre = rng.randint(max(lo, 52), min(hi, 76))
        while t < beats:
            chord = voicing(h.chord_pcs(t), centre, lo, hi)
            order = chord + [chord[0] + 12] if style == "arpeggio" else chord
            n = order[i % len(order)] if style == "arpeggio" else rng.choice(order)
            sc.note(min(hi, n), t, step * (0.9 if style == "arpeggio" else 0.35), vel + rng.randint(-12, 8))
            t += step
            i += 1
    return style


def vocal_part(rng, sc, h, beats, vel, lo, hi):
    style = rng.choice(["choir", "melody"])
    if style == "choir":
        pad(rng, sc, h, beats, vel, lo, hi, voices=rng.choice([2, 3, 4]))
    else:
        line(rng, sc, h, beats, vel, lo, hi, [1.0, 1.5, 2.0, 0.5], rests=0.1)
        swell(sc, beats, rng)
    return style


def sfx_part(rng, sc, h, beats, vel, lo, hi):
    style = rng.choice(["single", "hits", "sustained", "line"])
    if style == "single":
        sc.note(rng.randint(lo, hi), 0.0, beats * 0.9, vel)
    elif style == "hits":
        t = 0.0
        while t < beats:
            d = rng.choice([0.5, 1.0, 2.0])
            sc.note(rng.randint(lo, hi), t, d * 0.8, vel + rng.randint(-15, 10))
            t += d
    elif style == "sustained":
        pad(rng, sc, h, beats, vel, lo, hi, voices=2)
    else:
        line(rng, sc, h, beats, vel, lo, hi, [0.5, 1.0, 2.0])
    return style


def pitched_part(rng, sc, family, program, root, beats, vel):
    """Plays one clip of a pitched family; answers the style played."""
    h = Harmony(rng, root, rng.choice([2.0, 4.0, 4.0, 8.0]))
    lo, hi = PROGRAM_RANGES.get(program, RANGES[family])
    if family == "bass":
        return bass_line(rng, sc, h, beats, vel, lo, hi)
    if family == "keys":
        return keys_part(rng, sc, h, beats, vel, lo, hi, program)
    if family == "guitar":
        return guitar_part(rng, sc, h, beats, vel, lo, hi, program)
    if family == "strings":
        return strings_part(rng, sc, h, beats, vel, lo, hi, program)
    if family == "brass":
        return brass_part(rng, sc, h, beats, vel, lo, hi, program)
    if family == "woodwinds":
        return woodwind_part(rng, sc, h, beats, vel, lo, hi)
    if family == "synth":
        return synth_part(rng, sc, h, beats, vel, lo, hi, program)
    if family == "vocal":
        return vocal_part(rng, sc, h, beats, vel, lo, hi)
    if family == "drums":  # pitched percussion programs: short patterns
        line(rng, sc, h, beats, vel, 40, 72, [0.25, 0.5], legato=False)
        return "percussion"
    return sfx_part(rng, sc, h, beats, vel, lo, hi)


# ---------------------------------------------------------------------------------------------------------------
# Drums.

GM_DRUMS = dict(kick=[36, 35], snare=[38, 40], rim=[37], clap=[39], hat=[42, 44], open_hat=[46],
                tom=[50, 48, 47, 45, 43, 41], crash=[49, 57], ride=[51, 59], bell=[53], china=[52], splash=[55],
                perc=[54, 56, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 75, 76, 77])

# 16-step bars: kick, snare, hat (h closed, o open, r ride) per style.
GROOVES = {
    "rock": ("x.......x.x.....", "....x.......x...", "h.h.h.h.h.h.h.h."),
    "pop": ("x.....x...x.....", "....x.......x...", "hhhhhhhhhhhhhhho"),
    "funk": ("x..x..x...x..x..", "....x..g.g..x..g", "hhhhhhhhhhhhhhhh"),
    "halftime": ("x.........x.....", "........x.......", "h.h.h.h.h.h.h.h."),
    "disco": ("x...x...x...x...", "....x.......x...", "..o...o...o...o."),
    "hiphop": ("x.....x..x......", "....x.......x...", "h.h.h.h.h.h.h.hh"),
    "shuffle": ("x.....x.x.......", "....x.......x...", "h..h.hh..h.hh..h"),
    "jazz": ("x...........x...", "......g.......g.", "r..rr..rr..rr..r"),
    "metal": ("xxxxxxxxxxxxxxxx", "....x.......x...", "r.r.r.r.r.r.r.r."),
    "breakbeat": ("x.x.......x.....", "....x..g.g..x..g", "h.h.h.h.h.h.h.h."),
}


def drum_part(rng, sc, beats, vel, available=None):
    """A groove with fills and crashes, or sparse hits or hand percussion; `available` limits the notes used."""
    def pick(group):
        notes = [n for n in GM_DRUMS[group] if available is None or n in available]
        return notes[0] if notes else None

    def hit(note, t, v):
        if note is not None and t < beats:
            sc.note(note, t, 0.2, v)

    kind = rng.choice(["groove"] * 6 + ["fill", "hits", "perc"])
    if kind == "perc":
        pool = [n for n in GM_DRUMS["perc"] if available is None or n in available] or [pick("tom")]
        pat = [(rng.choice(pool), rng.random() < 0.7) for _ in range(8)]
        t, i = 0.0, 0
        while t < beats:
            n, on = pat[i % 8]
            if on:
                hit(n, t, vel + rng.randint(-20, 10))
            t += 0.25
            i += 1
        return "percussion"
    if kind == "hits":
        t = 0.0
        while t < beats:
            hit(pick(rng.choice(["kick", "snare", "crash", "tom", "clap"])), t, vel + rng.randint(-10, 15))
            t += rng.choice([0.5, 1.0, 1.0, 2.0])
        return "hits"
    style = rng.choice(list(GROOVES))
    kick, snare, hats = GROOVES[style]
    kn, sn, ghost_n = pick("kick"), pick("snare"), pick("snare")
    hat_notes = {"h": pick("hat"), "o": pick("open_hat"), "r": pick("ride")}
    if rng.random() < 0.3:
        hat_notes["h"] = hat_notes["r"]
    fill_every = rng.choice([2, 4]) if kind == "groove" else 1
    swing = rng.uniform(0.0, 0.08) if style in ("shuffle", "jazz", "hiphop") else 0.0
    step = 0.25
    bars = int(beats // 4) + 1
    for bar in range(bars):
        b0 = bar * 4.0
        fill = (bar + 1) % fill_every == 0
        if bar == 0 or (bar > 0 and (bar % fill_every == 0)) and rng.random() < 0.7:
            hit(pick(rng.choice(["crash", "crash", "china", "splash"])), b0, vel + 15)
        for k in range(16):
            t = b0 + k * step + (swing if k % 2 else 0.0)
            if fill and k >= (8 if rng.random() < 0.5 else 12):
                toms = [n for n in GM_DRUMS["tom"] if available is None or n in available]
                if toms:
                    n = toms[min(len(toms) - 1, (k - 8) * len(toms) // 8)] if rng.random() < 0.7 else sn
                else:
                    n = sn
                hit(n, t, vel + rng.randint(-5, 15))
                continue
            if kick[k] == "x":
                hit(kn, t, vel + rng.randint(-5, 12))
            if snare[k] == "x":
                hit(sn, t, vel + rng.randint(-5, 12))
            elif snare[k] == "g":
                hit(ghost_n, t, 35 + rng.randint(-10, 10))
            if hats[k] in hat_notes:
                accent = 10 if k % 4 == 0 else 0
                hit(hat_notes[hats[k]], t, vel - 20 + accent + rng.randint(-12, 8))
    return style
