#!/usr/bin/python3
"""Measures the calibrated model on the held-out split, the way the helper would run it.

Every held-out clip gets a fixed random level (-40 dB to 0 dB peak) and is cut into the helper's windows (five
placements for material under 3 s, otherwise up to three 10 s windows); the clip's logits are the mean over its
windows. Reported: accuracy overall, per family, for programs never seen in training, short versus long material,
the confusion matrix, how often the verdict reaches 0.9 and how often it is then right, placement agreement, and
how confident the model is on unclear material (two families mixed at equal level, a sine, white noise).

Usage: evaluate.py --model model.pt --data DIR [--json results.json] [--card model-card.md]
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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--model", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--json", default="")
    ap.add_argument("--card", default="", help="write the model card with these numbers")
    args = ap.parse_args()
    torch.set_num_threads(4)
    net, temperature = export.load(args.model)  # temperature already folded in
    clips, labels, meta = train.load_split(os.path.join(args.data, "test.npz"))
    rng = np.random.default_rng(5)
    gains = (10.0 ** (rng.uniform(-40, 0, len(clips)) / 20.0)).astype(np.float32)
    logits, per_window = train.clip_logits(net, clips, gains)
    prob = torch.softmax(logits, 1).numpy()
    pred = prob.argmax(1)
    conf = prob.max(1)
    ok = pred == labels
    heldout_prog = np.array([m.get("heldout_program", False) for m in meta])
    short = np.array([len(c) < common.SHORT_LIMIT for c in clips])

    res = {"clips": int(len(clips)), "accuracy": float(ok.mean()), "temperature": temperature}
    res["per_family"] = {LABELS[c]: float(ok[labels == c].mean()) for c in range(len(LABELS))}
    res["heldout_programs_accuracy"] = float(ok[heldout_prog].mean())
    res["heldout_programs_clips"] = int(heldout_prog.sum())
    res["seen_programs_accuracy"] = float(ok[~heldout_prog].mean())
    res["short_accuracy"], res["long_accuracy"] = float(ok[short].mean()), float(ok[~short].mean())
    res["short_clips"] = int(short.sum())
    cm = np.zeros((len(LABELS), len(LABELS)), int)
    for t, p in zip(labels, pred):
        cm[t, p] += 1
    res["confusion"] = cm.tolist()
    sure = conf >= 0.9
    res["confident_share"] = float(sure.mean())
    res["confident_precision"] = float(ok[sure].mean()) if sure.any() else 0.0
    res["wrong_but_confident_share"] = float((sure & ~ok).mean())
    res["confident_share_when_right"] = float(sure[ok].mean())
    res["confident_share_when_wrong"] = float(sure[~ok].mean()) if (~ok).any() else 0.0
    agree = [len({int(v) for v in w.argmax(1)}) == 1 for w in per_window if w is not None]
    res["placement_agreement"] = float(np.mean(agree)) if agree else 1.0

    # Unclear material: two long clips of different families mixed at equal level.
    long_idx = [i for i in range(len(clips)) if not short[i]]
    mixes = []
    for _ in range(120):
        a, b = rng.choice(long_idx, 2, replace=False)
        if labels[a] == labels[b]:
            continue
        n = min(len(clips[a]), len(clips[b]))
        xa, xb = clips[a][:n], clips[b][:n]
        xa = xa / (np.sqrt((xa ** 2).mean()) + 1e-9)
        xb = xb / (np.sqrt((xb ** 2).mean()) + 1e-9)
        mix = xa + xb
        mixes.append(0.5 * mix / np.abs(mix).max())
    ml, _ = train.clip_logits(net, mixes, np.ones(len(mixes), np.float32))
    mp = torch.softmax(ml, 1).numpy().max(1)
    res["mixtures"] = {"count": len(mixes), "confident_share": float((mp >= 0.9).mean()),
                       "median_confidence": float(np.median(mp))}
    sine, noise = export.self_check_signals()
    with torch.no_grad():
        for name, x in (("sine440", sine), ("white_noise", noise)):
            p = torch.softmax(net(torch.from_numpy(x).view(1, -1)), 1).numpy()[0]
            res[name] = {"label": LABELS[int(p.argmax())], "confidence": float(p.max())}

    print("held-out accuracy %.3f over %d clips (temperature %.3f)" % (res["accuracy"], len(clips), temperature))
    for k, v in res["per_family"].items():
        print("  %-10s %.3f" % (k, v))
    print("programs never trained on: %.3f (%d clips); seen programs %.3f" % (
        res["heldout_programs_accuracy"], res["heldout_programs_clips"], res["seen_programs_accuracy"]))
    print("short (placed) %.3f (%d clips), long %.3f" % (res["short_accuracy"], res["short_clips"],
                                                         res["long_accuracy"]))
    print("confidence >= 0.9 on %.1f%% of clips, right on %.1f%% of those; wrong-and-confident %.1f%% of clips" % (
        100 * res["confident_share"], 100 * res["confident_precision"], 100 * res["wrong_but_confident_share"]))
    print("placement agreement %.3f" % res["placement_agreement"])
    print("mixtures of two families: confident on %.1f%%, median confidence %.2f" % (
        100 * res["mixtures"]["confident_share"], res["mixtures"]["median_confidence"]))
    print("sine: %s; noise: %s" % (res["sine440"], res["white_noise"]))
    print("confusion (rows true, columns predicted):")
    print("           " + " ".join("%5s" % l[:5] for l in LABELS))
    for i, row in enumerate(cm):
        print("  %-9s" % LABELS[i] + " ".join("%5d" % v for v in row))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(res, f, indent=1)
    if args.card:
        with open(args.card, "w") as f:
            f.write(card(res, meta))


def card(res, meta):
    import datetime
    pct = lambda v: "%.1f %%" % (100 * v)  # noqa: E731
    lines = [
        "# orvin_model_recognize.onnx",
        "",
        "Instrument-family sound model of the helper's classify command (kind `ovs3`). "
        "Trained %s; reproduce it with `scripts/sound-model` (see its README)." % datetime.date.today().isoformat(),
        "",
        "## Interface",
        "",
        "| item | value |",
        "|---|---|",
        "| runtime | ONNX opset 11, runs in OpenCV DNN 4.6 (checked: same logits as torch within 1e-4) |",
        "| input | `waveform`, float32 [1, 320000]: 10 s of 32 kHz mono, full scale +-1; batch fixed at 1, one window "
        "per call |",
        "| output | `ovs3_logits`, float32 [1, 10], one logit per label |",
        "| labels, in order | " + ", ".join(LABELS) + " |",
        "| verdict | softmax of the logits (the calibration temperature %.3f is folded in); 0.9 counts as confident |"
        % res["temperature"],
        "| front end (in the graph) | 512-sample Hann frames every 10 ms as a strided Conv with DFT kernels, power, "
        "64 mel-like bands (1x1 Conv), four frames averaged (40 ms steps), Log(x + 1e-10) |",
        "| network | 4 Conv-BatchNorm-ReLU-MaxPool blocks (16, 32, 64, 128 channels), global max and mean pooling, "
        "Gemm; about 100 k trained weights |",
        "",
        "The model expects what the helper feeds it: silence stripped (35 dB below the loudest frame), material "
        "under 3 s placed inside a silent 10 s window, longer material cut into 10 s windows, zero-filled at the "
        "end, no low-pass.",
        "",
        "## Training data",
        "",
        "All rendered on the build machine, nothing downloaded: Debian's General MIDI soundfont (FluidR3_GM) through "
        "fluidsynth for bass, brass, drums (channel 10 kits and percussive programs), guitar, keys (pianos, "
        "chromatic percussion, organs, accordion), strings, synth (lead and pad programs), woodwinds, choir and "
        "voice programs; espeak-ng speech and sung-like retuned syllables for vocal; GM sound-effect programs and "
        "generated noises (filtered noise, clicks, crackle, sweeps, risers, whooshes) for sfx. Melodies, chords, "
        "riffs, sustained and staccato notes at varied tempi, velocities, reverb and chorus settings; 1 s to 10 s "
        "per clip. %d held-out clips (%s per family) use other keys, tempi, seeds, reverb rooms, chorus "
        "depths and voices than training, and about half of them come from GM programs and drum kits never used "
        "in training. Training used level (-45 to 0 dB), spectral tilt, bleed and noise-floor augmentation." % (
            res["clips"], "-".join(sorted({str(min(map(sum, res["confusion"]))), str(max(map(sum, res["confusion"])))}))),
        "",
        "## Held-out results",
        "",
        "Measured as the helper runs the model (helper windows, mean logits over windows, each clip at a random "
        "level between -40 and 0 dB).",
        "",
        "| measure | value |",
        "|---|---|",
        "| accuracy, all %d clips | %s |" % (res["clips"], pct(res["accuracy"])),
        "| accuracy, programs never seen in training (%d clips) | %s |" % (
            res["heldout_programs_clips"], pct(res["heldout_programs_accuracy"])),
        "| accuracy, programs also used in training (other keys, tempi, seeds, settings) | %s |" % pct(
            res["seen_programs_accuracy"]),
        "| accuracy, short material placed five times (%d clips) / longer material | %s / %s |" % (
            res["short_clips"], pct(res["short_accuracy"]), pct(res["long_accuracy"])),
        "| clips whose verdict reaches 0.9 / right among those | %s / %s |" % (
            pct(res["confident_share"]), pct(res["confident_precision"])),
        "| wrong and confident | %s of clips |" % pct(res["wrong_but_confident_share"]),
        "| placements agreeing on the top label | %s |" % pct(res["placement_agreement"]),
        "| two families mixed at equal level: confident | %s (median confidence %.2f) |" % (
            pct(res["mixtures"]["confident_share"]), res["mixtures"]["median_confidence"]),
        "",
        "Calibration: the temperature was fitted on a validation part of the training clips together with mixtures "
        "of two of them whose target is half of each family, so the model is seldom sure of unclear material; a "
        "verdict at 0.9 or above is then rarely wrong, at the price of fewer confident verdicts.",
        "",
        "| family | accuracy |",
        "|---|---|",
    ]
    lines += ["| %s | %s |" % (k, pct(v)) for k, v in res["per_family"].items()]
    lines += ["", "Confusion matrix (rows: true family, columns: verdict):", "",
              "| | " + " | ".join(LABELS) + " |", "|---" * (len(LABELS) + 1) + "|"]
    for i, row in enumerate(res["confusion"]):
        lines.append("| **%s** | " % LABELS[i] + " | ".join(str(v) for v in row) + " |")
    lines += ["", "## Limits", "",
              "Trained only on one General MIDI soundfont, synthetic speech and generated noises: real recordings "
              "(live drums, real singers, amplified guitars, produced mixes) will score lower than the figures above, "
              "and mixes of several families have no right answer. \"sfx\" is never taken as confident by the "
              "helper.", ""]
    return "\n".join(lines)


if __name__ == "__main__":
    main()
