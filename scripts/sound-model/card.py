#!/usr/bin/python3
"""Writes the model card of orvin_model_recognize.onnx from evaluate.py's results.

Inputs: the final model's results on the evaluation-only bank (with --unclear), one result per leave-one-source-out
model on the bank it was trained without, and optionally the previous model's results on the same material, for
comparison. The training clip counts are read from the rendered sources.

Usage: card.py --final final.json --loso loso-fluid.json,... [--previous previous.json [--previous-heard fluid]]
               --data DIR --model model.pt --out orvin_model_recognize.md
"""

import argparse
import datetime
import json
import os
import sys

import numpy as np
import torch

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402

LABELS = common.LABELS
NAMES = {"fluid": "FluidR3 GM", "musescore": "MuseScore General", "csound": "Csound GM bank", "freepats": "FreePats",
         "timgm": "TimGM6mb", "avl": "AVL drumkits", "espeak": "espeak-ng voices", "festival": "Festival voices",
         "noise": "generated effects"}


GM_BANKS = ["fluid", "musescore", "csound", "freepats"]


def pct(v):
    return "-" if v is None else "%.1f %%" % (100 * v)


def confusion_table(cm):
    lines = ["| true \\ verdict | " + " | ".join(LABELS) + " |", "|---" * (len(LABELS) + 1) + "|"]
    for i, row in enumerate(cm):
        if sum(row):
            lines.append("| **%s** | " % LABELS[i] + " | ".join(str(v) for v in row) + " |")
    return lines


def clip_counts(data, sources):
    out = {}
    for s in sources:
        d = np.load(os.path.join(data, s + ".npz"))
        labels = d["labels"]
        out[s] = (len(labels), float(d["offsets"][-1]) / common.SAMPLE_RATE / 3600)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--final", required=True)
    ap.add_argument("--loso", required=True)
    ap.add_argument("--previous", default="")
    ap.add_argument("--previous-heard", default="fluid", help="banks the previous model was trained on")
    ap.add_argument("--data", required=True)
    ap.add_argument("--model", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    final = json.load(open(args.final))
    loso = {}
    for path in args.loso.split(","):
        r = json.load(open(path))
        loso.update(r["sources"])
    prev = json.load(open(args.previous))["sources"] if args.previous else {}
    ck = torch.load(args.model, map_location="cpu")
    counts = clip_counts(args.data, ck["sources"])
    ev_name, ev = next(iter(final["sources"].items()))
    ev_count = ev["clips"]

    L = ["# orvin_model_recognize.onnx", "",
         "Instrument-family sound model of the helper's classify command (kind `ovs3`). Trained %s; reproduce it "
         "with `scripts/sound-model` (see its README)." % datetime.date.today().isoformat(), "",
         "## Interface", "", "| item | value |", "|---|---|",
         "| runtime | ONNX opset 11, runs in OpenCV DNN 4.6 (checked: same logits as torch within 1e-4) |",
         "| input | `waveform`, float32 [1, 320000]: 10 s of 32 kHz mono, full scale +-1; batch fixed at 1, one window "
         "per call |",
         "| output | `ovs3_logits`, float32 [1, 10], one logit per label |",
         "| labels, in order | " + ", ".join(LABELS) + " |",
         "| verdict | softmax of the logits (the calibration temperature %.3f is folded in); 0.9 counts as confident |"
         % ck["temperature"],
         "| front end (in the graph) | 512-sample Hann frames every 10 ms as a strided Conv with DFT kernels, power, "
         "64 mel-like bands (1x1 Conv), four frames averaged (40 ms steps), Log(x + 1e-10) |",
         "| network | 4 Conv-BatchNorm-ReLU-MaxPool blocks (16, 32, 64, 128 channels), global max and mean pooling, "
         "Gemm; about 100 k trained weights |", "",
         "The model expects what the helper feeds it: silence stripped (35 dB below the loudest frame), material "
         "under 3 s placed inside a silent 10 s window, longer material cut into 10 s windows, zero-filled at the "
         "end, no low-pass.", "",
         "## Training data", "",
         "All rendered on the build machine from Debian packages, nothing downloaded (seed %d, %d epochs):" % (
             ck.get("seed", 7), ck.get("epochs", 0)), "",
         "| source | clips | hours |", "|---|---|---|"]
    for s, (n, h) in counts.items():
        L.append("| %s | %d | %.2f |" % (NAMES.get(s, s), n, h))
    L += ["",
          "Each General MIDI bank plays all ten families: bass lines on chord progressions (roots, fifths and octaves, "
          "walking, syncopated), keyboard comping with left hand and voicings, arpeggios and ballads, guitar strums "
          "with the strings spread in time, fingerpicking, muted and power chords, riffs and bent leads, string pads, "
          "legato lines, spiccato, pizzicato and tremolo, brass stabs, swells and fanfares, woodwind lines, runs and "
          "trills, synth pads, plucks, arpeggios and gliding leads, choir and voice programs, sound-effect programs, "
          "and drum kits playing grooves in ten styles with fills and crashes. Voices speak and sing (syllables "
          "retuned to a melody) in several languages. Every clip then goes through a mix engineer's processing: EQ "
          "tilt, bells, high- and low-pass, drive and a cabinet for guitars, compression, synthesised room, hall and "
          "plate reverb, a noise floor or mains hum, bleed of another family at -35 to -20 dB, at 32, 44.1, 48 or "
          "96 kHz brought to 32 kHz with the helper's converter. Training adds level (-45 to 0 dB), tilt, bleed, "
          "noise-floor and band/time masking augmentation, and draws every family equally often.", "",
          "Measured as the helper runs the model: helper windows, mean logits over a clip's windows, each clip at a "
          "random level between -40 and 0 dB. \"Confident\" means the verdict reaches 0.9, the helper's threshold.",
          "", "## Leave one source out", "",
          "One model per General MIDI bank, trained on every other source without that bank (its temperature "
          "fitted on its own training material) and measured on the bank it never heard.%s" % (
              "" if not [b for b in GM_BANKS if b in counts and b not in loso] else
              " Not held out for this card: %s." % ", ".join(NAMES[b] for b in GM_BANKS if b in counts and b not in loso)),
          "",
          "| held-out bank | clips | accuracy | weakest family | confident verdicts | right when confident |",
          "|---|---|---|---|---|---|"]
    for s, r in loso.items():
        weakest = min(r["per_family"].items(), key=lambda kv: kv[1])
        L.append("| %s | %d | %s | %s %s | %s | %s |" % (NAMES.get(s, s), r["clips"], pct(r["accuracy"]), weakest[0],
                                                     pct(weakest[1]), pct(r["confident_share"]),
                                                     pct(r["confident_precision"])))
    L += ["", "Accuracy per family:", "", "| family | " + " | ".join(NAMES.get(s, s) for s in loso) + " |",
          "|---" * (len(loso) + 1) + "|"]
    for lab in LABELS:
        L.append("| %s | " % lab + " | ".join(pct(r["per_family"].get(lab)) for r in loso.values()) + " |")
    for s, r in loso.items():
        L += ["", "Confusion matrix, %s held out:" % NAMES.get(s, s), ""] + confusion_table(r["confusion"])
    L += ["", "## Independent evaluation: %s" % NAMES.get(ev_name, ev_name), "",
          "A General MIDI bank never used for any training or choice; the model above, trained on all sources.", "",
          "| measure | value |", "|---|---|",
          "| accuracy, all %d clips | %s |" % (ev_count, pct(ev["accuracy"])),
          "| short material placed five times (%d clips) / longer material | %s / %s |" % (
              ev["short_clips"], pct(ev["short_accuracy"]), pct(ev["long_accuracy"])),
          "| clips whose verdict reaches 0.9 / right among those | %s / %s |" % (
              pct(ev["confident_share"]), pct(ev["confident_precision"])),
          "| wrong and confident | %s of clips |" % pct(ev["wrong_but_confident_share"]),
          "| placements agreeing on the top label | %s |" % pct(ev["placement_agreement"]),
          "| two families mixed at equal level: confident | %s (median confidence %.2f) |" % (
              pct(ev["mixtures"]["confident_share"]), ev["mixtures"]["median_confidence"]),
          "| 440 Hz sine / white noise | %s %.2f / %s %.2f |" % (
              ev["sine440"]["label"], ev["sine440"]["confidence"], ev["white_noise"]["label"],
              ev["white_noise"]["confidence"]),
          "", "| family | accuracy |", "|---|---|"]
    L += ["| %s | %s |" % (k, pct(v)) for k, v in ev["per_family"].items()]
    L += ["", "Confusion matrix:", ""] + confusion_table(ev["confusion"])
    if prev:
        L += ["", "## Against the previous model", "",
              "The previous model was trained on FluidR3 alone; on the banks it never heard:", "",
              "| bank | previous accuracy / right when confident | this pipeline's accuracy / right when confident |",
              "|---|---|---|"]
        for s, r in prev.items():
            if s in args.previous_heard.split(","):
                continue
            mine = loso.get(s) or final["sources"].get(s)
            if mine:
                L.append("| %s | %s / %s | %s / %s |" % (NAMES.get(s, s), pct(r["accuracy"]),
                                                         pct(r["confident_precision"]), pct(mine["accuracy"]),
                                                         pct(mine["confident_precision"])))
    L += ["", "## Limits", "",
          "Every source is synthesised or sampled, none is a produced record: real recordings (live rooms, real "
          "singers, amplified guitars, heavily processed mixes) may score lower than the figures above, and mixes of "
          "several families have no right answer. \"sfx\" is never taken as confident by the helper.", ""]
    with open(args.out, "w") as f:
        f.write("\n".join(L))
    print("wrote", args.out)


if __name__ == "__main__":
    main()
