"""Shared constants and signal steps of the sound-model pipeline.

The helper feeds the model 10 s windows of 32 kHz mono audio after removing silent stretches; short material
(under 3 s once stripped) is placed inside a zero-filled window. The training data is shaped the same way here,
so that what the network learns from is what it will be shown.
"""

import json
import math
import os

import numpy as np

LABELS = ["bass", "brass", "drums", "guitar", "keys", "sfx", "strings", "synth", "vocal", "woodwinds"]

# The helper acts on a verdict without asking from this probability on (CoreMLAudioAnalysis::kOVS3Threshold); the
# two must move together. threshold.py chooses it on one half of the real recordings and reports it on the other.
CONFIDENT = 0.95

SAMPLE_RATE = 32000
WINDOW = 320000            # 10 s at 32 kHz: the model's input length
SHORT_LIMIT = 96000        # material shorter than 3 s is placed, not cut
PLACEMENTS = 5
AUDIBLE_PEAK = 0.0031622776  # -50 dBFS
STRIP_TOP_DB = 35.0
FRAME, HOP = 2048, 512      # frame power for silence stripping

# Front end of the network: 512-point spectra every 10 ms, folded into 64 bands, in log power.
N_FFT = 512
FE_HOP = 320
N_BANDS = 64
F_MIN = 20.0
F_MAX = 16000.0
LOG_EPS = 1e-10
N_FRAMES = (WINDOW - N_FFT) // FE_HOP + 1  # 999


def frame_power(x):
    """Power of frames of 2048 samples centred every 512 samples (zeros beyond the signal)."""
    n = len(x)
    count = n // HOP + 1
    sq = np.concatenate([[0.0], np.cumsum(x.astype(np.float64) ** 2)])
    starts = np.clip(np.arange(count) * HOP - FRAME // 2, 0, n)
    ends = np.clip(np.arange(count) * HOP + FRAME // 2, 0, n)
    return (sq[ends] - sq[starts]) / FRAME


def strip_silence(x, top_db=STRIP_TOP_DB):
    """Removes every stretch quieter than top_db below the loudest frame, inner gaps included."""
    n = len(x)
    if n == 0:
        return x[:0]
    if n < FRAME:
        return x
    p = frame_power(x)
    peak = p.max()
    if peak <= 0:
        return x[:0]
    sound = p > peak * 10.0 ** (-top_db / 10.0)
    if not sound.any():
        return x[:0]
    if sound.all():
        return x
    parts = []
    k = 0
    count = len(sound)
    while k < count:
        if not sound[k]:
            k += 1
            continue
        start = k
        while k < count and sound[k]:
            k += 1
        parts.append(x[min(n, start * HOP):min(n, k * HOP)])
    return np.concatenate(parts) if parts else x[:0]


def round_half_away(v):
    return int(math.floor(v + 0.5)) if v >= 0 else -int(math.floor(-v + 0.5))


def placement_offsets(content, window=WINDOW, count=PLACEMENTS):
    span = window - content
    if span <= 0 or count < 2:
        return [0]
    out = []
    for i in range(count):
        v = round_half_away(i * span / (count - 1))
        if not out or out[-1] != v:
            out.append(v)
    return out


def sampled_starts(n, length=WINDOW, max_count=3):
    if length <= 0:
        return []
    starts = list(range(0, n, length)) if length < n else [0]
    if len(starts) >= 2 and n - starts[-1] < min(length, SHORT_LIMIT):
        starts.pop()
    s = len(starts)
    if max_count <= 0 or max_count >= s:
        return starts
    if max_count == 1:
        return [starts[s // 2]]
    return [starts[round_half_away(i * (s - 1) / (max_count - 1))] for i in range(max_count)]


def helper_windows(stripped):
    """The windows the helper would build from already stripped material, and whether they are placements."""
    n = len(stripped)
    if n < SHORT_LIMIT:
        wins = []
        for off in placement_offsets(n):
            w = np.zeros(WINDOW, np.float32)
            at = min(WINDOW - n, max(off, 0))
            w[at:at + n] = stripped
            wins.append(w)
        return wins, True
    wins = []
    for s in sampled_starts(n):
        w = np.zeros(WINDOW, np.float32)
        part = stripped[s:min(n, s + WINDOW)]
        w[:len(part)] = part
        wins.append(w)
    return wins, False


def hann(n):
    k = np.arange(n)
    return 0.5 - 0.5 * np.cos(2.0 * np.pi * k / n)  # periodic


def band_centres():
    """Centre frequencies of the bands: mel-spaced, but never closer than one spectral bin apart."""
    df = SAMPLE_RATE / N_FFT

    def mel(f):
        return 2595.0 * np.log10(1.0 + f / 700.0)

    def imel(m):
        return 700.0 * (10.0 ** (m / 2595.0) - 1.0)

    for k in range(1, N_BANDS):
        lo = F_MIN + k * df
        pts = imel(np.linspace(mel(lo), mel(F_MAX), N_BANDS - k + 1))
        if pts[1] - pts[0] >= df:
            lin = F_MIN + np.arange(k) * df
            return np.concatenate([[max(F_MIN - df, 0.0)], lin, pts])  # lower edge, centres..., upper edge
    raise RuntimeError("no band layout")


def band_matrix():
    """[bins, bands] triangular weights (peak 1) over the bins of an N_FFT-point spectrum."""
    edges = band_centres()  # N_BANDS + 2 points
    assert len(edges) == N_BANDS + 2, len(edges)
    freqs = np.arange(N_FFT // 2 + 1) * SAMPLE_RATE / N_FFT
    m = np.zeros((len(freqs), N_BANDS), np.float64)
    for b in range(N_BANDS):
        lo, c, hi = edges[b], edges[b + 1], edges[b + 2]
        up = (freqs - lo) / max(c - lo, 1e-9)
        down = (hi - freqs) / max(hi - c, 1e-9)
        m[:, b] = np.clip(np.minimum(up, down), 0.0, None)
    # Every band must see at least one bin.
    assert (m.sum(axis=0) > 0).all()
    return m.astype(np.float32)


def dft_kernels():
    """Windowed cosine and sine kernels [bins, N_FFT], scaled so a full-scale sine peaks near power 1."""
    w = hann(N_FFT)
    scale = 2.0 / w.sum()
    n = np.arange(N_FFT)
    k = np.arange(N_FFT // 2 + 1)[:, None]
    ang = 2.0 * np.pi * k * n[None, :] / N_FFT
    cos = (w[None, :] * np.cos(ang) * scale).astype(np.float32)
    sin = (-w[None, :] * np.sin(ang) * scale).astype(np.float32)
    return cos, sin


def save_source(out, source, clips, meta):
    """Writes one source's clips as `<out>/<source>.npz` (audio, offsets, labels, meta); returns the
    offsets, whose last is the number of samples."""
    offsets = np.cumsum([0] + [len(c) for c in clips])
    np.savez(os.path.join(out, source + ".npz"), audio=np.concatenate(clips), offsets=offsets,
             labels=np.array([m["label"] for m in meta]), meta=json.dumps(meta))
    return offsets
