"""What a mix engineer's stems go through before the helper hears them, for the sound-model clips.

EQ (tilt, a broad bell, high- and low-pass), drive for guitars (and now and then bass, synth, organ or voice),
compression, reverb from room, hall and plate impulses synthesised here, a noise floor (hiss or mains hum), and
the sample rate: clips are processed at 32, 44.1, 48 or 96 kHz and brought to 32 kHz with the same converter the
helper's feature extractor uses (libsoxr, high quality).
"""

import ctypes
import ctypes.util
import math

import numpy as np
from scipy import signal

RATES = [32000, 44100, 48000, 96000]

_soxr = None


def _lib():
    global _soxr
    if _soxr is None:
        _soxr = ctypes.CDLL(ctypes.util.find_library("soxr") or "libsoxr.so.0")
        _soxr.soxr_oneshot.restype = ctypes.c_char_p
        _soxr.soxr_oneshot.argtypes = [ctypes.c_double, ctypes.c_double, ctypes.c_uint, ctypes.c_void_p,
                                       ctypes.c_size_t, ctypes.POINTER(ctypes.c_size_t), ctypes.c_void_p,
                                       ctypes.c_size_t, ctypes.POINTER(ctypes.c_size_t), ctypes.c_void_p,
                                       ctypes.c_void_p, ctypes.c_void_p]
    return _soxr


def resample(x, src, dst):
    """Mono float32 from src to dst Hz through libsoxr's default (high quality) converter, as the helper does."""
    x = np.ascontiguousarray(x, np.float32)
    if src == dst or len(x) == 0:
        return x
    n_out = int(math.ceil(len(x) * dst / src))
    out = np.zeros(n_out, np.float32)
    odone = ctypes.c_size_t(0)
    err = _lib().soxr_oneshot(float(src), float(dst), 1, x.ctypes.data, len(x), None, out.ctypes.data, n_out,
                              ctypes.byref(odone), None, None, None)
    if err:
        raise RuntimeError("soxr: %s" % err.decode())
    return out[:odone.value]


def log_uniform(rng, lo, hi):
    return math.exp(rng.uniform(math.log(lo), math.log(hi)))


def plan(rng, family, program=None, voice=False):
    """Random processing settings for one clip (stored with the clip's description)."""
    a = {}
    if rng.random() < 0.7:
        a["tilt"] = round(rng.uniform(-3.0, 3.0), 2)  # dB per octave around 1 kHz
    if rng.random() < 0.5:
        a["bell"] = [round(log_uniform(rng, 80, 8000)), round(rng.uniform(-8, 8), 1), round(rng.uniform(0.5, 2.5), 2)]
    if rng.random() < 0.4:
        a["hpf"] = round(log_uniform(rng, 25, 200 if family not in ("bass", "drums") else 60))
    if rng.random() < 0.2:
        a["lpf"] = round(log_uniform(rng, 5000, 15000))
    drive_p = {"guitar": 0.45, "bass": 0.12, "synth": 0.15, "vocal": 0.05, "keys": 0.08}.get(family, 0.0)
    if program in (29, 30):
        drive_p = 0.25
    if rng.random() < drive_p:
        a["drive"] = round(log_uniform(rng, 2, 40 if family == "guitar" else 6), 2)
        a["cab"] = family == "guitar" and rng.random() < 0.8
    if rng.random() < 0.6:
        a["comp"] = [round(rng.uniform(-30, -6), 1), round(rng.uniform(2, 10), 1), round(log_uniform(rng, 0.01, 0.2), 3)]
    if rng.random() < (0.7 if voice else 0.55):
        kind = rng.choice(["room", "room", "hall", "plate"])
        rt = {"room": rng.uniform(0.2, 0.8), "hall": rng.uniform(1.2, 3.2), "plate": rng.uniform(0.8, 2.2)}[kind]
        a["reverb"] = [kind, round(rt, 2), round(rng.uniform(-20, -3), 1), round(rng.uniform(0, 0.04), 3)]
    if rng.random() < 0.5:
        a["noise"] = [rng.choice(["white", "pink", "hum50", "hum60"]), round(rng.uniform(-80, -50), 1)]
    if rng.random() < 0.3:
        a["bleed"] = round(rng.uniform(-35, -20), 1)
    return a


def _spectral_gain(n, sr, a):
    f = np.fft.rfftfreq(n, 1.0 / sr)
    fs = np.maximum(f, 1.0)
    db = np.zeros_like(f)
    if "tilt" in a:
        db += a["tilt"] * np.log2(fs / 1000.0)
    if "bell" in a:
        centre, gain, width = a["bell"]
        db += gain * np.exp(-0.5 * (np.log2(fs / centre) / (width / 2)) ** 2)
    db = np.clip(db, -24, 18)
    g = 10.0 ** (db / 20.0)
    if "hpf" in a:
        g *= 1.0 / np.sqrt(1.0 + (a["hpf"] / fs) ** 4)
    if "lpf" in a:
        g *= 1.0 / np.sqrt(1.0 + (f / a["lpf"]) ** 8)
    return g


def eq(x, sr, a):
    if not any(k in a for k in ("tilt", "bell", "hpf", "lpf")):
        return x
    n = len(x)
    size = 1 << int(math.ceil(math.log2(max(n, 2))))
    return np.fft.irfft(np.fft.rfft(x, size) * _spectral_gain(size, sr, a), size)[:n].astype(np.float32)


def drive(x, sr, amount, cab):
    peak = np.abs(x).max() + 1e-9
    y = np.tanh(amount * x / peak + 0.1 * amount * (x / peak) ** 2) / math.tanh(amount)
    if cab:  # a guitar cabinet: no lows below 80 Hz, a presence hump, nothing much above 5 kHz
        sos = signal.butter(2, [80, 5000], btype="band", fs=sr, output="sos")
        y = signal.sosfilt(sos, y)
    return y.astype(np.float32)


def compress(x, sr, thr_db, ratio, tau):
    a = math.exp(-1.0 / (tau * sr))
    ms = signal.lfilter([1 - a], [1, -a], x.astype(np.float64) ** 2)
    level = 10 * np.log10(ms + 1e-12)
    thr = level.max() + thr_db
    gain_db = np.minimum(0.0, (thr - level) * (1 - 1.0 / ratio))
    return (x * 10.0 ** (gain_db / 20.0)).astype(np.float32)


def impulse(rng, sr, kind, rt60, predelay):
    """A synthetic impulse response: sparse early reflections, then a dense tail that decays faster at the top."""
    n = int(sr * min(rt60 * 1.3, 4.0)) + 1
    t = np.arange(n) / sr
    noise = rng.standard_normal(n)
    tail = np.zeros(n)
    edges = [0, 500, 4000, sr / 2 - 1]
    factors = [1.3, 1.0, 0.55] if kind != "plate" else [0.9, 1.0, 0.8]
    for (lo, hi), k in zip(zip(edges[:-1], edges[1:]), factors):
        if lo == 0:
            sos = signal.butter(2, hi, btype="low", fs=sr, output="sos")
        elif hi >= sr / 2 - 1:
            sos = signal.butter(2, lo, btype="high", fs=sr, output="sos")
        else:
            sos = signal.butter(2, [lo, hi], btype="band", fs=sr, output="sos")
        tail += signal.sosfilt(sos, noise) * np.exp(-6.91 * t / (rt60 * k))
    build = {"room": 0.008, "hall": 0.03, "plate": 0.002}[kind]
    tail *= 1.0 - np.exp(-t / build)
    early = np.zeros(n)
    if kind != "plate":
        for _ in range(rng.integers(6, 14)):
            at = int(sr * rng.uniform(0.002, 0.025 if kind == "room" else 0.07))
            early[at] += rng.uniform(-1, 1) * math.exp(-at / sr / 0.05)
    ir = tail / (np.sqrt((tail ** 2).sum()) + 1e-12) + 0.7 * early / (np.sqrt((early ** 2).sum()) + 1e-12)
    return np.concatenate([np.zeros(int(predelay * sr)), ir])


def reverb(rng, x, sr, kind, rt60, wet_db, predelay):
    ir = impulse(rng, sr, kind, rt60, predelay)
    wet = signal.fftconvolve(x, ir)
    wet *= np.sqrt((x.astype(np.float64) ** 2).sum() / ((wet ** 2).sum() + 1e-12))
    y = np.zeros(len(wet), np.float64)
    y[:len(x)] = x
    return (y + wet * 10.0 ** (wet_db / 20.0)).astype(np.float32)


def noise_floor(rng, x, sr, kind, level_db):
    n = len(x)
    if kind.startswith("hum"):
        f0 = 50.0 if kind == "hum50" else 60.0
        t = np.arange(n) / sr
        z = sum(np.sin(2 * np.pi * f0 * k * t + rng.uniform(0, 6.3)) / k for k in (1, 2, 3, 5))
    else:
        z = rng.standard_normal(n)
        if kind == "pink":
            z = signal.lfilter([0.049922035, -0.095993537, 0.050612699, -0.004408786],
                               [1, -2.494956002, 2.017265875, -0.522189400], z)
    z = z / (np.abs(z).max() + 1e-12)
    return (x + z * np.abs(x).max() * 10.0 ** (level_db / 20.0)).astype(np.float32)


def apply(rng, x, sr, a):
    """The processing chain of one clip at rate sr (bleed is mixed in by the caller beforehand)."""
    x = np.asarray(x, np.float32)
    if len(x) == 0 or np.abs(x).max() < 1e-6:
        return x
    x = eq(x, sr, a)
    if "drive" in a:
        x = drive(x, sr, a["drive"], a.get("cab", False))
    if "comp" in a:
        x = compress(x, sr, *a["comp"])
    if "reverb" in a:
        x = reverb(rng, x, sr, *a["reverb"])
    if "noise" in a:
        x = noise_floor(rng, x, sr, *a["noise"])
    return x


def mix_bleed(x, other, level_db):
    """Adds another source under x at level_db relative to x (RMS)."""
    if len(other) == 0:
        return x
    other = np.resize(other, len(x)) if len(other) < len(x) else other[:len(x)]
    rx = np.sqrt((x.astype(np.float64) ** 2).mean()) + 1e-12
    ro = np.sqrt((other.astype(np.float64) ** 2).mean()) + 1e-12
    return (x + other * (rx / ro) * 10.0 ** (level_db / 20.0)).astype(np.float32)
