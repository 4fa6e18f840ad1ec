#!/usr/bin/python3
"""Trains the sound model on the rendered clips and calibrates its confidence.

The clips of the chosen sources are read from <data>/<source>.npz (render.py); --exclude leaves sources out, which
is how the leave-one-source-out models are made. The evaluation-only bank is never read here.

The front end has no trained weights, so the band power of every clip is computed once (cached beside the clips);
each training example is then assembled the way the helper builds a window: short material (under 3 s) at a random
position inside a silent 10 s window, longer material from the window's start, zero-filled after its end. Families
are drawn equally often. Augmentation on top of the processing baked into the clips: level (-45 dB to 0 dB peak),
a random spectral tilt and bell, bleed of another family at -35 to -20 dB under long material, a faint noise floor,
and masked bands and time steps; with --recorded, a share made to sound recorded (see make_batch). --weight draws
the clips of some sources more often within their family (the few recorded samples of sampled.py, source "lmms").

After training, a temperature is fitted on a validation part of the training clips (never the held-out split) and on
mixtures of two of those clips (target: half of each family), so that the softmax is confident on clear material
and not on unclear material; it is stored with the weights.

With --teacher (a model file as export.load reads it, e.g. the exported ensemble) the network also learns the
teacher's verdicts: the teacher's calibrated logits on every clip placed as an unaugmented training window are
computed once, and each step's loss is (1 - --distill) of the cross-entropy with the labels plus --distill of the
divergence from the teacher's softmax at --distill-temperature (times its square), on the same augmented features.
With --teacher-online the teacher's logits are those of each step's own augmented and masked features instead.

Usage: train.py --data DIR --out model.pt [--epochs N] [--exclude fluid] [--seed 7]
       train.py --data DIR --out model.pt --calibrate-only    (refit the temperature of a trained model)
"""

import argparse
import json
import os
import sys
import time

import numpy as np
import torch
import torch.nn.functional as F
from scipy import signal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import model  # noqa: E402
import render  # noqa: E402

HOP = common.FE_HOP
FRAMES = common.N_FRAMES


TRAINING_SOURCES = ["fluid", "musescore", "csound", "freepats", "avl", "espeak", "festival", "noise"]


def load_split(path, raw=False):
    """The clips of one source as float32 (or, raw, as the stored int16), their labels and descriptions."""
    d = np.load(path)
    audio, offsets = d["audio"], d["offsets"]
    clips = [audio[offsets[i]:offsets[i + 1]] for i in range(len(offsets) - 1)]
    if not raw:
        clips = [to_float(c) for c in clips]
    return clips, d["labels"].astype(np.int64), json.loads(str(d["meta"]))


def to_float(clip):
    """A stored int16 clip as float32 at full scale +-1 (float clips are already there)."""
    return clip.astype(np.float32) / 32767.0 if clip.dtype == np.int16 else clip


def load_sources(data, sources):
    """Raw int16 clips of several sources (hours of audio stay small in memory until a clip is needed)."""
    clips, labels, meta = [], [], []
    for s in sources:
        c, l, m = load_split(os.path.join(data, s + ".npz"), raw=True)
        clips += c
        labels.append(l)
        meta += m
    return clips, np.concatenate(labels), meta


def excluded_bank_files(excluded):
    """The file names of the left-out banks: stems of other sources made from a bank's own samples (dry.py's, which
    name it as "bank") are left out with the bank."""
    return {os.path.basename(render.BANKS[b][1]) for b in excluded if render.BANKS.get(b, (None, None))[1]}


def source_band_power(front, data, source, clips):
    """Band power of every clip of one source, cached in <data>/<source>-bandpower-<N_FFT>x<N_BANDS>.npy.

    The frame count of a clip does not depend on the spectra's length, so the cache is named by the front end it
    was computed with: a cache of another front end would otherwise pass for this one's."""
    cache = os.path.join(data, "%s-bandpower-%dx%d.npy" % (source, common.N_FFT, common.N_BANDS))
    lengths = [len(c) for c in clips]
    if os.path.exists(cache):
        flat = np.load(cache)
        ends = np.cumsum([0] + [(HOP + n) // HOP + 1 for n in lengths])
        if flat.shape == (common.N_BANDS, ends[-1]):
            return [flat[:, ends[i]:ends[i + 1]] for i in range(len(clips))]
    bps = clip_band_power(front, [to_float(c) for c in clips])
    # Written beside and renamed into place: trainings started side by side compute the same cache, and one of
    # them must never read another's half-written file.
    partial = "%s.%d.npy" % (cache[:-len(".npy")], os.getpid())
    np.save(partial, np.concatenate(bps, axis=1))
    os.replace(partial, cache)
    return bps


def clip_band_power(front, clips, group=48):
    """Band power [bands, frames] of each clip with 320 silent samples before it (frame 0 straddles its start).

    Clips of similar length go through the FFT together; a clip's frames past its own end are dropped."""
    out = [None] * len(clips)
    order = np.argsort([len(c) for c in clips])
    with torch.no_grad():
        for g in range(0, len(order), group):
            idx = order[g:g + group]
            longest = max(len(clips[i]) for i in idx)
            batch = np.zeros((len(idx), HOP + longest + common.N_FFT), np.float32)
            for r, i in enumerate(idx):
                batch[r, HOP:HOP + len(clips[i])] = clips[i]
            bp = front.band_power_fft(torch.from_numpy(batch))[:, :, 0, :].numpy()
            for r, i in enumerate(idx):
                frames = (HOP + len(clips[i]) + common.N_FFT - common.N_FFT) // HOP + 1
                out[i] = bp[r, :, :frames].copy()
    return out


def place(canvas, bp, n_samples, frame_pos):
    """Writes clip band power into a [bands, FRAMES] canvas with the content starting at window frame frame_pos."""
    k0 = 0
    j0 = frame_pos - 1
    if j0 < 0:
        k0, j0 = -j0, 0
    count = min(bp.shape[1] - k0, FRAMES - j0)
    if count > 0:
        canvas[:, j0:j0 + count] += bp[:, k0:k0 + count]
    return j0, j0 + max(count, 0)


BAND_HZ = common.band_centres()[1:-1]  # centre of each band
FRAME_SECONDS = HOP / common.SAMPLE_RATE
GUITAR_BASS = (common.LABELS.index("guitar"), common.LABELS.index("bass"))


def smooth_response(rng, count):
    """A microphone's or preamp's colouring in dB per band: tilt, a few broad bells, a high and a low roll-off."""
    octaves = np.log2(BAND_HZ / 1000.0)
    db = rng.uniform(-2.5, 2.5) * octaves
    for _ in range(count):
        centre, width, height = rng.uniform(-5, 3.5), rng.uniform(0.3, 1.5), rng.uniform(-7, 7)
        db += height * np.exp(-((octaves - centre) / width) ** 2)
    if rng.random() < 0.45:  # a close microphone's proximity effect, or a thin one: a low shelf
        corner = effects_log_uniform(rng, 120, 500)
        db += rng.uniform(-6, 14) / (1 + (BAND_HZ / corner) ** 2)
    if rng.random() < 0.6:  # high roll-off of a microphone, a preamp or a converter
        cut = effects_log_uniform(rng, 3500, 15000)
        db -= 10 * np.log10(1 + (BAND_HZ / cut) ** rng.choice([2, 4, 6]))
    if rng.random() < 0.4:  # low cut
        cut = effects_log_uniform(rng, 30, 150)
        db -= 10 * np.log10(1 + (cut / BAND_HZ) ** 4)
    return db.astype(np.float32)


def effects_log_uniform(rng, lo, hi):
    return float(np.exp(rng.uniform(np.log(lo), np.log(hi))))


def cabinet(rng):
    """A guitar or bass cabinet and its microphone in dB per band: a steep band-pass with a presence peak."""
    lo, hi = effects_log_uniform(rng, 70, 160), effects_log_uniform(rng, 3000, 6500)
    db = -10 * np.log10(1 + (lo / BAND_HZ) ** 6) - 10 * np.log10(1 + (BAND_HZ / hi) ** 8)
    octaves = np.log2(BAND_HZ / effects_log_uniform(rng, 1200, 3500))
    db += rng.uniform(2, 8) * np.exp(-(octaves / rng.uniform(0.3, 0.8)) ** 2)
    return db.astype(np.float32)


def room(rng, x, lo, hi):
    """A room's or hall's tail in band power: each band smeared by an exponential decay, shorter in the highs."""
    rt = rng.uniform(0.15, 2.5)
    rts = rt * np.clip(1.3 - 0.25 * np.log2(np.maximum(BAND_HZ, 125) / 500.0), 0.35, 1.4)
    decay = 10.0 ** (-6.0 * FRAME_SECONDS / rts)  # power per frame
    wet = 10.0 ** (rng.uniform(-16, -2) / 10.0)
    end = min(FRAMES, hi + int(1.5 * rt / FRAME_SECONDS))
    src = x[:, lo:end].astype(np.float64)
    out = np.empty_like(src)
    for g in range(0, src.shape[0], 8):  # eight bands share one decay: close enough, and fast
        d = float(decay[g:g + 8].mean())
        out[g:g + 8] = signal.lfilter([1.0 - d], [1.0, -d], src[g:g + 8], axis=1)
    x[:, lo:end] += (wet * out).astype(np.float32)
    return lo, end


def compress(rng, x, lo, hi):
    """A compressor on the frames' total power: gain reduction above a threshold, with attack and release."""
    if hi - lo < 4:
        return
    env = x[:, lo:hi].sum(0) + 1e-20
    level = 10 * np.log10(env)
    thr = np.percentile(level, rng.uniform(20, 70))
    ratio = rng.uniform(2, 10)
    over = np.maximum(level - thr, 0.0)
    target = -over * (1 - 1 / ratio)
    gain = signal.lfilter([0.3], [1.0, -0.7], target)
    x[:, lo:hi] *= (10.0 ** (gain / 10.0)).astype(np.float32)[None, :]


def harmonic_matrix():
    """[bands, bands]: where the 2nd, 3rd and 5th harmonics of each band land, with falling weights."""
    m = np.zeros((common.N_BANDS, common.N_BANDS), np.float32)
    for ratio, weight in ((2.0, 1.0), (3.0, 0.6), (5.0, 0.3)):
        target = np.searchsorted(BAND_HZ, BAND_HZ * ratio)
        for src, dst in enumerate(target):
            if dst < common.N_BANDS:
                m[dst, src] += weight
    return m


HARMONICS = harmonic_matrix()


def saturate(rng, x, lo, hi):
    """Clipping or amplifier drive: harmonics spread part of each band's power an octave and a twelfth up."""
    amount = 10.0 ** (rng.uniform(-18, -4) / 10.0)
    x[:, lo:hi] += amount * (HARMONICS @ x[:, lo:hi])


def air(rng, x):
    """A close or bright microphone: a high shelf lifting the top octaves, so the highs that rendered banks roll
    off early are no cue for a family (recorded guitars, strings and voices keep their air)."""
    corner = effects_log_uniform(rng, 1500, 7000)
    lift = rng.uniform(4, 18)
    db = lift * (1 - 1 / (1 + (BAND_HZ / corner) ** 2))
    x *= (10.0 ** (db / 10.0)).astype(np.float32)[:, None]


def band_limit(rng, x):
    """A recording made at a low sample rate (a sampler's 22 or 25 kHz, a phone): nothing above its Nyquist."""
    cut = effects_log_uniform(rng, 5000, 15000)
    x[BAND_HZ > cut] *= 10.0 ** (rng.uniform(-70, -45) / 10.0)


def attacks(rng, x, lo, hi):
    """Broadband noise at each onset: a pick, a bow's bite, a breath, a hammer; a few frames long, bright."""
    if hi - lo < 3:
        return
    total = x[:, lo:hi].sum(0) + 1e-20
    level = 10 * np.log10(total)
    rise = np.diff(level, prepend=level[0])
    onsets = np.flatnonzero(rise > rng.uniform(4, 9))
    if len(onsets) == 0:
        return
    shape = 10.0 ** (rng.uniform(-0.5, 1.5) * np.linspace(-1, 1, common.N_BANDS) / 1.0)
    shape = (shape / shape.sum()).astype(np.float32)
    rel = 10.0 ** (rng.uniform(-22, -6) / 10.0)
    frames = rng.integers(2, 7)
    decay = (10.0 ** (-np.arange(frames) * rng.uniform(3, 8) / 10.0)).astype(np.float32)
    for o in onsets[:200]:
        at = lo + o
        n = min(frames, x.shape[1] - at)
        x[:, at:at + n] += (rel * total[o]) * shape[:, None] * decay[None, :n]


SUSTAINED = {common.LABELS.index(f) for f in ("brass", "strings", "synth", "vocal", "woodwinds")}


def hold(rng, x, lo, hi):
    """A sampler holding a note through its loop: from a point after the onset, one short stretch of the material
    repeats to the end, with no vibrato, swell or decay of its own, as a sampled pad, bow or breath sounds when the
    sample's loop is played dry (the rendered banks' players add envelopes, modulation and effects on top)."""
    if hi - lo < 30:
        return
    start = lo + int(rng.uniform(0.05, 0.4) * (hi - lo))
    length = int(rng.integers(3, min(60, (hi - start) // 2) + 1))
    cycle = x[:, start:start + length].copy()
    reps = (hi - start) // length + 1
    x[:, start:hi] = np.tile(cycle, reps)[:, :hi - start]
    tail = min(6, hi - lo)
    x[:, hi - tail:hi] *= np.linspace(1.0, 0.05, tail, dtype=np.float32)[None, :]


def band_shift(rng, x):
    """A pitch shift of a band or two (above the linear low bands), so a family is not one bank's register."""
    k = int(rng.choice([-2, -1, 1, 2]))
    top = x[12:].copy()
    x[12:] = np.roll(top, k, axis=0)
    if k > 0:
        x[12:12 + k] = top[:1]
    else:
        x[k:] = top[-1:]


# How often an example goes through the recorded-sound chain, and how often it is cut to a short piece; "air",
# "limit", "attack", "layer" and "shift" are the shares of the recorded examples that get a bright microphone, a low
# sample rate, onset noise, a second part of the same family (a chord, a section), a shift of a band or two, and
# (brass, strings, synth, vocal and woodwinds only) a note held through a sampler's loop.
AUGMENT = {"recorded": 0.0, "short": 0.0, "air": 0.0, "limit": 0.0, "attack": 0.0, "layer": 0.25, "shift": 0.0,
           "hold": 0.0}
# the shipped model's recipe; --recorded 0.5 --short 0.15 for recordings


def make_batch(rng, bps, lengths, labels, idx, augment, family_index=None):
    x = np.zeros((len(idx), common.N_BANDS, FRAMES), np.float32)
    band_pos = np.linspace(-1, 1, common.N_BANDS, dtype=np.float32)
    for b, i in enumerate(idx):
        n, bp = lengths[i], bps[i]
        if augment and AUGMENT["short"] > 0 and rng.random() < AUGMENT["short"]:  # one hit, one strum, one note: a short piece, mostly from an onset
            n = min(n, int(rng.uniform(0.3, 2.9) * common.SAMPLE_RATE))
            frames = n // HOP + 1
            start = 0 if rng.random() < 0.6 else rng.integers(0, max(bp.shape[1] - frames, 0) + 1)
            bp = bp[:, start:start + frames].copy()
            tail = min(5, bp.shape[1])
            bp[:, bp.shape[1] - tail:] *= np.linspace(1.0, 0.05, tail, dtype=np.float32)[None, :]
        if n < common.SHORT_LIMIT:
            span = (common.WINDOW - n) // HOP
            pos = rng.integers(0, span + 1) if augment else span // 2
        else:
            pos = 0
        gain = 10.0 ** (rng.uniform(-45, 0) / 10.0) if augment else 10.0 ** (-12 / 10.0)
        lo, hi = place(x[b], bp * gain, n, pos)
        if not augment:
            continue
        recorded = AUGMENT["recorded"] > 0 and rng.random() < AUGMENT["recorded"]
        if recorded and family_index is not None and rng.random() < AUGMENT["layer"]:  # another part of the same family: chords, layers
            same = family_index[labels[i]]
            j = same[rng.integers(0, len(same))]
            other = np.zeros_like(x[b])
            at = pos + rng.integers(0, 40) if n < common.SHORT_LIMIT else rng.integers(0, 60)
            olo, ohi = place(other, bps[j], lengths[j], min(at, FRAMES - 1))
            mine = x[b, :, lo:hi].sum() / max(hi - lo, 1)
            theirs = other[:, olo:ohi].sum() / max(ohi - olo, 1) + 1e-20
            x[b] += other * (mine / theirs) * 10.0 ** (rng.uniform(-10, 0) / 10.0)
            lo, hi = min(lo, olo), max(hi, ohi)
        if recorded and AUGMENT["hold"] > 0 and labels[i] in SUSTAINED and rng.random() < AUGMENT["hold"]:
            hold(rng, x[b], lo, hi)
        if recorded and rng.random() < (0.25 if labels[i] in GUITAR_BASS else 0.04):  # drive into a cabinet
            saturate(rng, x[b], lo, hi)
            x[b] *= (10.0 ** (cabinet(rng) / 10.0))[:, None]
        elif recorded and rng.random() < 0.1:  # clipping
            saturate(rng, x[b], lo, hi)
        if recorded and rng.random() < AUGMENT["attack"]:
            attacks(rng, x[b], lo, hi)
        if recorded and rng.random() < AUGMENT["shift"]:
            band_shift(rng, x[b])
        if recorded and rng.random() < 0.7:  # a microphone, a preamp, an EQ
            x[b] *= (10.0 ** (smooth_response(rng, rng.integers(1, 4)) / 10.0))[:, None]
        if recorded and rng.random() < AUGMENT["air"]:
            air(rng, x[b])
        if recorded and rng.random() < 0.35:
            compress(rng, x[b], lo, hi)
        if recorded and rng.random() < 0.45:
            lo, hi = room(rng, x[b], lo, hi)
        if n >= common.SHORT_LIMIT and rng.random() < 0.3:  # bleed of another family, -35 to -20 (-15) dB
            j = rng.integers(0, len(bps))
            if labels[j] != labels[i]:
                other = np.zeros_like(x[b])
                place(other, bps[j], lengths[j], rng.integers(0, 30))
                mine = x[b, :, lo:hi].sum() / max(hi - lo, 1)
                theirs = other[:, lo:hi].sum() / max(hi - lo, 1) + 1e-20
                x[b, :, lo:hi] += other[:, lo:hi] * (mine / theirs) * 10.0 ** (
                    rng.uniform(-35, -15 if recorded else -20) / 10.0)
        if recorded and rng.random() < 0.25:  # the level rides: a fade or a ramp over the material
            ramp = np.linspace(0, rng.uniform(-12, 12), hi - lo, dtype=np.float32)
            x[b, :, lo:hi] *= (10.0 ** (ramp / 10.0))[None, :]
        if recorded and rng.random() < 0.45:  # a noise floor 30 to 60 dB under the material: hiss, room tone
            level = x[b, :, lo:hi].sum() / max(hi - lo, 1) / common.N_BANDS * 10.0 ** (rng.uniform(-60, -30) / 10.0)
            shape = 10.0 ** (rng.uniform(-1.5, 0.5) * band_pos)
            x[b, :, lo:hi] += (level * shape / shape.mean())[:, None]
        elif not recorded and rng.random() < 0.3:  # a faint noise floor under the material
            level = gain * 10.0 ** (rng.uniform(-75, -45) / 10.0)
            shape = 10.0 ** (rng.uniform(-1.5, 0.5) * band_pos)
            x[b, :, lo:hi] += (level * shape)[:, None]
        if recorded and rng.random() < AUGMENT["limit"]:
            band_limit(rng, x[b])
        if rng.random() < 0.6:  # spectral tilt and a broad bump, in power
            tilt = rng.uniform(-8, 8) * band_pos
            centre, width, height = rng.uniform(-1, 1), rng.uniform(0.1, 0.5), rng.uniform(-6, 6)
            db = tilt + height * np.exp(-((band_pos - centre) / width) ** 2)
            x[b] *= (10.0 ** (db / 10.0))[:, None]
    return torch.from_numpy(x).unsqueeze(2)  # [B, bands, 1, FRAMES]


def mask(rng, feats):
    """Masks a few bands and time steps of some examples (log features [B, 1, bands, steps]), in place."""
    B, _, bands, steps = feats.shape
    for b in range(B):
        if rng.random() < 0.4:
            w = rng.integers(1, 8)
            at = rng.integers(0, bands - w)
            feats[b, :, at:at + w, :] = feats[b].min()
        if rng.random() < 0.3:
            w = rng.integers(2, 20)
            at = rng.integers(0, steps - w)
            feats[b, :, :, at:at + w] = feats[b].min()
    return feats


def window_logits(net, windows):
    """Logits of full waveform windows [N, 320000] through the same front end."""
    with torch.no_grad():
        feats = model.FrontEnd.to_log(net.front.band_power_fft(torch.from_numpy(np.stack(windows))))
        return net.classifier(feats)


def clip_logits(net, clips, gains):
    """Helper-style mean logits per clip (and the per-window logits for placement sets)."""
    means, per_window = [], []
    for x, g in zip(clips, gains):
        wins, placed = common.helper_windows(x * g)
        lg = window_logits(net, wins)
        means.append(lg.mean(0))
        per_window.append(lg if placed else None)
    return torch.stack(means), per_window


def fit_temperature(logits, targets):
    """The temperature minimising cross-entropy against (soft) target distributions."""
    log_t = torch.zeros(1, requires_grad=True)
    opt = torch.optim.LBFGS([log_t], lr=0.1, max_iter=200)

    def closure():
        opt.zero_grad()
        loss = -(targets * F.log_softmax(logits / log_t.exp(), 1)).sum(1).mean()
        loss.backward()
        return loss

    opt.step(closure)
    return float(log_t.exp())


CONFIDENT = common.CONFIDENT  # the helper's threshold for acting without asking
NEVER_CONFIDENT = common.LABELS.index("sfx")  # the helper always asks about sound effects
CONFIDENT_TARGET = 0.99  # precision wanted among confident verdicts on recorded-like validation material
# Sources whose validation stems replay the recordings of their training stems (a few one-shots make many stems):
# they would make the model look surer than it is on recordings it never heard, so the temperature is not fitted on
# them.
SHARED_RECORDINGS = {"lmms"}


def helper_confident(prob):
    return (prob.max(1) >= CONFIDENT) & (prob.argmax(1) != NEVER_CONFIDENT)


def augmented_logits(net, bps, lengths, labels, val_idx, seed, rounds=3):
    """Logits of the validation clips made to sound recorded (training's augmentation, fresh draws)."""
    rng = np.random.default_rng(seed)
    family_index = {c: val_idx[labels[val_idx] == c] for c in np.unique(labels[val_idx])}
    out, ys = [], []
    kept = dict(AUGMENT)
    AUGMENT.update(recorded=1.0)  # every one of them through the recorded-sound chain
    with torch.no_grad():
        for _ in range(rounds):
            for g in range(0, len(val_idx), 32):
                idx = val_idx[g:g + 32]
                feats = model.FrontEnd.to_log(make_batch(rng, bps, lengths, labels, idx, True, family_index))
                out.append(net.classifier(feats))
                ys.append(labels[idx])
    AUGMENT.update(kept)
    return torch.cat(out), np.concatenate(ys)


def calibrate(net, clips, labels, val_idx, bps, lengths, target=CONFIDENT_TARGET, seed=13):
    """Fits the softmax temperature on validation clips, on the same clips made to sound recorded, and on mixtures
    of two of them; then raises it until the verdicts the helper acts on are right often enough.

    A mixture of two families at equal level has no single right answer; its target is half of each, so the
    fitted temperature keeps the model from being sure about material that is not clear. Fitting the likelihood
    alone leaves clean rendered material deciding the confidence; recorded material is harder, so the temperature
    is then raised until CONFIDENT_TARGET of the confident verdicts on the recorded-like clips are right."""
    rng = np.random.default_rng(seed)
    gains = 10.0 ** (rng.uniform(-40, 0, len(val_idx)) / 20.0)
    vl, _ = clip_logits(net, [clips[i] for i in val_idx], gains)
    classes = len(common.LABELS)
    targets = [F.one_hot(torch.from_numpy(labels[val_idx]), classes).float()]
    if target > 0:
        al, alabels = augmented_logits(net, bps, lengths, labels, val_idx, seed + 1)
        targets.append(F.one_hot(torch.from_numpy(alabels), classes).float())
    else:  # the likelihood fit on clean validation clips and mixtures alone, as the shipped model was calibrated
        al, alabels = torch.zeros(0, classes), np.zeros(0, np.int64)
    long_idx = [i for i in val_idx if len(clips[i]) >= common.SHORT_LIMIT]
    mixes, soft = [], []
    while len(mixes) < len(val_idx) // 3:
        a, b = rng.choice(long_idx, 2, replace=False)
        if labels[a] == labels[b]:
            continue
        n = min(len(clips[a]), len(clips[b]))
        xa, xb = clips[a][:n], clips[b][:n]
        mix = xa / (np.sqrt((xa ** 2).mean()) + 1e-9) + xb / (np.sqrt((xb ** 2).mean()) + 1e-9)
        mixes.append((0.5 * mix / np.abs(mix).max()).astype(np.float32))
        t = torch.zeros(classes)
        t[labels[a]] = t[labels[b]] = 0.5
        soft.append(t)
    ml, _ = clip_logits(net, mixes, np.ones(len(mixes), np.float32))
    fitted = fit_temperature(torch.cat([vl, al, ml]), torch.cat(targets + [torch.stack(soft)]))
    temperature = fitted
    both = torch.cat([vl, al])
    truth = np.concatenate([labels[val_idx], alabels])
    for _ in range(60 if target > 0 else 0):
        p = torch.softmax(both / temperature, 1).numpy()
        sure = helper_confident(p)
        if not sure.any() or (p.argmax(1) == truth)[sure].mean() >= target:
            break
        temperature *= 1.05
    for name, lg, y in (("validation clips", vl, labels[val_idx]), ("recorded-like", al, alabels)):
        if len(y) == 0:
            continue
        p = torch.softmax(lg / temperature, 1).numpy()
        sure = helper_confident(p)
        ok = p.argmax(1) == y
        print("%s: accuracy %.1f%%, %.1f%% confident, %.1f%% of those right" % (
            name, 100 * ok.mean(), 100 * sure.mean(), 100 * ok[sure].mean() if sure.any() else 0), flush=True)
    mconf = torch.softmax(ml / temperature, 1).max(1).values.numpy()
    print("temperature %.3f (likelihood fit %.3f); mixtures: %.1f%% reach %g" % (
        temperature, fitted, 100 * (mconf >= CONFIDENT).mean(), CONFIDENT), flush=True)
    return temperature


def training_step_batch(rng, bps, lengths, labels, idx, family_index):
    """The log features of one training batch, augmented and masked as every training step sees them."""
    return mask(rng, model.FrontEnd.to_log(make_batch(rng, bps, lengths, labels, idx, True, family_index)))


def average_weights(net, opt, rng, args, bps, lengths, labels, train_idx, clip_weight, family_weight, family_index,
                    per_epoch, every=25):
    """Trains on at a constant tenth of the peak rate and keeps the mean of the weights seen every few steps: a
    wider, flatter minimum than the schedule's last point, which tends to hold better on material unlike the
    training clips. The batch-norm statistics are then measured anew for the averaged weights."""
    for group in opt.param_groups:
        group["lr"] = args.lr * 0.1
    params = list(net.classifier.parameters())
    mean = [p.detach().clone() for p in params]
    count = 1
    for epoch in range(args.average):
        net.train()
        perm = balanced_draw(rng, labels, train_idx, per_epoch * args.batch, clip_weight, family_weight)
        t0, total = time.time(), 0.0
        for s in range(per_epoch):
            idx = perm[s * args.batch:(s + 1) * args.batch]
            out = net.classifier(training_step_batch(rng, bps, lengths, labels, idx, family_index))
            loss = F.cross_entropy(out, torch.from_numpy(labels[idx]), label_smoothing=0.05)
            opt.zero_grad()
            loss.backward()
            opt.step()
            total += float(loss) * len(idx)
            if s % every == every - 1:
                count += 1
                with torch.no_grad():
                    for m, p in zip(mean, params):
                        m += (p.detach() - m) / count
        print("averaging epoch %d loss %.3f (%.0f s)" % (epoch + 1, total / (per_epoch * args.batch),
                                                         time.time() - t0), flush=True)
    with torch.no_grad():
        for m, p in zip(mean, params):
            p.copy_(m)
    norms = [m for m in net.classifier.modules() if isinstance(m, torch.nn.BatchNorm2d)]
    for bn in norms:
        bn.reset_running_stats()
        bn.momentum = None  # a plain mean over the batches below
    net.train()
    perm = balanced_draw(rng, labels, train_idx, 200 * args.batch, clip_weight, family_weight)
    with torch.no_grad():
        for s in range(200):
            net.classifier(training_step_batch(rng, bps, lengths, labels, perm[s * args.batch:(s + 1) * args.batch],
                                               family_index))
    for bn in norms:
        bn.momentum = 0.1


def inference_graph(classifier, example):
    """A frozen, traced copy of a classifier for inference only: the same logits (within float rounding), about three
    times faster on the CPU, which matters for a teacher of many networks."""
    with torch.no_grad():
        return torch.jit.optimize_for_inference(torch.jit.trace(classifier.eval(), example))


def teacher_logits(teacher, bps, lengths, labels, group=64):
    """The teacher's logits for every clip, placed as an unaugmented training window (at -12 dB, short material in the
    window's middle), in clip order."""
    out = []
    rng = np.random.default_rng(0)  # unused without augmentation; make_batch takes one
    with torch.no_grad():
        for g in range(0, len(bps), group):
            idx = np.arange(g, min(g + group, len(bps)))
            feats = model.FrontEnd.to_log(make_batch(rng, bps, lengths, labels, idx, False))
            out.append(teacher(feats))
    return torch.cat(out)


def distilled_loss(out, y, soft, share, temperature):
    """The labels' cross-entropy blended with the divergence from the teacher's softmax at a temperature (scaled by its
    square, so the blend does not depend on it); with no teacher (soft is None) the labels' loss alone."""
    hard = F.cross_entropy(out, y, label_smoothing=0.05)
    if soft is None:
        return hard
    divergence = F.kl_div(F.log_softmax(out / temperature, 1), soft, reduction="batchmean")
    return (1 - share) * hard + share * temperature * temperature * divergence


def balanced_draw(rng, labels, idx, count, clip_weight=None, family_weight=None):
    """count indices of idx with every family equally likely, or as likely as family_weight says (within a family,
    clips by clip_weight)."""
    classes = np.unique(labels[idx])
    cw = np.ones(len(idx)) if clip_weight is None else clip_weight[idx]
    weight = np.zeros(len(idx))
    for c in classes:
        sel = labels[idx] == c
        weight[sel] = cw[sel] / cw[sel].sum() * (1.0 if family_weight is None else family_weight.get(int(c), 1.0))
    return rng.choice(idx, size=count, p=weight / weight.sum())


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--data", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--epochs", type=int, default=12)
    ap.add_argument("--batch", type=int, default=32)
    ap.add_argument("--lr", type=float, default=3e-3)
    ap.add_argument("--threads", type=int, default=3)
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--sources", default=",".join(TRAINING_SOURCES))
    ap.add_argument("--exclude", default="", help="sources left out (comma-separated)")
    ap.add_argument("--weight", default="", help="sources drawn more often than their share of clips, as "
                    "source=factor (comma-separated), e.g. lmms=3 for the recorded samples")
    ap.add_argument("--recorded", type=float, default=AUGMENT["recorded"],
                    help="share of examples made to sound recorded")
    ap.add_argument("--short", type=float, default=AUGMENT["short"], help="share of examples cut to a short piece")
    for k, h in (("air", "a bright microphone"), ("limit", "a low sample rate"), ("attack", "noise at the onsets"),
                 ("layer", "a second part of the same family"), ("shift", "a shift of a band or two"),
                 ("hold", "a sustained note held through a sampler's loop")):
        ap.add_argument("--" + k, type=float, default=AUGMENT[k], help="share of recorded examples with " + h)
    ap.add_argument("--family-weight", default="", help="families drawn more often than the others, as "
                    "family=factor (comma-separated), e.g. strings=2")
    ap.add_argument("--program-family", default="", help="General MIDI programs of the banks and their dry "
                    "stems trained as another family, as program=family, or left out, as program=- (comma-separated), "
                    "e.g. 54=synth")
    ap.add_argument("--widths", default=",".join(map(str, model.WIDTHS)), help="channels of the four blocks")
    ap.add_argument("--mixup", type=float, default=0.0,
                    help="share of batches mixed with a shuffled copy of themselves (mixed labels)")
    ap.add_argument("--average", type=int, default=0,
                    help="epochs after the schedule at a tenth of --lr whose weights are averaged (0: none)")
    ap.add_argument("--target", type=float, default=0.0,
                    help="precision wanted among the helper's confident verdicts on recorded-like validation "
                         "(%.2f for recordings; 0: the likelihood fit alone)" % CONFIDENT_TARGET)
    ap.add_argument("--calibrate-only", action="store_true", help="refit the temperature of the model in --out")
    ap.add_argument("--teacher", default="", help="a model whose verdicts the network also learns (export.load's "
                    "form: an exported .onnx, checkpoints, comma-separated)")
    ap.add_argument("--teacher-online", action="store_true", help="the teacher judges each step's augmented features "
                    "rather than each clip once, unaugmented")
    ap.add_argument("--distill", type=float, default=0.7, help="share of the teacher's term in the loss")
    ap.add_argument("--distill-temperature", type=float, default=2.0, help="softmax temperature of the teacher's term")
    args = ap.parse_args()
    if args.teacher and (args.mixup > 0 or args.average > 0):
        ap.error("--teacher is learned on the plain steps only, not with --mixup or --average")
    AUGMENT.update(recorded=args.recorded, short=args.short, air=args.air, limit=args.limit, attack=args.attack,
                   layer=args.layer, shift=args.shift, hold=args.hold)
    torch.set_num_threads(args.threads)
    torch.manual_seed(args.seed)
    rng = np.random.default_rng(args.seed)

    excluded = set(filter(None, args.exclude.split(",")))
    sources = [s for s in args.sources.split(",") if s not in excluded]
    raw, labels, meta = load_sources(args.data, sources)

    widths = tuple(int(w) for w in args.widths.split(","))
    net = model.SoundModel(model.Classifier(widths=widths))
    t0 = time.time()
    bps = []
    for s in sources:  # whole sources, so that the caches always hold every clip of theirs
        part = [i for i, m in enumerate(meta) if m["source"] == s]
        bps += source_band_power(net.front, args.data, s, [raw[i] for i in part])
    left_out = excluded_bank_files(excluded)
    moved = {int(p): f for p, f in (w.split("=") for w in filter(None, args.program_family.split(",")))}
    program = [m.get("program") if m["family"] != "drums" else None for m in meta]  # a kit's preset is no program
    keep = [i for i, m in enumerate(meta) if m.get("bank") not in left_out and moved.get(program[i]) != "-"]
    if len(keep) < len(meta):
        raw, labels, meta, bps = [raw[i] for i in keep], labels[keep], [meta[i] for i in keep], [bps[i] for i in keep]
    for i, k in enumerate(keep):
        if program[k] in moved:
            labels[i] = common.LABELS.index(moved[program[k]])
    lengths = np.array([len(c) for c in raw])
    order = rng.permutation(len(raw))
    val_idx = np.sort(order[:int(0.08 * len(raw))])
    train_idx = np.sort(order[int(0.08 * len(raw)):])
    print("sources", ",".join(sources), "clips", len(raw), "train", len(train_idx), "validation", len(val_idx),
          flush=True)
    validation = set(val_idx.tolist())
    clips = [to_float(c) if k in validation else None for k, c in enumerate(raw)]  # needed for validation only
    raw = None  # the hours of audio are not needed any more: only band power and the validation clips
    calibration_idx = np.array([i for i in val_idx if meta[i]["source"] not in SHARED_RECORDINGS], np.int64)
    print("band power of all clips in %.0f s" % (time.time() - t0), flush=True)
    if args.calibrate_only:
        ck = torch.load(args.out, map_location="cpu")
        AUGMENT.update(ck.get("augment", {}))  # recorded-like validation as the model was trained
        net = model.SoundModel(model.Classifier(widths=tuple(ck.get("widths", model.WIDTHS))))
        net.classifier.load_state_dict(ck["classifier"])
        net.eval()
        ck["temperature"] = calibrate(net, clips, labels, calibration_idx, bps, lengths, args.target)
        ck["target"] = args.target
        torch.save(ck, args.out)
        return

    soft_targets = None
    if args.teacher:
        import export  # noqa: E402  (imports this module lazily itself)
        teacher, _ = export.load(args.teacher)
        teacher = inference_graph(teacher.classifier, torch.zeros(args.batch, 1, common.N_BANDS, FRAMES // 4))
        if not args.teacher_online:  # online, the teacher judges each step's own features instead
            t0 = time.time()
            logits = teacher_logits(teacher, bps, lengths, labels)
            soft_targets = torch.softmax(logits / args.distill_temperature, 1)
            agree = float((logits.argmax(1).numpy()[train_idx] == labels[train_idx]).mean())
            print("teacher %s: its verdicts on the training clips in %.0f s, agreeing with the labels on %.1f%%" % (
                os.path.basename(args.teacher), time.time() - t0, 100 * agree), flush=True)
            teacher = None

    opt = torch.optim.AdamW(net.classifier.parameters(), lr=args.lr, weight_decay=1e-3)
    per_epoch = len(train_idx) // args.batch
    sched = torch.optim.lr_scheduler.OneCycleLR(opt, max_lr=args.lr, total_steps=args.epochs * per_epoch,
                                                pct_start=0.15)
    family_index = {c: train_idx[labels[train_idx] == c] for c in np.unique(labels[train_idx])}
    factors = {k: float(v) for k, v in (w.split("=") for w in filter(None, args.weight.split(",")))}
    clip_weight = np.array([factors.get(m["source"], 1.0) for m in meta])
    family_weight = {common.LABELS.index(k): float(v)
                     for k, v in (w.split("=") for w in filter(None, args.family_weight.split(",")))}
    val_gains = 10.0 ** (np.random.default_rng(11).uniform(-40, 0, len(val_idx)) / 20.0)
    for epoch in range(args.epochs):
        net.train()
        perm = balanced_draw(rng, labels, train_idx, per_epoch * args.batch, clip_weight, family_weight)
        t0, total, correct, seen = time.time(), 0.0, 0, 0
        for s in range(per_epoch):
            idx = perm[s * args.batch:(s + 1) * args.batch]
            feats = training_step_batch(rng, bps, lengths, labels, idx, family_index)
            y = torch.from_numpy(labels[idx])
            if args.mixup > 0 and rng.random() < args.mixup:
                # two examples, mostly of other families and sources, laid over each other in log power, with the
                # labels in the same proportion: the boundaries between families get softer and wider
                lam = float(np.clip(rng.beta(0.4, 0.4), 0.2, 0.8))
                other = torch.from_numpy(rng.permutation(len(idx)))
                feats = lam * feats + (1 - lam) * feats[other]
                out = net.classifier(feats)
                loss = lam * F.cross_entropy(out, y, label_smoothing=0.05) + (1 - lam) * F.cross_entropy(
                    out, y[other], label_smoothing=0.05)
            else:
                out = net.classifier(feats)
                if args.teacher_online:
                    with torch.no_grad():
                        soft = torch.softmax(teacher(feats) / args.distill_temperature, 1)
                else:
                    soft = None if soft_targets is None else soft_targets[idx]
                loss = distilled_loss(out, y, soft, args.distill, args.distill_temperature)
            opt.zero_grad()
            loss.backward()
            opt.step()
            sched.step()
            total += float(loss) * len(idx)
            correct += int((out.argmax(1) == y).sum())
            seen += len(idx)
        line = "epoch %d loss %.3f train acc %.3f" % (epoch + 1, total / seen, correct / seen)
        if epoch % 4 == 3 or epoch + 1 == args.epochs:
            net.eval()
            vl, _ = clip_logits(net, [clips[i] for i in val_idx], val_gains)
            line += " validation acc %.3f" % float((vl.argmax(1).numpy() == labels[val_idx]).mean())
        print(line + " (%.0f s)" % (time.time() - t0), flush=True)

    if args.average > 0:
        average_weights(net, opt, rng, args, bps, lengths, labels, train_idx, clip_weight, family_weight,
                        family_index, per_epoch)
        net.eval()
        vl, _ = clip_logits(net, [clips[i] for i in val_idx], val_gains)
        print("averaged validation acc %.3f" % float((vl.argmax(1).numpy() == labels[val_idx]).mean()), flush=True)

    net.eval()
    temperature = calibrate(net, clips, labels, calibration_idx, bps, lengths, args.target)
    torch.save({"classifier": net.classifier.state_dict(), "temperature": temperature, "sources": sources,
                "seed": args.seed, "epochs": args.epochs, "augment": dict(AUGMENT), "target": args.target,
                "weight": args.weight, "family_weight": args.family_weight,
                "program_family": args.program_family, "widths": list(widths),
                "mixup": args.mixup, "average": args.average,
                "teacher": os.path.basename(args.teacher) if args.teacher else "",
                "distill": [args.distill, args.distill_temperature] if args.teacher else [],
                "teacher_online": args.teacher_online}, args.out)


if __name__ == "__main__":
    main()
