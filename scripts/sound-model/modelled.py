#!/usr/bin/python3
"""Builds a training source of guitars, bowed strings and synthesisers modelled here, note by note ("modelled").

Sample banks play one recording per key; what a microphone hears of a real guitar is a string that rings against a
wooden body, strummed with each string its own pitch and start, a violin's partials swell and fade through its body's
resonances as its vibrato moves them, and what a stem of a real synthesiser holds is oscillators through a moving
filter. All three are made here from their physics and their circuits, played the parts music.py writes for the
family's programs:

- guitars: plucked strings (a delay line with a loss filter per string, started from the triangle the pick or the
  finger pulls it into, and a little noise), through a body of resonant modes for the acoustic guitars, through a
  pickup's comb and tone for the electric ones, overdriven into a cabinet for the overdriven programs, damped short
  for the muted one;
- strings: bowed notes (the string's sawtooth pull on the bridge with the bow's waver, a vibrato that comes in late,
  bow noise) of one player or of a section of players each a little apart in pitch and time, through a violin's
  body scaled to the instrument's size; pizzicato and harp notes as plucked strings through the same bodies;
- synthesisers: band-limited saws, pulses with moving width, detuned saw stacks, triangles and FM bells, through a
  resonant low-pass whose cutoff follows an envelope or a slow sweep, with a vowel-like formant bank now and then
  (the choir pads), chorus and echo, with the amplitude shapes of pads, plucks and leads.

Each stem then goes through the same mix processing and rate conversion as the rendered clips (render.finish).

Output: <out>/modelled.npz in render.py's layout, read by train.py as the source "modelled".

Usage: modelled.py --out DIR [--per-family 320] [--families guitar,synth,strings] [--jobs 3]
"""

import os
import random
import sys

import numpy as np
from scipy import signal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import effects  # noqa: E402
import music  # noqa: E402
import real  # noqa: E402
import render  # noqa: E402

SOURCE = "modelled"
FAMILIES = ("guitar", "synth", "strings")
SR = 48000  # the instruments are modelled at this rate; render.finish brings each stem to its own, then to 32 kHz
ACOUSTIC, MUTED, DRIVEN = (24, 25), (28,), (29, 30)


def notes_of(sc):
    """(pitch, start s, length s, velocity) of a Score's notes."""
    to_s = 60.0 / music.FILE_TEMPO / music.PPQ
    on, out = {}, []
    for tick, msg in sorted(sc.events, key=lambda e: e[0]):
        kind, pitch = msg[0] & 0xF0, msg[1] if len(msg) > 1 else 0
        if kind == 0x90 and msg[2] > 0:
            on.setdefault(pitch, []).append((tick, msg[2]))
        elif kind in (0x80, 0x90) and on.get(pitch):
            t0, vel = on[pitch].pop(0)
            out.append((pitch, t0 * to_s, max(0.02, (tick - t0) * to_s), vel))
    return out


def hz(pitch):
    return 440.0 * 2.0 ** ((pitch - 69) / 12.0)


def add(out, x, seconds):
    real.add(out, x, int(seconds * SR))


# ---------------------------------------------------------------------------------------------------------------
# Guitars.

def string(rng, f0, seconds, vel, voice):
    """One plucked string: a delay line of one period with a two-point loss filter, computed a period at a time."""
    period = max(2, int(round(SR / f0)))
    n = int(seconds * SR) + period
    at = voice["position"] * period  # plucked a fraction of the way along: the string starts as a triangle
    i = np.arange(period)
    shape = np.where(i < at, i / at, (period - i) / (period - at))
    burst = shape - shape.mean() + voice["noise"] * rng.standard_normal(period)
    soft = min(0.95, voice["pick"] * (1.4 - vel / 127.0))  # a soft pick or a gentle stroke rounds it further
    burst = signal.lfilter([1 - soft], [1, -soft], np.concatenate([burst, burst]))[period:]
    y = np.zeros(n + period + 1)
    y[1:period + 1] = burst * (vel / 127.0)
    t60 = voice["t60"] * (110.0 / f0) ** 0.35
    g = 10.0 ** (-3.0 / (t60 * f0))
    s = voice["damp"]
    for k in range(1, n // period + 1):
        a = k * period + 1
        y[a:a + period] = g * ((1 - s) * y[a - period:a] + s * y[a - period - 1:a - 1])
    # What the bridge passes on: mostly the string's sway, a little of its slope (the pick's brightness).
    return y[1:n + 1] + voice["edge"] * np.diff(y[:n + 1]) * (SR / (2 * np.pi * f0))


def body_ir(rng, low, scale=1.0, top=6000.0):
    """A wooden body: its low air and plate modes (frequency range, amplitude, decay), then many higher plate modes,
    each a decaying sine; scale moves every mode, as a smaller or larger instrument of the same build would."""
    n = int(0.12 * SR)
    t = np.arange(n) / SR
    ir = np.zeros(n)
    ir[0] = 1.0
    modes = [(rng.uniform(lo, hi) * scale, amp, tau) for (lo, hi), amp, tau in low]
    for f in np.exp(rng.uniform(np.log(low[-1][0][1] * 1.2), np.log(top), rng.integers(14, 30))) * scale:
        modes.append((f, rng.uniform(0.15, 0.7) * (300 / f) ** 0.3, rng.uniform(0.004, 0.03) * (300 / f) ** 0.4))
    for f, amp, tau in modes:
        ir += amp * np.sin(2 * np.pi * f * t + rng.uniform(0, 6.28)) * np.exp(-t / tau) * (2 * np.pi * f / SR) * 20
    return ir / np.abs(ir).max()


GUITAR_BODY = [((85, 125), 0.9, 0.05), ((180, 250), 1.0, 0.04)]
# The violin's air mode and its two strong plate modes, then the bridge's broad hill between 2 and 3 kHz.
VIOLIN_BODY = [((265, 290), 0.8, 0.03), ((440, 480), 1.0, 0.025), ((520, 570), 1.0, 0.025),
               ((2000, 2300), 0.5, 0.002), ((2400, 3000), 0.5, 0.002)]


def guitar(rng, notes, program, length):
    acoustic = program in ACOUSTIC or (program == 31 and rng.random() < 0.5)
    voice = {"pick": rng.uniform(0.1, 0.6) if program != 24 else rng.uniform(0.5, 0.8),
             "position": rng.uniform(0.08, 0.3), "noise": rng.uniform(0.02, 0.15),
             "edge": effects.log_uniform(rng, 0.02, 0.3), "t60": rng.uniform(2.0, 6.0), "damp": rng.uniform(0.3, 0.5)}
    if program in MUTED:
        voice["t60"], voice["damp"] = rng.uniform(0.15, 0.4), 0.5
    if program == 31:  # harmonics: a finger at the string's middle leaves the octave's partials, ringing longer
        voice["damp"] = 0.2
    pickup = rng.uniform(0.06, 0.25)
    out = np.zeros(int(length * SR) + SR)
    for pitch, start, dur, vel in notes:
        f0 = hz(pitch) * (2.0 if program == 31 else 1.0)
        release = rng.uniform(0.02, 0.08)
        y = string(rng, f0, dur + release, vel, voice)
        if not acoustic:  # the pickup hears the string at one point: a comb at that place
            d = max(1, int(pickup * SR / f0))
            y = y - np.concatenate([np.zeros(d), y[:-d]])
        tail = int(dur * SR)
        if tail < len(y):  # a finger or the next stroke damps the string
            y[tail:] *= np.exp(-np.arange(len(y) - tail) / (release * SR / 5))
        y *= 10.0 ** (rng.uniform(-2, 2) / 20.0)
        add(out, y, start)
    if acoustic:
        out = signal.fftconvolve(out, body_ir(rng, GUITAR_BODY))[:len(out)]
    else:  # pickup resonance and the tone control
        b, a = signal.iirpeak(rng.uniform(1800, 5000), rng.uniform(0.8, 3.0), SR)
        out = out + rng.uniform(0.3, 1.5) * signal.lfilter(b, a, out)
        out = signal.sosfilt(signal.butter(2, rng.uniform(2500, 9000), fs=SR, output="sos"), out)
        if program in DRIVEN:
            out = out / (np.abs(out).max() + 1e-9)
            out = signal.sosfilt(signal.butter(1, rng.uniform(150, 600), "high", fs=SR, output="sos"), out)
            out = np.tanh(effects.log_uniform(rng, 5, 60) * out)
            cab = signal.butter(4, rng.uniform(3000, 5500), fs=SR, output="sos")
            out = signal.sosfilt(cab, signal.sosfilt(signal.butter(2, 90, "high", fs=SR, output="sos"), out))
    return out


# ---------------------------------------------------------------------------------------------------------------
# Synthesisers.

def blep(t, dt):
    """PolyBLEP residual that takes the alias out of a saw's jump (t the phase in [0, 1), dt the step)."""
    r = np.zeros_like(t)
    a = t < dt
    x = t[a] / dt[a]
    r[a] = x + x - x * x - 1.0
    b = t > 1.0 - dt
    x = (t[b] - 1.0) / dt[b]
    r[b] = x * x + x + x + 1.0
    return r


def saw(freq, phase0=0.0):
    dt = freq / SR
    t = (phase0 + np.cumsum(dt)) % 1.0
    return 2.0 * t - 1.0 - blep(t, dt), t, dt


def oscillator(rng, kind, freq):
    n = len(freq)
    if kind == "saw":
        return saw(freq, rng.random())[0]
    if kind == "stack":  # detuned saws
        voices = rng.integers(3, 8)
        spread = rng.uniform(5, 30)
        return sum(saw(freq * 2 ** (c / 1200.0), rng.random())[0]
                   for c in np.linspace(-spread, spread, voices)) / np.sqrt(voices)
    if kind == "pulse":  # a saw less a shifted saw; its width moves with a slow LFO
        s1, t, dt = saw(freq, rng.random())
        width = 0.5 + rng.uniform(0, 0.4) * np.sin(2 * np.pi * rng.uniform(0.1, 3) * np.arange(n) / SR)
        t2 = (t + width) % 1.0
        return 0.5 * (s1 - (2.0 * t2 - 1.0 - blep(t2, dt)))
    if kind == "triangle":  # its partials fall as the square of their number: the naive shape barely aliases
        t = (rng.random() + np.cumsum(freq / SR)) % 1.0
        return 2.0 * np.abs(2.0 * t - 1.0) - 1.0
    ratio = rng.choice([1.0, 2.0, 3.5, 1.41, 4.0])  # FM: bells and glassy tones
    t = np.arange(n) / SR
    index = rng.uniform(1, 6) * np.exp(-t / rng.uniform(0.1, 1.5))
    ph = 2 * np.pi * np.cumsum(freq) / SR
    return np.sin(ph + index * np.sin(ratio * ph))


def biquad_lowpass(fc, q):
    w = 2 * np.pi * min(fc, 0.45 * SR) / SR
    alpha = np.sin(w) / (2 * q)
    c = np.cos(w)
    b = np.array([(1 - c) / 2, 1 - c, (1 - c) / 2])
    a = np.array([1 + alpha, -2 * c, 1 - alpha])
    return b / a[0], a / a[0]


def moving_lowpass(x, cutoff, q):
    """A resonant low-pass whose cutoff follows a curve: the signal through eight fixed filters, faded between."""
    lo, hi = max(60.0, cutoff.min()), min(0.45 * SR, cutoff.max())
    if hi / lo < 1.1:
        return signal.lfilter(*biquad_lowpass(lo, q), x)
    grid = np.geomspace(lo, hi, 8)
    outs = np.stack([signal.lfilter(*biquad_lowpass(f, q), x) for f in grid])
    pos = np.interp(np.log(np.clip(cutoff, lo, hi)), np.log(grid), np.arange(8))
    i = np.minimum(pos.astype(int), 6)
    frac = pos - i
    idx = np.arange(len(x))
    return outs[i, idx] * (1 - frac) + outs[i + 1, idx] * frac


VOWELS = [(800, 1150, 2900), (450, 800, 2830), (325, 700, 2530), (400, 1600, 2700), (350, 1700, 2700)]


def formants(rng, x):
    f1, f2, f3 = VOWELS[rng.integers(len(VOWELS))]
    out = np.zeros_like(x)
    for f, g in ((f1, 1.0), (f2, 0.6), (f3, 0.3)):
        b, a = signal.iirpeak(f * rng.uniform(0.9, 1.1), rng.uniform(4, 10), SR)
        out += g * signal.lfilter(b, a, x)
    return out


def envelope(n, attack, decay, sustain, release, held):
    t = np.arange(n) / SR
    falling = sustain + (1 - sustain) * np.exp(-(t - attack) / max(decay, 1e-3))
    env = np.where(t < attack, t / max(attack, 1e-4), falling)
    if held < n:
        env[held:] = env[held] * np.exp(-np.arange(n - held) / (release * SR / 4.0))
    return env


def synth(rng, notes, program, length, tempo, style):
    pad = style == "pad" or program >= 88
    kind = rng.choice(["saw", "stack", "pulse", "triangle", "fm"] if not pad else ["saw", "stack", "stack", "pulse",
                                                                                   "triangle", "fm"])
    if pad:
        shape = dict(attack=rng.uniform(0.05, 1.5), decay=rng.uniform(0.3, 2.0), sustain=rng.uniform(0.5, 1.0),
                     release=rng.uniform(0.3, 2.0))
    elif style == "pluck" or (style == "arpeggio" and rng.random() < 0.6):
        shape = dict(attack=0.002, decay=rng.uniform(0.05, 0.4), sustain=rng.uniform(0.0, 0.2),
                     release=rng.uniform(0.05, 0.3))
    else:
        shape = dict(attack=rng.uniform(0.003, 0.05), decay=rng.uniform(0.1, 0.6), sustain=rng.uniform(0.5, 1.0),
                     release=rng.uniform(0.05, 0.4))
    base = effects.log_uniform(rng, 300, 4000)
    amount = rng.uniform(0, 5)  # octaves of cutoff the filter's envelope adds
    f_decay = rng.uniform(0.05, 1.5)
    q = effects.log_uniform(rng, 0.7, 8.0)
    sweep = (rng.uniform(0.03, 0.3), rng.uniform(0.5, 3.0)) if pad and rng.random() < 0.5 else None
    vowel = pad and rng.random() < 0.25
    vibrato = (rng.uniform(4, 7), rng.uniform(5, 25)) if not pad and rng.random() < 0.4 else None
    out = np.zeros(int(length * SR) + SR)
    for pitch, start, dur, vel in notes:
        n = int((dur + shape["release"] * 1.5) * SR)
        t = np.arange(n) / SR
        freq = np.full(n, hz(pitch))
        if vibrato:
            freq *= 2 ** (vibrato[1] / 1200.0 * np.sin(2 * np.pi * vibrato[0] * t) * np.minimum(1, t / 0.3))
        x = oscillator(rng, kind, freq)
        cutoff = base * 2 ** (amount * (vel / 127.0) * np.exp(-t / f_decay))
        if sweep:
            cutoff = cutoff * 2 ** (sweep[1] * np.sin(2 * np.pi * sweep[0] * (start + t)))
        x = moving_lowpass(x, np.maximum(cutoff, hz(pitch) * 0.7), q)
        if vowel:
            x = formants(rng, x)
        x *= envelope(n, held=int(dur * SR), **shape) * (vel / 127.0)
        add(out, x, start)
    if rng.random() < 0.5:  # chorus: a copy through a slowly moving delay
        i = np.arange(len(out))
        delay = (rng.uniform(0.007, 0.02) + 0.002 * np.sin(2 * np.pi * rng.uniform(0.2, 1.2) * i / SR)) * SR
        out = out + rng.uniform(0.4, 0.9) * np.interp(i - delay, i, out, left=0.0)
    if rng.random() < 0.35:  # echo in time with the part
        d = int(rng.choice([0.5, 0.75, 1.0]) * 60.0 / tempo * SR)
        fb, echoed = rng.uniform(0.2, 0.5), out.copy()
        for k in range(1, 5):
            if d * k >= len(out):
                break
            echoed[d * k:] += out[:len(out) - d * k] * fb ** k
        out = echoed
    return out


# ---------------------------------------------------------------------------------------------------------------
# Bowed and plucked strings.

SOLO_SCALE = {40: 1.0, 110: 1.0, 41: 0.85, 42: 0.45, 43: 0.3}  # violin, fiddle, viola, cello, double bass
PLUCKED = (45, 46)  # pizzicato strings, the harp


def bowed(rng, pitch, dur, vel, staccato):
    """One player's bowed note: the string's sawtooth pull on the bridge, its period wavering with the bow, a vibrato
    that comes in after the start, the bow's own noise."""
    n = int((dur + 0.3) * SR)
    t = np.arange(n) / SR
    rate, depth, delay = rng.uniform(4.5, 6.5), rng.uniform(8, 35), rng.uniform(0.1, 0.5)
    wobble = signal.lfilter([0.002], [1, -0.998], rng.standard_normal(n)) * 0.3
    cents = depth * np.sin(2 * np.pi * rate * t + rng.uniform(0, 6.28)) * np.clip((t - delay) / 0.3, 0, 1)
    freq = hz(pitch) * 2 ** ((cents + rng.uniform(-8, 8)) / 1200.0) * (1 + wobble)
    x = saw(freq, rng.random())[0]
    x = x + rng.uniform(0.01, 0.06) * signal.lfilter(*biquad_lowpass(rng.uniform(3000, 9000), 0.7),
                                                     rng.standard_normal(n))
    if staccato:
        env = envelope(n, rng.uniform(0.005, 0.02), rng.uniform(0.04, 0.15), 0.0, 0.05, int(dur * SR))
    else:
        env = envelope(n, rng.uniform(0.04, 0.3), rng.uniform(0.2, 1.0), rng.uniform(0.7, 1.0),
                       rng.uniform(0.1, 0.4), int(dur * SR))
    # A bow pressed harder sounds brighter; a gentle one barely passes the upper partials.
    bright = biquad_lowpass(effects.log_uniform(rng, 2500, 9000) * (0.6 + vel / 127.0), 0.7)
    return signal.lfilter(*bright, x) * env * (vel / 127.0)


def strings(rng, notes, program, length, style):
    solo = program in SOLO_SCALE
    scale = SOLO_SCALE.get(program, rng.choice([1.0, 0.85, 0.45]))
    out = np.zeros(int(length * SR) + SR)
    if program in PLUCKED or style == "pizzicato":
        voice = {"pick": rng.uniform(0.3, 0.7), "position": rng.uniform(0.1, 0.3), "noise": rng.uniform(0.02, 0.1),
                 "edge": effects.log_uniform(rng, 0.02, 0.2), "damp": rng.uniform(0.35, 0.5),
                 "t60": rng.uniform(1.5, 4.0) if program == 46 else rng.uniform(0.3, 1.2)}
        for pitch, start, dur, vel in notes:
            add(out, string(rng, hz(pitch), max(dur, 0.5) + 0.5, vel, voice), start)
        body = body_ir(rng, VIOLIN_BODY if program != 46 else GUITAR_BODY, scale)
        return signal.fftconvolve(out, body)[:len(out)]
    players = 1 if solo else int(rng.integers(4, 12))
    bodies = [body_ir(rng, VIOLIN_BODY, scale * rng.uniform(0.97, 1.03)) for _ in range(min(players, 3))]
    parts = [np.zeros_like(out) for _ in bodies]
    staccato = style in ("spiccato", "tremolo")
    for pitch, start, dur, vel in notes:
        for k in range(players):
            late = 0.0 if solo else rng.uniform(0, 0.04)
            add(parts[k % len(parts)], bowed(rng, pitch, dur, vel, staccato) / np.sqrt(players), start + late)
    for part, body in zip(parts, bodies):
        out += signal.fftconvolve(part, body)[:len(out)]
    return out


# ---------------------------------------------------------------------------------------------------------------
# Plans and rendering.

def plans(per_family, families=FAMILIES):
    """The stems of the chosen families; each family draws its own plans, the same whichever others are chosen."""
    jobs = []
    for fam in families:
        rng = random.Random(render.source_seed(SOURCE + "/" + fam))
        for k in range(per_family):
            s = dict(family=fam, seed=rng.randrange(1 << 30), program=rng.choice(render.PROGRAMS[fam]), item=k)
            jobs.append(complete_plan(rng, s))
            if s["program"] in DRIVEN:  # the model drives these itself
                s["fx"].pop("drive", None)
                s["fx"].pop("cab", None)
    return jobs


def complete_plan(rng, s):
    """A stem's plan past its family and program: its part, its processing and its rate."""
    s.update(render.part_plan(rng))
    s["fx"] = effects.plan(rng, s["family"], s["program"])
    s["fx"].pop("bleed", None)  # bleed comes in training, from the other sources
    s["rate"] = rng.choice(effects.RATES)
    return s


def part_notes(job):
    """The notes of the part music.py writes for a stem's plan, the style it played, and the stem's own generator."""
    rng = random.Random(job["seed"])
    sc = music.Score(0, job["tempo"])
    beats = job["seconds"] * job["tempo"] / 60.0
    style = music.pitched_part(rng, sc, job["family"], job["program"], job["root"], beats, job["velocity"])
    notes = [n for n in notes_of(sc) if n[1] < job["seconds"]]
    return notes, style, np.random.default_rng(job["seed"])


def make(job):
    notes, style, nrng = part_notes(job)
    if not notes:
        return None, style
    if job["family"] == "guitar":
        x = guitar(nrng, notes, job["program"], job["seconds"])
    elif job["family"] == "strings":
        x = strings(nrng, notes, job["program"], job["seconds"], style)
    else:
        x = synth(nrng, notes, job["program"], job["seconds"], job["tempo"], style)
    x = x[:int((job["seconds"] + 1.0) * SR)].astype(np.float32)
    return render.finish(job, x, SR), style


def main():
    render.family_source(SOURCE, FAMILIES, plans, make, lambda job: {"item": "%d %d" % (job["program"], job["item"])})


if __name__ == "__main__":
    main()
