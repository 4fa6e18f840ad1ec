#!/usr/bin/python3
"""Measures a sound model on sources it was not trained on (rendered banks, real recordings), as the helper runs it.

The model is a training checkpoint (.pt, temperature folded in as the export does), an exported .onnx file (read
back into the same network, so the committed model can be measured on new material too), or several of either
(comma-separated, as one ensemble). Every clip gets a fixed random level (-40 dB to 0 dB peak) and is cut into the
helper's windows (five placements for material under 3 s, otherwise up to three 10 s windows); the clip's logits are
the mean over its windows. Reported per source: accuracy overall and per family, the confusion matrix, short versus
long material, how often the helper would act on the verdict without asking (it reaches common.CONFIDENT, is not
sfx, and all placements of short material agree) and how often it is then right, placement agreement, and for the
real recordings accuracy per package and the clips called wrongly; with --unclear also how confident the model is on
two families mixed at equal level, on a sine and on white noise.

Usage: evaluate.py --model model.pt|model.onnx|a.pt,b.onnx --data DIR [--sources timgm] [--json results.json] [--unclear]
"""

import argparse
import json
import os
import sys

import numpy as np
import torch

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import export  # noqa: E402
import train  # noqa: E402

LABELS = common.LABELS
CONFIDENT = common.CONFIDENT  # the helper's threshold for a confident verdict


def placements_agree(per_window):
    """Per clip: whether every placement of short material has the same top label (True for long material)."""
    return np.array([w is None or len({int(v) for v in w.argmax(1)}) == 1 for w in per_window])


def helper_acts(prob, agree, threshold=CONFIDENT):
    """Whether the helper acts on each verdict without asking: confident, not a sound effect, and (for material
    placed five times) every placement agreeing on the top label (agree, from placements_agree), as the helper's
    classifier decides."""
    return (prob.max(1) >= threshold) & (prob.argmax(1) != LABELS.index("sfx")) & agree


def verdicts(net, clips, seed=5):
    """Probabilities per clip as the helper computes them (each clip at its fixed random level) and the per-window
    logits of placed material."""
    rng = np.random.default_rng(seed)
    gains = (10.0 ** (rng.uniform(-40, 0, len(clips)) / 20.0)).astype(np.float32)
    logits, per_window = train.clip_logits(net, clips, gains)
    return torch.softmax(logits, 1).numpy(), per_window


def measure(net, clips, labels, seed=5, meta=None, threshold=CONFIDENT):
    prob, per_window = verdicts(net, clips, seed)
    pred = prob.argmax(1)
    conf = prob.max(1)
    ok = pred == labels
    short = np.array([len(c) < common.SHORT_LIMIT for c in clips])
    res = {"clips": int(len(clips)), "accuracy": float(ok.mean())}
    res["per_family"] = {LABELS[c]: float(ok[labels == c].mean()) for c in range(len(LABELS)) if (labels == c).any()}
    res["short_accuracy"] = float(ok[short].mean()) if short.any() else None
    res["long_accuracy"] = float(ok[~short].mean()) if (~short).any() else None
    res["short_clips"] = int(short.sum())
    cm = np.zeros((len(LABELS), len(LABELS)), int)
    for t, p in zip(labels, pred):
        cm[t, p] += 1
    res["confusion"] = cm.tolist()
    sure = helper_acts(prob, placements_agree(per_window), threshold)
    res["confident_share"] = float(sure.mean())
    res["confident_precision"] = float(ok[sure].mean()) if sure.any() else None
    res["confident_clips"] = int(sure.sum())
    res["wrong_but_confident_share"] = float((sure & ~ok).mean())
    res["confident_per_family"] = {LABELS[c]: [int((sure & (labels == c)).sum()), int((sure & ok & (labels == c)).sum())]
                                   for c in range(len(LABELS)) if (labels == c).any()}
    res["mean_family_accuracy"] = float(np.mean(list(res["per_family"].values())))
    if meta and "package" in meta[0]:
        packages = np.array([m["package"] for m in meta])
        res["per_package"] = {p: [int((packages == p).sum()), float(ok[packages == p].mean())]
                              for p in sorted(set(packages))}
        res["wrong"] = [[meta[k]["item"], LABELS[int(labels[k])], LABELS[int(pred[k])], float(conf[k])]
                        for k in np.flatnonzero(~ok)]
    agree = [len({int(v) for v in w.argmax(1)}) == 1 for w in per_window if w is not None]
    res["placement_agreement"] = float(np.mean(agree)) if agree else None
    return res


def unclear(net, clips, labels, seed=6):
    """Confidence on material with no single right answer: two families at equal level, a sine, white noise."""
    rng = np.random.default_rng(seed)
    long_idx = [i for i in range(len(clips)) if len(clips[i]) >= common.SHORT_LIMIT]
    mixes = []
    while len(mixes) < 120:
        a, b = rng.choice(long_idx, 2, replace=False)
        if labels[a] == labels[b]:
            continue
        n = min(len(clips[a]), len(clips[b]))
        xa = clips[a][:n] / (np.sqrt((clips[a][:n] ** 2).mean()) + 1e-9)
        xb = clips[b][:n] / (np.sqrt((clips[b][:n] ** 2).mean()) + 1e-9)
        mix = xa + xb
        mixes.append((0.5 * mix / np.abs(mix).max()).astype(np.float32))
    ml, _ = train.clip_logits(net, mixes, np.ones(len(mixes), np.float32))
    mp = torch.softmax(ml, 1).numpy().max(1)
    res = {"mixtures": {"count": len(mixes), "confident_share": float((mp >= CONFIDENT).mean()),
                        "median_confidence": float(np.median(mp))}}
    sine, noise = export.self_check_signals()
    with torch.no_grad():
        for name, x in (("sine440", sine), ("white_noise", noise)):
            p = torch.softmax(net(torch.from_numpy(x).view(1, -1)), 1).numpy()[0]
            res[name] = {"label": LABELS[int(p.argmax())], "confidence": float(p.max())}
    return res


def report(name, res):
    print("%s: accuracy %.3f over %d clips; acted on without asking on %.1f%%, right on %s of those" % (
        name, res["accuracy"], res["clips"], 100 * res["confident_share"],
        "-" if res["confident_precision"] is None else "%.1f%%" % (100 * res["confident_precision"])))
    print("  " + "  ".join("%s %.2f" % (k, v) for k, v in res["per_family"].items()))
    for p, (n, acc) in res.get("per_package", {}).items():
        print("  %s: %d clips, %.2f" % (p, n, acc))
    print("  confusion (rows true, columns predicted):")
    print("             " + " ".join("%5s" % l[:5] for l in LABELS))
    for i, row in enumerate(res["confusion"]):
        print("    %-9s" % LABELS[i] + " ".join("%5d" % v for v in row))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--model", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--sources", default="timgm")
    ap.add_argument("--json", default="")
    ap.add_argument("--unclear", action="store_true", help="also measure confidence on unclear material")
    ap.add_argument("--threads", type=int, default=3)
    args = ap.parse_args()
    torch.set_num_threads(args.threads)
    net, temperature = export.load(args.model)
    out = {"model": os.path.basename(args.model), "temperature": temperature, "sources": {}}
    for source in args.sources.split(","):
        clips, labels, meta = train.load_split(os.path.join(args.data, source + ".npz"))
        res = measure(net, clips, labels, meta=meta)
        if args.unclear:
            res.update(unclear(net, clips, labels))
        out["sources"][source] = res
        report(source, res)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(out, f, indent=1)


if __name__ == "__main__":
    main()
