#!/usr/bin/python3
"""Trains the sound model on the rendered clips and calibrates its confidence.

The clips of the chosen sources are read from <data>/<source>.npz (render.py); --exclude leaves sources out, which
is how the leave-one-source-out models are made. The evaluation-only bank is never read here.

The front end has no trained weights, so the band power of every clip is computed once (cached beside the clips);
each training example is then assembled the way the helper builds a window: short material (under 3 s) at a random
position inside a silent 10 s window, longer material from the window's start, zero-filled after its end. Families
are drawn equally often. Augmentation on top of the processing baked into the clips: level (-45 dB to 0 dB peak),
a random spectral tilt and bell, bleed of another family at -35 to -20 dB under long material, a faint noise floor,
and masked bands and time steps.

After training, a temperature is fitted on a validation part of the training clips (never the held-out split) and on
mixtures of two of those clips (target: half of each family), so that the softmax is confident on clear material
and not on unclear material; it is stored with the weights.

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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import model  # noqa: E402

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


def source_band_power(front, data, source, clips):
    """Band power of every clip of one source, cached in <data>/<source>-bandpower.npy."""
    cache = os.path.join(data, source + "-bandpower.npy")
    lengths = [len(c) for c in clips]
    if os.path.exists(cache):
        flat = np.load(cache)
        ends = np.cumsum([0] + [(HOP + n) // HOP + 1 for n in lengths])
        if ends[-1] == flat.shape[1]:
            return [flat[:, ends[i]:ends[i + 1]] for i in range(len(clips))]
    bps = clip_band_power(front, [to_float(c) for c in clips])
    np.save(cache, np.concatenate(bps, axis=1))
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


def make_batch(rng, bps, lengths, labels, idx, augment):
    x = np.zeros((len(idx), common.N_BANDS, FRAMES), np.float32)
    band_pos = np.linspace(-1, 1, common.N_BANDS, dtype=np.float32)
    for b, i in enumerate(idx):
        n = lengths[i]
        if n < common.SHORT_LIMIT:
            span = (common.WINDOW - n) // HOP
            pos = rng.integers(0, span + 1) if augment else span // 2
        else:
            pos = 0
        gain = 10.0 ** (rng.uniform(-45, 0) / 10.0) if augment else 10.0 ** (-12 / 10.0)
        lo, hi = place(x[b], bps[i] * gain, n, pos)
        if not augment:
            continue
        if n >= common.SHORT_LIMIT and rng.random() < 0.3:  # bleed of another family, -35 to -20 dB
            j = rng.integers(0, len(bps))
            if labels[j] != labels[i]:
                other = np.zeros_like(x[b])
                place(other, bps[j], lengths[j], rng.integers(0, 30))
                mine = x[b, :, lo:hi].sum() / max(hi - lo, 1)
                theirs = other[:, lo:hi].sum() / max(hi - lo, 1) + 1e-20
                x[b, :, lo:hi] += other[:, lo:hi] * (mine / theirs) * 10.0 ** (rng.uniform(-35, -20) / 10.0)
        if rng.random() < 0.3:  # a faint noise floor under the material
            level = gain * 10.0 ** (rng.uniform(-75, -45) / 10.0)
            shape = 10.0 ** (rng.uniform(-1.5, 0.5) * band_pos)
            x[b, :, lo:hi] += (level * shape)[:, None]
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


def calibrate(net, clips, labels, val_idx, seed=13):
    """Fits the softmax temperature on validation clips and on mixtures of two of them.

    A mixture of two families at equal level has no single right answer; its target is half of each, so the
    fitted temperature keeps the model from being sure about material that is not clear."""
    rng = np.random.default_rng(seed)
    gains = 10.0 ** (rng.uniform(-40, 0, len(val_idx)) / 20.0)
    vl, _ = clip_logits(net, [clips[i] for i in val_idx], gains)
    classes = len(common.LABELS)
    targets = [F.one_hot(torch.from_numpy(labels[val_idx]), classes).float()]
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
    temperature = fit_temperature(torch.cat([vl, ml]), torch.cat(targets + [torch.stack(soft)]))
    p = torch.softmax(vl / temperature, 1)
    conf = p.max(1).values.numpy()
    ok = p.argmax(1).numpy() == labels[val_idx]
    mconf = torch.softmax(ml / temperature, 1).max(1).values.numpy()
    print("temperature %.3f; validation clips: %.1f%% reach 0.9, %.1f%% of those right; mixtures: %.1f%% reach 0.9"
          % (temperature, 100 * (conf >= 0.9).mean(), 100 * ok[conf >= 0.9].mean() if (conf >= 0.9).any() else 0,
             100 * (mconf >= 0.9).mean()), flush=True)
    return temperature


def balanced_draw(rng, labels, idx, count):
    """count indices of idx with every family equally likely."""
    classes = np.unique(labels[idx])
    weight = np.zeros(len(idx))
    for c in classes:
        sel = labels[idx] == c
        weight[sel] = 1.0 / sel.sum()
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
    ap.add_argument("--calibrate-only", action="store_true", help="refit the temperature of the model in --out")
    args = ap.parse_args()
    torch.set_num_threads(args.threads)
    torch.manual_seed(args.seed)
    rng = np.random.default_rng(args.seed)

    excluded = set(filter(None, args.exclude.split(",")))
    sources = [s for s in args.sources.split(",") if s not in excluded]
    clips, labels, meta = load_sources(args.data, sources)
    lengths = np.array([len(c) for c in clips])
    order = rng.permutation(len(clips))
    val_idx = np.sort(order[:int(0.08 * len(clips))])
    train_idx = np.sort(order[int(0.08 * len(clips)):])
    print("sources", ",".join(sources), "clips", len(clips), "train", len(train_idx), "validation", len(val_idx),
          flush=True)
    raw, validation = clips, set(val_idx.tolist())
    clips = [to_float(c) if k in validation else None for k, c in enumerate(raw)]  # needed for validation only

    net = model.SoundModel(model.Classifier())
    if args.calibrate_only:
        ck = torch.load(args.out, map_location="cpu")
        net.classifier.load_state_dict(ck["classifier"])
        net.eval()
        ck["temperature"] = calibrate(net, clips, labels, val_idx)
        torch.save(ck, args.out)
        return
    t0 = time.time()
    bps = []
    for s in sources:
        part = [i for i, m in enumerate(meta) if m["source"] == s]
        bps += source_band_power(net.front, args.data, s, [raw[i] for i in part])
    raw = None  # the hours of audio are not needed any more: only band power and the validation clips
    print("band power of all clips in %.0f s" % (time.time() - t0), flush=True)

    opt = torch.optim.AdamW(net.classifier.parameters(), lr=args.lr, weight_decay=1e-3)
    per_epoch = len(train_idx) // args.batch
    sched = torch.optim.lr_scheduler.OneCycleLR(opt, max_lr=args.lr, total_steps=args.epochs * per_epoch,
                                                pct_start=0.15)
    val_gains = 10.0 ** (np.random.default_rng(11).uniform(-40, 0, len(val_idx)) / 20.0)
    for epoch in range(args.epochs):
        net.train()
        perm = balanced_draw(rng, labels, train_idx, per_epoch * args.batch)
        t0, total, correct, seen = time.time(), 0.0, 0, 0
        for s in range(per_epoch):
            idx = perm[s * args.batch:(s + 1) * args.batch]
            feats = mask(rng, model.FrontEnd.to_log(make_batch(rng, bps, lengths, labels, idx, True)))
            y = torch.from_numpy(labels[idx])
            out = net.classifier(feats)
            loss = F.cross_entropy(out, y, label_smoothing=0.05)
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

    net.eval()
    temperature = calibrate(net, clips, labels, val_idx)
    torch.save({"classifier": net.classifier.state_dict(), "temperature": temperature, "sources": sources,
                "seed": args.seed, "epochs": args.epochs}, args.out)


if __name__ == "__main__":
    main()
