#!/usr/bin/python3
"""Chooses the helper's confidence threshold for a model without choosing it on the figures it is reported with.

The real-recording set is split once, by recording, into two halves with every family in both: the stems of one
kit, one patch or one file all fall on the same side, so the half the threshold is chosen on never shares a
recording with the half it is reported on. The threshold is the lowest on the grid from which on the verdicts the
helper would act on (evaluate.py's rule: the threshold reached, not sfx, all placements agreeing) are right at least
--target of the time on the tuning half, at that threshold and at every higher one. Every threshold of the grid is
printed for the tuning half, the reporting half, the whole real set and the independent bank, with how often the
helper would act and how often it is right then. The other direction (tuning on the second half) is printed too: how
far the two choices lie apart says how much a threshold chosen on some 150 clips can be trusted.

Usage: threshold.py --model model.pt|model.onnx --data DIR [--target 0.95] [--json out.json]
"""

import argparse
import json
import os
import re
import sys
import zlib

import numpy as np
import torch

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import evaluate  # noqa: E402
import export  # noqa: E402
import train  # noqa: E402

GRID = [0.9, 0.92, 0.94, 0.95, 0.96, 0.97, 0.975, 0.98, 0.985, 0.99, 0.995]


def recording(meta):
    """The recording a real stem was cut from: its package and table item, without the stem's own number."""
    return meta["package"] + "/" + re.sub(r" (hit|groove|note|phrase) \d+$", "", meta["item"])


def halves(meta, labels):
    """0 or 1 for every stem: the recordings of each family in a fixed order (by checksum of their names) dealt to
    the two halves in turn, the one with fewer of the family's stems first."""
    side = np.zeros(len(meta), np.int64)
    for c in np.unique(labels):
        names = sorted({recording(meta[k]) for k in np.flatnonzero(labels == c)}, key=lambda n: zlib.crc32(n.encode()))
        count = [0, 0]
        for n in names:
            members = [k for k in np.flatnonzero(labels == c) if recording(meta[k]) == n]
            h = 0 if count[0] <= count[1] else 1
            side[members] = h
            count[h] += len(members)
    return side


def acted(prob, agree, labels, threshold):
    sure = evaluate.helper_acts(prob, agree, threshold)
    ok = prob.argmax(1) == labels
    return {"acted": float(sure.mean()), "asked": float(1 - sure.mean()), "acted_clips": int(sure.sum()),
            "right": float(ok[sure].mean()) if sure.any() else None, "wrong_acted": int((sure & ~ok).sum())}


def choose(prob, agree, labels, target):
    """The lowest threshold of the grid from which on the acted-on verdicts stay right at least target of the time:
    with a few dozen verdicts acted on, one wrong verdict more or less moves the share by several points, so a
    threshold that just reaches the target with a higher one falling under it again is luck, not calibration."""
    chosen = GRID[-1]
    for t in reversed(GRID):
        r = acted(prob, agree, labels, t)
        if r["right"] is not None and r["right"] < target:
            break
        chosen = t
    return chosen


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--model", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--target", type=float, default=0.95)
    ap.add_argument("--json", default="")
    ap.add_argument("--threads", type=int, default=3)
    args = ap.parse_args()
    torch.set_num_threads(args.threads)
    net, _ = export.load(args.model)
    sets = {}
    for source in ("real", "timgm"):
        clips, labels, meta = train.load_split(os.path.join(args.data, source + ".npz"))
        prob, per_window = evaluate.verdicts(net, clips)
        sets[source] = (prob, evaluate.placements_agree(per_window), labels, meta)
    prob, agree, labels, meta = sets["real"]
    side = halves(meta, labels)
    parts = {"real A": side == 0, "real B": side == 1, "real": np.ones(len(labels), bool)}
    print("real halves: A %d stems, B %d stems" % ((side == 0).sum(), (side == 1).sum()))
    out = {"model": os.path.basename(args.model), "target": args.target, "grid": {}}
    print("threshold  " + "  ".join("%-22s" % n for n in list(parts) + ["timgm"]))
    for t in GRID:
        row = {n: acted(prob[m], agree[m], labels[m], t) for n, m in parts.items()}
        row["timgm"] = acted(sets["timgm"][0], sets["timgm"][1], sets["timgm"][2], t)
        out["grid"][str(t)] = row
        print("%-9s  " % t + "  ".join("acted %5.1f%% right %5s" % (
            100 * r["acted"], "-" if r["right"] is None else "%.1f%%" % (100 * r["right"])) for r in row.values()))
    for tune, report in (("real A", "real B"), ("real B", "real A")):
        m = parts[tune]
        t = choose(prob[m], agree[m], labels[m], args.target)
        out["chosen on " + tune] = t
        r, g = out["grid"][str(t)][report], out["grid"][str(t)]["timgm"]
        print("chosen on %s: %.3f; on %s acted %.1f%% (asks on %.1f%%), right %s; TimGM6mb acted %.1f%%, right %s" % (
            tune, t, report, 100 * r["acted"], 100 * r["asked"],
            "-" if r["right"] is None else "%.1f%%" % (100 * r["right"]), 100 * g["acted"],
            "-" if g["right"] is None else "%.1f%%" % (100 * g["right"])))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(out, f, indent=1)


if __name__ == "__main__":
    main()
