#!/usr/bin/python3
"""Renders the labelled audio of the sound model, one file per source.

Sources, all from Debian packages and nothing downloaded:
- General MIDI banks: FluidR3 (fluid-soundfont-gm), MuseScore General (musescore-general-soundfont-lossless) and the
  Csound GM bank (csound-soundfont) through fluidsynth; the FreePats set (freepats) through timidity; TimGM6mb
  (timgm6mb-soundfont), rendered only as an independent evaluation set and never used for training. Every bank
  renders all ten families (drums from its drum kits and percussion programs, vocal from its choir and voice
  programs, sfx from its sound-effect programs). The Sonivox EAS synthesiser's built-in wavetable (libsonivox3, a
  small General MIDI set sampled at 22 kHz) through sonivox_render.c, compiled here (libsonivox-dev).
- Real drum kits: the AVL drumkits (avldrums.lv2-soundfont), through fluidsynth.
- Voices: espeak-ng and the recorded Festival voices (English, Italian, Czech, Finnish, Catalan, Russian speakers),
  spoken and sung-like (syllables retuned to a melody with held vowels).
- Sound effects generated here (filtered noise, clicks, crackle, sweeps, risers, whooshes).

Each clip is 1 s to 10 s, rendered at 32, 44.1, 48 or 96 kHz, passed through a mix engineer's processing
(effects.py; bleed from a clip of another family in the same render), brought to 32 kHz with the helper's
converter, stripped of silence the way the helper strips it, peak-normalised to 0.9 and stored as int16.
Output: <out>/<source>.npz with the concatenated samples, offsets, labels and a JSON description of every clip.
Seeds derive from the source names, so a rerun on the same packages gives the same clips.

Usage: render.py --out DIR [--per-family 150] [--eval-per-family 60] [--extra 150] [--sources a,b] [--jobs 3]
       [--synth-effects]
"""

import argparse
import os
import random
import re
import subprocess
import sys
import tempfile
import wave
import zlib
from multiprocessing import Pool

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import effects  # noqa: E402
import music  # noqa: E402

SR = common.SAMPLE_RATE
SF2 = "/usr/share/sounds/sf2/"
FREEPATS_CFG = "/etc/timidity/freepats.cfg"

# General MIDI banks: how each is rendered.
BANKS = {
    "fluid": ("fluidsynth", SF2 + "FluidR3_GM.sf2"),
    "musescore": ("fluidsynth", SF2 + "MuseScore_General_Full.sf2"),
    "csound": ("fluidsynth", SF2 + "sf_GMbank.sf2"),
    "freepats": ("timidity", FREEPATS_CFG),
    "timgm": ("fluidsynth", SF2 + "TimGM6mb.sf2"),
    "opl3": ("fluidsynth", SF2 + "OPL-3_FM_128M.sf2"),
    "sonivox": ("sonivox_render", None),  # the Sonivox EAS synthesiser's built-in wavetable (libsonivox)
}
# Banks heard for some families only: the OPL3 bank imitates every instrument with two- and four-operator FM, which
# is a synthesiser's sound whatever the program's name, so only its synthesiser programs are rendered (FM leads and
# pads beside the sampled ones of the other banks).
BANK_FAMILIES = {"opl3": ["synth"]}
EVALUATION_ONLY = ("timgm",)
AVL_KITS = [SF2 + "Black_Pearl_4_LV2.sf2", SF2 + "Red_Zeppelin_4_LV2.sf2"]
# Sources that give one family only.
SINGLE = {"avl": "drums", "espeak": "vocal", "festival": "vocal", "noise": "sfx"}
ALL_SOURCES = list(BANKS) + list(SINGLE)

# GM programs (0-based) per family.
PROGRAMS = {
    "keys": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23],
    "guitar": [24, 25, 26, 27, 28, 29, 30, 31],
    "bass": [32, 33, 34, 35, 36, 37, 38, 39],
    "strings": [40, 41, 42, 43, 44, 45, 46, 48, 49, 50, 51, 110],
    "brass": [56, 57, 58, 59, 60, 61, 62, 63],
    "woodwinds": [64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79],
    "synth": [80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95],
    "vocal": [52, 53, 54],
    "sfx": [120, 121, 122, 123, 124, 125, 126, 127],
    "drums": [113, 115, 116, 117, 118],
}
# General MIDI's synth effects (soundtrack, crystal, atmosphere, brightness, goblins, echoes...). With
# --synth-effects the training banks play them as the synth family too (measured, not shipped); the evaluation bank
# and FreePats always keep the programs above, so their figures stay comparable from model to model.
SYNTH_EFFECTS = list(range(96, 104))
DRUM_KITS = [0, 8, 16, 24, 25, 32, 40]
ROOTS = list(range(12))
TEMPI = [66, 72, 80, 88, 96, 104, 112, 120, 128, 136, 144, 160, 172]


def freepats_contents():
    """Programs of bank 0 and notes of drum set 0 that FreePats really has (timidity fills the rest from
    another bank, which must not leak into this source)."""
    progs, notes, section = set(), set(), None
    with open(FREEPATS_CFG) as f:
        for raw in f:
            s = raw.split("#")[0].strip()
            if not s:
                continue
            if s.startswith("bank") or s.startswith("drumset"):
                section = s
                continue
            m = re.match(r"^(\d+)\s+\S+\.pat", s)
            if m and section == "bank 0":
                progs.add(int(m.group(1)))
            elif m and section == "drumset 0":
                notes.add(int(m.group(1)))
    return progs, notes


def training_programs(family, synth_effects=False):
    """The programs a training bank plays for a family."""
    return PROGRAMS[family] + (SYNTH_EFFECTS if synth_effects and family == "synth" else [])


def source_seed(name):
    return zlib.crc32(name.encode()) & 0x3FFFFFFF


# ---------------------------------------------------------------------------------------------------------------
# Plans.

def part_plan(rng):
    """What a clip's part is played as: its length (a third of the clips short), tempo, key and loudness."""
    return dict(seconds=round(rng.uniform(0.8, 3.0) if rng.random() < 0.3 else rng.uniform(3.0, 10.0), 2),
                tempo=rng.choice(TEMPI), root=rng.choice(ROOTS), velocity=rng.randint(50, 115))


def plan(source, count, tmp, synth_effects=False):
    """The clip descriptions of one source: count per family for a GM bank, count in all for the others."""
    rng = random.Random(source_seed(source))
    families = BANK_FAMILIES.get(source, common.LABELS) if source in BANKS else [SINGLE[source]]
    fp_progs, fp_notes = freepats_contents() if source == "freepats" else (None, None)
    jobs = []
    for fam in families:
        for _ in range(count):
            s = dict(source=source, family=fam, label=common.LABELS.index(fam), seed=rng.randrange(1 << 30), tmp=tmp)
            s.update(part_plan(rng))
            s["kind"] = "midi"
            if source in BANKS:
                if fp_progs is not None:
                    progs = [p for p in PROGRAMS[fam] if p in fp_progs]
                else:
                    progs = training_programs(fam, synth_effects and source not in EVALUATION_ONLY)
                if fam == "drums" and (rng.random() < 0.8 or not progs):
                    kits = DRUM_KITS if fp_progs is None else [0]
                    s["kit"] = rng.choice(kits)
                else:
                    s["program"] = rng.choice(progs)
                if fp_notes is not None:
                    s["drum_notes"] = sorted(fp_notes)
            elif source == "avl":
                s["kit_file"] = rng.randrange(len(AVL_KITS))
            elif source in ("espeak", "festival"):
                s["kind"] = rng.choice(["speech", "sung", "sung"])
                s["voice"] = (rng.choice(ESPEAK_VOICES) + "+" + rng.choice(ESPEAK_VARIANTS) if source == "espeak"
                              else rng.choice(list(FESTIVAL_VOICES)))
            else:
                s["kind"] = "noise"
                s["noise"] = rng.choice(["filtered", "clicks", "crackle", "sweep", "riser", "whoosh"])
            s["fx"] = effects.plan(rng, fam, s.get("program"), voice=fam == "vocal")
            s["rate"] = rng.choice(effects.RATES)
            jobs.append(s)
    return jobs


def work_items(jobs, source, batch):
    """MIDI clips in shuffled runs of `batch` sharing one synthesiser and rate; every other clip on its own."""
    rng = random.Random(source_seed(source) + 1)
    midi = [s for s in jobs if s["kind"] == "midi"]
    rng.shuffle(midi)
    items = []
    for i in range(0, len(midi), batch):
        run = midi[i:i + batch]
        shared = dict(rate=rng.choice(effects.RATES), synth_reverb=rng.random() < 0.4,
                      room=round(rng.uniform(0.2, 0.9), 2), rev_level=round(rng.uniform(0.2, 0.8), 2),
                      synth_chorus=rng.random() < 0.3, gain=round(rng.uniform(0.3, 0.6), 2))
        for s in run:
            s.update(shared)
        items.append(run)
    items += [[s] for s in jobs if s["kind"] != "midi"]
    return items


# ---------------------------------------------------------------------------------------------------------------
# MIDI sources.

FILE_TEMPO = music.FILE_TEMPO
PPQ = music.PPQ


def clip_events(rng, job, offset):
    """The MIDI events of one clip whose music starts offset seconds into the file; records the style played."""
    tempo = job["tempo"]
    beats = job["seconds"] * tempo / 60.0
    kit = "kit" in job or job["source"] == "avl"
    sc = music.Score(9 if "kit" in job else 0, tempo, offset)
    pre = -0.02 * tempo / 60.0
    sc.cc(121, 0, pre)
    sc.bend(8192, pre)
    sc.cc(0, 0, pre)
    sc.program(job.get("kit", job.get("program", 0)), pre / 2)
    sc.cc(7, 100, pre / 2)
    sc.cc(11, 127, pre / 2)
    sc.cc(64, 0, pre / 2)
    sc.cc(91, rng.randint(20, 90) if job.get("synth_reverb") else 0, pre / 2)
    sc.cc(93, rng.randint(10, 70) if job.get("synth_chorus") else 0, pre / 2)
    vel = job["velocity"]
    if kit:
        job["style"] = music.drum_part(rng, sc, beats, vel, set(job["drum_notes"]) if "drum_notes" in job else None)
    else:
        job["style"] = music.pitched_part(rng, sc, job["family"], job["program"], job["root"], beats, vel)
    # Silence everything well after the part of the render that is kept, before the next clip starts.
    sc.cc(64, 0, beats + 0.5 * tempo / 60.0)
    sc.cc(123, 0, beats + 1.2 * tempo / 60.0)
    sc.cc(120, 0, beats + 1.3 * tempo / 60.0)
    return sc.events


# The Sonivox renderer, compiled from sonivox_render.c into the output folder by main() when that bank is rendered.
SONIVOX_RENDER = None


def build_sonivox_render(out):
    exe = os.path.join(out, "tmp", "sonivox_render")
    here = os.path.dirname(os.path.abspath(__file__))
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "sonivox"], check=True, capture_output=True,
                           text=True).stdout.split()
    subprocess.run(["cc", "-O2", os.path.join(here, "sonivox_render.c")] + flags + ["-o", exe], check=True)
    return exe


def synth_command(job, mid, wav):
    rate = job["rate"]
    source = job["source"]
    if source == "sonivox":  # its own rate and effects; the clip is brought to the job's rate afterwards
        return [SONIVOX_RENDER, mid, wav, "1" if job["synth_reverb"] else "0", "1" if job["synth_chorus"] else "0"]
    if source == "freepats":
        return ["timidity", "-c", FREEPATS_CFG, "-Ow", "-o", wav, "--output-mono", "-s", str(rate),
                "-EFreverb=%s" % ("d" if job["synth_reverb"] else "0"), "-EFchorus=%s" % ("d" if job["synth_chorus"]
                                                                                       else "0"), mid]
    sf2 = AVL_KITS[job["kit_file"]] if source == "avl" else BANKS[source][1]
    return ["fluidsynth", "-ni", "-q", "-F", wav, "-T", "wav", "-O", "s16", "-r", str(rate), "-g", str(job["gain"]),
            "-R", "1" if job["synth_reverb"] else "0", "-C", "1" if job["synth_chorus"] else "0",
            "-o", "synth.reverb.room-size=%.2f" % job["room"], "-o", "synth.reverb.level=%.2f" % job["rev_level"],
            "-o", "synth.polyphony=256", sf2, mid]


def render_midi_batch(jobs, tmp):
    """Renders several clips in one synthesiser run (loading the bank dominates the cost), then cuts them."""
    gap = 3.5
    events, starts, t = [], [], 0.5
    for job in jobs:
        starts.append(t)
        events += clip_events(random.Random(job["seed"]), job, t)
        t += job["seconds"] + gap
    mid = os.path.join(tmp, "a.mid")
    wav = os.path.join(tmp, "a.wav")
    events.append((int(round(t * FILE_TEMPO / 60.0 * PPQ)), bytes([0xB0, 110, 0])))  # keeps the render running
    music.write_midi(mid, events, FILE_TEMPO, PPQ)
    subprocess.run(synth_command(jobs[0], mid, wav), check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    audio, rate = read_wav(wav)
    out = []
    for job, start in zip(jobs, starts):
        rng = random.Random(job["seed"] + 17)
        a = int(start * rate)
        b = int((start + job["seconds"] + rng.uniform(0.1, 0.8)) * rate)
        out.append(audio[a:b].copy())
    return out, rate


def read_wav(path):
    with wave.open(path, "rb") as w:
        ch, width, rate, n = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
        raw = w.readframes(n)
    assert width == 2, width
    x = np.frombuffer(raw, np.int16).astype(np.float32) / 32768.0
    return x.reshape(-1, ch).mean(axis=1), rate


# ---------------------------------------------------------------------------------------------------------------
# Voices.

ESPEAK_VOICES = ["en", "en-us", "en-gb-scotland", "de", "es", "it", "fr", "pt", "nl", "pl", "sv", "cs"]
ESPEAK_VARIANTS = ["m1", "m2", "m3", "m4", "m6", "m7", "f1", "f2", "f3", "f4", "f5", "klatt", "klatt3"]
FESTIVAL_VOICES = {"kal_diphone": "en", "ked_diphone": "en", "cmu_us_slt_arctic_hts": "en", "lp_diphone": "it",
                   "pc_diphone": "it", "czech_dita": "cs", "czech_machac": "cs", "suo_fi_lj_diphone": "fi",
                   "hy_fi_mv_diphone": "fi", "upc_ca_ona_hts": "ca", "msu_ru_nsh_clunits": "ru"}
TEXTS = {
    "en": "the morning light falls across the quiet river and every window in the town is open while the music "
          "plays somewhere far away we should meet again before the summer ends please call me when you arrive "
          "the train was late because of the snow there is nothing left to say about it now",
    "it": "la luce del mattino cade sul fiume tranquillo e ogni finestra della citta e aperta mentre la musica "
          "suona lontano dovremmo vederci ancora prima che finisca l estate chiamami quando arrivi",
    "cs": "ranni svetlo pada na tichou reku a vsechna okna ve meste jsou otevrena zatimco hudba hraje nekde "
          "daleko meli bychom se znovu sejit nez skonci leto zavolej mi az prijedes",
    "fi": "aamun valo laskeutuu hiljaisen joen ylle ja jokainen ikkuna kaupungissa on auki kun musiikki soi "
          "jossain kaukana meidan pitaisi tavata taas ennen kuin kesa loppuu soita minulle kun tulet",
    "ca": "la llum del mati cau sobre el riu tranquil i totes les finestres de la ciutat son obertes mentre la "
          "musica sona lluny hauriem de tornar a veure ns abans que acabi l estiu truca m quan arribis",
    "ru": "утренний свет падает на тихую реку и все окна в городе открыты пока где то далеко играет музыка "
          "мы должны встретиться снова до конца лета позвони мне когда приедешь",
}
SUNG = {"en": ["la", "laa", "ah", "oh", "ooh", "mmm", "na", "noo", "hey", "yeah", "love", "baby", "ooo", "ay"],
        "it": ["la", "amore", "cuore", "oh", "ah", "mare", "sole", "vola"],
        "cs": ["la", "ah", "oh", "laska", "srdce", "noc", "na"],
        "fi": ["la", "aa", "oo", "rakkaus", "yo", "kuu", "sydan"],
        "ca": ["la", "ah", "oh", "amor", "cor", "mar", "nit"],
        "ru": ["ла", "а", "о", "любовь", "ночь", "сердце", "на"]}


def speak(tmp, engine, voice, text, rng):
    wav = os.path.join(tmp, "s.wav")
    if engine == "espeak":
        cmd = ["espeak-ng", "-v", voice, "-s", str(rng.randint(110, 210)), "-p", str(rng.randint(20, 80)), "-w", wav,
               text]
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    else:
        txt = os.path.join(tmp, "s.txt")
        with open(txt, "w", encoding="utf-8") as f:
            f.write(text + "\n")
        subprocess.run(["text2wave", "-eval", "(voice_%s)" % voice, txt, "-o", wav], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    return read_wav(wav)


def voice_language(job):
    if job["source"] == "festival":
        return FESTIVAL_VOICES[job["voice"]]
    lang = job["voice"].split("+")[0].split("-")[0]
    return lang if lang in TEXTS else "en"


def render_speech(rng, job, tmp):
    words = TEXTS[voice_language(job)].split()
    parts, total, rate = [], 0.0, SR
    while total < job["seconds"]:
        k = rng.randrange(len(words))
        text = " ".join(words[k:k + rng.randint(5, 14)])
        x, rate = speak(tmp, job["source"], job["voice"], text, rng)
        parts.append(x)
        parts.append(np.zeros(int(rng.uniform(0.05, 0.3) * rate), np.float32))
        total += len(x) / rate
    return np.concatenate(parts)[:int(job["seconds"] * rate)], rate


def segments(x, rate, min_gap=0.08):
    """Splits speech into the stretches between pauses."""
    env = np.convolve(np.abs(x), np.ones(int(0.01 * rate)) / int(0.01 * rate), mode="same")
    loud = env > 0.02 * (env.max() + 1e-9)
    out, start, quiet = [], None, 0
    for i, v in enumerate(loud):
        if v:
            if start is None:
                start = i
            quiet = 0
        elif start is not None:
            quiet += 1
            if quiet > min_gap * rate:
                out.append(x[start:i - quiet])
                start = None
    if start is not None:
        out.append(x[start:])
    return [s for s in out if len(s) > 0.06 * rate]


def hold_vowel(y, seconds, rate):
    n = len(y)
    g = int(0.06 * rate)
    if n < 2 * g:
        return y
    grain = y[n // 3:n // 3 + g] * np.hanning(g).astype(np.float32)
    reps = int(seconds * rate / (g // 2))
    body = np.zeros(reps * (g // 2) + g, np.float32)
    for r in range(reps):
        body[r * (g // 2):r * (g // 2) + g] += grain
    return np.concatenate([y[:n // 3], body, y[n // 3 + g:]])


def render_sung(rng, job, tmp):
    """Sung-like vocal: syllables spoken in one breath, cut apart, retuned to a melody, vowels held, overlapped."""
    lang = voice_language(job)
    text = ", ".join(rng.choice(SUNG[lang]) for _ in range(rng.randint(8, 16)))
    x, rate = speak(tmp, job["source"], job["voice"], text, rng)
    sylls = segments(x, rate)
    if not sylls:
        return x, rate
    h = music.Harmony(rng, job["root"], 4.0)
    notes = h.scale_notes(45, 76)
    pos = len(notes) // 2
    out = np.zeros(int((job["seconds"] + 2) * rate), np.float32)
    t, i = 0.0, 0
    base = rng.uniform(100, 220)
    while t < job["seconds"]:
        y = sylls[i % len(sylls)]
        i += 1
        pos = max(0, min(len(notes) - 1, pos + rng.choice([-2, -1, 0, 1, 2])))
        ratio = max(0.6, min(2.2, 440.0 * 2 ** ((notes[pos] - 69) / 12) / base))
        if abs(ratio - 1) > 0.02:
            y = effects.resample(y, rate, int(rate / ratio))
        y = hold_vowel(y, rng.uniform(0.3, 1.2), rate)
        y = y * np.hanning(len(y)).astype(np.float32) ** 0.2
        start = int(t * rate)
        end = min(len(out), start + len(y))
        out[start:end] += y[:end - start]
        t += len(y) / rate * rng.uniform(0.75, 1.0)
    return out[:int(job["seconds"] * rate)], rate


# ---------------------------------------------------------------------------------------------------------------
# Generated sound effects.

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



# ---------------------------------------------------------------------------------------------------------------
# Processing and storage.

def finish(job, x, rate, bleed=None):
    """Processing at the clip's rate, conversion to 32 kHz, silence stripping as the helper does it, peak 0.9."""
    x = np.asarray(x, np.float32)
    if len(x) == 0 or np.abs(x).max() < 1e-4:
        return None
    if rate != job["rate"]:
        x = effects.resample(x, rate, job["rate"])
        if bleed is not None:
            bleed = effects.resample(bleed, rate, job["rate"])
        rate = job["rate"]
    if bleed is not None and "bleed" in job["fx"]:
        x = effects.mix_bleed(x, bleed, job["fx"]["bleed"])
    x = effects.apply(np.random.default_rng(job["seed"] + 1), x / np.abs(x).max(), rate, job["fx"])
    x = effects.resample(x, rate, SR)
    fade = min(len(x), int(0.03 * SR))
    if fade > 0:
        x[-fade:] *= np.linspace(1, 0, fade, dtype=np.float32)
    peak = np.abs(x).max() if len(x) else 0.0
    if peak < 1e-4:
        return None
    x = common.strip_silence(x / peak)
    if len(x) < 1600:
        return None
    x = x[:int(10.5 * SR)]
    x = 0.9 * x / np.abs(x).max()
    return (x * 32767).astype(np.int16)


def family_source(source, families, plans, make, described):
    """The command line of a source that makes its families' stems itself (modelled.py, stk.py): --out, --per-family,
    --families (some of `families`), --jobs. plans(per_family, chosen) gives the stems' plans, make(plan) a stem and
    the style it played (None for no stem), described(plan) what the stem's description holds beside its source,
    family, label, program, style and processing. Writes <out>/<source>.npz."""
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--per-family", type=int, default=320)
    ap.add_argument("--families", default=",".join(families), help="which of " + ", ".join(families))
    ap.add_argument("--jobs", type=int, default=3)
    args = ap.parse_args()
    chosen = args.families.split(",")
    unknown = set(chosen) - set(families)
    if unknown:
        ap.error("%s makes no %s" % (source, ", ".join(sorted(unknown))))
    os.makedirs(args.out, exist_ok=True)
    jobs = plans(args.per_family, chosen)
    with Pool(args.jobs) as pool:
        made = pool.map(make, jobs, chunksize=4)
    clips, meta = [], []
    for job, (y, style) in zip(jobs, made):
        if y is None:
            continue
        clips.append(y)
        meta.append(dict({"source": source, "family": job["family"], "label": common.LABELS.index(job["family"]),
                          "program": job["program"], "style": style}, **described(job), fx=job["fx"]))
    offsets = common.save_source(args.out, source, clips, meta)
    counts = {lab: sum(m["family"] == lab for m in meta) for lab in chosen}
    print(source, "clips", len(clips), "hours %.2f" % (offsets[-1] / SR / 3600), counts)


def render_work(jobs):
    """One unit of work: MIDI clips rendered together, or one voice or generated clip."""
    with tempfile.TemporaryDirectory(dir=jobs[0]["tmp"]) as tmp:
        if jobs[0]["kind"] == "midi":
            raw, rate = render_midi_batch(jobs, tmp)
            out = []
            for k, (job, x) in enumerate(zip(jobs, raw)):
                others = [raw[j] for j in range(len(jobs)) if jobs[j]["family"] != job["family"]]
                bleed = others[(job["seed"] >> 3) % len(others)] if others else None
                out.append((job, finish(job, x, rate, bleed)))
            return out
        job = jobs[0]
        rng = random.Random(job["seed"])
        if job["kind"] == "speech":
            x, rate = render_speech(rng, job, tmp)
        elif job["kind"] == "sung":
            x, rate = render_sung(rng, job, tmp)
        else:
            x, rate = render_noise(rng, job, tmp), SR
        return [(job, finish(job, x, rate))]


def render_source(source, count, out, jobs_n, synth_effects=False):
    tmp = os.path.join(out, "tmp")
    os.makedirs(tmp, exist_ok=True)
    jobs = plan(source, count, tmp, synth_effects)
    for i, s in enumerate(jobs):
        s["index"] = i
    batch = 32 if source == "musescore" else 16
    items = work_items(jobs, source, batch)
    done = {}
    with Pool(jobs_n) as pool:
        for results in pool.imap_unordered(render_work, items):
            for job, x in results:
                done[job["index"]] = (job, x)
            if len(done) // 200 != (len(done) - len(results)) // 200:
                print(source, len(done), "/", len(jobs), flush=True)
    clips, meta = [], []
    for i in range(len(jobs)):
        job, x = done[i]
        if x is not None:
            clips.append(x)
            meta.append({k: v for k, v in job.items() if k not in ("tmp", "drum_notes")})
    offsets = common.save_source(out, source, clips, meta)
    print(source, "clips", len(clips), "of", len(jobs), "hours %.2f" % (offsets[-1] / SR / 3600), flush=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--per-family", type=int, default=150, help="clips per family from each training GM bank")
    ap.add_argument("--eval-per-family", type=int, default=60, help="clips per family from the evaluation bank")
    ap.add_argument("--extra", type=int, default=150, help="clips from each single-family source")
    ap.add_argument("--sources", default=",".join(ALL_SOURCES))
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--synth-effects", action="store_true", help="training banks play GM's synth effects as synth")
    args = ap.parse_args()
    os.makedirs(os.path.join(args.out, "tmp"), exist_ok=True)
    if "sonivox" in args.sources.split(","):
        global SONIVOX_RENDER
        SONIVOX_RENDER = build_sonivox_render(args.out)
    for source in args.sources.split(","):
        if source in EVALUATION_ONLY:
            count = args.eval_per_family
        elif source in BANKS:
            count = args.per_family
        else:
            count = args.extra
        render_source(source, count, args.out, args.jobs, args.synth_effects)


if __name__ == "__main__":
    main()
