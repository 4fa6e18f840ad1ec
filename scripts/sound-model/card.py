#!/usr/bin/python3
"""Writes the model card of orvin_model_recognize.onnx from evaluate.py's results.

Inputs: the final model's results on the evaluation-only bank (with --unclear) and on the real-recording set
(real.py), one result per leave-one-source-out model on the bank it was trained without, and optionally the previous
model's results on the same material, for comparison. The training clip counts are read from the rendered sources.

Usage: card.py --final final.json --real real.json [--loso loso-fluid.json,...]
               [--previous previous.json --previous-real previous-real.json [--previous-heard fluid]]
               --data DIR --model model.pt[,member.pt...] [--exported model.onnx] --out orvin_model_recognize.md
       card.py --update orvin_model_recognize.md --real real.json --data DIR [--final final.json]
               (the committed model kept: its card gains, or renews, the real-recording section, and with --final
               the independent bank's section at the helper's threshold now in force)
"""

import argparse
import datetime
import json
import os
import re
import sys

import numpy as np
import onnx
import torch

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import model  # noqa: E402

LABELS = common.LABELS
NAMES = {"fluid": "FluidR3 GM", "musescore": "MuseScore General", "csound": "Csound GM bank", "freepats": "FreePats",
         "timgm": "TimGM6mb", "avl": "AVL drumkits", "espeak": "espeak-ng voices", "festival": "Festival voices",
         "noise": "generated effects", "lmms": "LMMS samples", "modelled": "modelled instruments",
         "stk": "Synthesis ToolKit instruments", "opl3": "OPL3 FM bank (synth programs)",
         "sonivox": "Sonivox EAS wavetable", "dry": "bank samples played dry",
         "kits": "bank drum kits played dry", "real": "real recordings"}


GM_BANKS = ["fluid", "musescore", "csound", "freepats"]


# What the sources that make their own stems play (the banks' material is described with the banks).
MADE = {"lmms": "LMMS's recorded one-shots and loops (piano, organs, guitars, slap bass, violin, cello, a string "
                "section, trumpet, flute, choir, pads of real synthesisers, drum hits, effects) played as phrases, "
                "chords, grooves and single notes",
        "stk": "the Synthesis ToolKit's physical and FM instruments playing the banks' parts, their controls drawn "
               "per stem",
        "dry": "the training banks' own samples (never TimGM6mb's or FreePats') played as a sampler plays them "
               "without the banks' envelopes, vibrato or filters, a held note its loop repeated",
        "kits": "the training banks' own drum kits played as a recorded kit: grooves of the whole kit or of its hand "
                "percussion, one hit in three alone",
        "modelled": "note by note from their physics and circuits (%s), playing the banks' parts"}
# modelled.py makes the families it is asked for, so its name and description say which ones the data holds.
MODELLED = {"guitar": ("guitars", "plucked strings through guitar bodies and pickups, drive and cabinets"),
            "strings": ("bowed strings", "bowed notes through violin bodies"),
            "synth": ("synthesisers", "subtractive and FM synthesisers")}


def made_text(counts, names):
    """One sentence on each source that makes its own stems, in the order the card lists them."""
    text = ""
    for s, (_, _, families) in counts.items():
        if s in MADE:
            how = MADE[s] % "; ".join(MODELLED[LABELS[f]][1] for f in families) if s == "modelled" else MADE[s]
            text += " %s: %s." % (names[s][0].upper() + names[s][1:], how)
    return text


def source_name(source, families):
    if source == "modelled" and families:
        kinds = [MODELLED[LABELS[f]][0] for f in families]
        return "modelled " + (kinds[0] if len(kinds) == 1 else ", ".join(kinds[:-1]) + " and " + kinds[-1])
    return NAMES.get(source, source)


def listed(items):
    """Items as a sentence lists them: "a", "a and b", "a, b and c"."""
    items = list(items)
    return items[0] if len(items) == 1 else ", ".join(items[:-1]) + " and " + items[-1]


def pct(v):
    return "-" if v is None else "%.1f %%" % (100 * v)


def confusion_table(cm):
    lines = ["| true \\ verdict | " + " | ".join(LABELS) + " |", "|---" * (len(LABELS) + 1) + "|"]
    for i, row in enumerate(cm):
        if sum(row):
            lines.append("| **%s** | " % LABELS[i] + " | ".join(str(v) for v in row) + " |")
    return lines


def real_section(real, meta, previous, heard=()):
    """The real-recording set: what it holds, accuracy per family (against the previous model), confusion."""
    packages = {}
    for m in meta:
        packages.setdefault(m["package"], set()).add(m["family"])
    L = ["## Real recordings", "",
         "Recorded instruments from Debian packages (real.py, labels and reasons in real.tsv): "
         "%s. Each item becomes stems as a client's stems reach the helper: the recording at its own rate, mixed to "
         "mono, brought to 32 kHz with the helper's converter, silence stripped, at most 30 s; kits play grooves or "
         "single hits, FreePats patches play phrases, chords and single notes from their own samples." % "; ".join(
             "%s (%s)" % (p, ", ".join(sorted(f))) for p, f in sorted(packages.items()))]
    if heard:
        rest = [(n, a) for p, (n, a) in real["per_package"].items() if p not in heard]
        L[-1] += (" This model was trained on %s (rendered), so that part of the set is not independent for it; on "
                  "the rest (%d clips) it is right on %s." % (", ".join(heard), sum(n for n, _ in rest),
                                                               pct(sum(n * a for n, a in rest) / sum(n for n, _ in rest))))
    else:
        L[-1] += " The model never trained on any of these packages."
    L += ["",
         "| measure | value |", "|---|---|",
         "| accuracy, all %d clips / mean over families | %s / %s |" % (
             real["clips"], pct(real["accuracy"]), pct(real["mean_family_accuracy"])),
         "| clips acted on without asking / right among those | %s / %s |" % (
             pct(real["confident_share"]), pct(real["confident_precision"])),
         "| wrong and acted on | %s of clips |" % pct(real["wrong_but_confident_share"]), "",
         "| family | clips | accuracy | acted on / right |%s" % (" previous model's accuracy |" if previous else ""),
         "|---|---|---|---|%s" % ("---|" if previous else "")]
    cm = np.array(real["confusion"])
    for k, v in real["per_family"].items():
        L.append("| %s | %d | %s | %s |%s" % (k, cm[LABELS.index(k)].sum(), pct(v),
                                              "%d / %d" % tuple(real["confident_per_family"][k]),
                                              " %s |" % pct(previous["per_family"].get(k)) if previous else ""))
    L += ["", "| package | clips | accuracy |", "|---|---|---|"]
    L += ["| %s | %d | %s |" % (p, n, pct(a)) for p, (n, a) in real["per_package"].items()]
    L += ["", "Confusion matrix:", ""] + confusion_table(real["confusion"]) + [""]
    return L


def training_text(ck, names):
    """How the first network was trained; names: what the card calls each training source."""
    aug = ck.get("augment", {})
    if aug.get("recorded", 0) <= 0 and aug.get("short", 0) <= 0:
        text = ("Training adds level (-45 to 0 dB), tilt, bleed, noise-floor and band/time masking augmentation, and "
                "draws every family equally often.")
    else:
        text = ("Training draws every family equally often, with level (-45 to 0 dB), tilt, bleed, noise-floor and "
                "band/time masking augmentation; %.0f %% of the examples are cut to one hit or note, and %.0f %% are "
                "made to sound recorded, each drawn afresh: a second part of the same family on top (chords, layers, "
                "ensembles), drive into a cabinet (mostly guitar and bass), clipping, a microphone's and preamp's "
                "colouring (proximity boost or thin low end, broad resonances, high and low roll-off), compression, "
                "a room's or hall's tail (0.15 to 2.5 s, shorter in the highs), bleed of another family at -35 to "
                "-15 dB, level rides and a noise floor 30 to 60 dB under the material." % (
                    100 * aug.get("short", 0), 100 * aug.get("recorded", 0)))
    if ck.get("family_weight"):
        text += " These families are drawn more often than the others: %s." % ", ".join(
            "%s %s times" % tuple(w.split("=")) for w in ck["family_weight"].split(","))
    if ck.get("program_family"):
        moved = [w.split("=") for w in ck["program_family"].split(",")]
        text += (" Against the training banks' own labels, General MIDI %s; the banks measured below keep their own "
                 "labels." % " and ".join("program %s is %s" % (p, "left out" if f == "-" else "trained as " + f)
                                         for p, f in moved))
    if ck.get("weight"):
        text += " These sources are drawn more or less often than their share of a family's clips: %s." % ", ".join(
            "%s %s times" % (names.get(k, k), v) for k, v in (w.split("=") for w in ck["weight"].split(",")))
    if ck.get("mixup", 0) > 0:
        text += (" %.0f %% of the batches are mixed with a shuffled copy of themselves (log power and labels in the "
                 "same proportion)." % (100 * ck["mixup"]))
    if "freepats" not in ck["sources"]:
        text += " FreePats is not trained on: its recorded samples belong to the real-recording set."
    if ck.get("teacher"):
        share, temperature = ck["distill"]
        text += (" The network is also taught by the model shipped before it: each clip's target is also that "
                 "model's verdict on the clip placed as an unaugmented window, and %.0f %% of each step's loss is the "
                 "divergence from its softmax at temperature %g, the rest the cross-entropy with the labels." % (
                     100 * share, temperature))
    return text


def ensemble_text(cks, names):
    """How the members of an ensemble differ from the first, whose training the card describes ("" for one)."""
    if len(cks) == 1:
        return ""
    text = (" The model is %d networks of this kind on one front end; its verdict is the softmax of the mean of their "
            "calibrated logits." % len(cks))
    for k, ck in enumerate(cks[1:], 2):
        weights = dict(w.split("=") for w in ck["weight"].split(",")) if ck.get("weight") else {}
        extra = [names.get(s, s) + (", drawn %s times as often as the other sources of a family" % weights[s]
                                    if s in weights else "") for s in ck["sources"] if s not in cks[0]["sources"]]
        missing = [names.get(s, s) for s in cks[0]["sources"] if s not in ck["sources"]]
        said = []
        if extra:
            said.append("also trains on %s" % ", ".join(extra))
        if missing:
            said.append("leaves out %s" % ", ".join(missing))
        if ck.get("family_weight") != cks[0].get("family_weight"):
            said.append("draws families as %s" % (ck.get("family_weight") or "equally often"))
        text += " Network %d (seed %d) %s." % (k, ck.get("seed", 7), "; it ".join(said) or "is the same recipe")
    return text


def calibration_text(ck):
    if ck.get("target", 0) > 0:
        return ("The temperature is fitted on validation clips, on the same clips made to sound recorded and on "
                "two-family mixtures, then raised until %.0f %% of the acted-on verdicts on the recorded-like "
                "validation clips are right." % (100 * ck["target"]))
    return "The temperature is fitted on validation clips and on two-family mixtures."


def independent_section(name, ev):
    """The independent bank's section: accuracy, what the helper acts on, unclear material, families, confusion."""
    L = ["## Independent evaluation: %s" % NAMES.get(name, name), "",
         "A General MIDI bank never used for any training or choice; the model above, trained on all sources.", "",
         "| measure | value |", "|---|---|",
         "| accuracy, all %d clips | %s |" % (ev["clips"], pct(ev["accuracy"])),
         "| short material placed five times (%d clips) / longer material | %s / %s |" % (
             ev["short_clips"], pct(ev["short_accuracy"]), pct(ev["long_accuracy"])),
         "| clips acted on without asking / right among those | %s / %s |" % (
             pct(ev["confident_share"]), pct(ev["confident_precision"])),
         "| wrong and acted on | %s of clips |" % pct(ev["wrong_but_confident_share"]),
         "| placements agreeing on the top label | %s |" % pct(ev["placement_agreement"]),
         "| two families mixed at equal level: confident | %s (median confidence %.2f) |" % (
             pct(ev["mixtures"]["confident_share"]), ev["mixtures"]["median_confidence"]),
         "| 440 Hz sine / white noise | %s %.2f / %s %.2f |" % (
             ev["sine440"]["label"], ev["sine440"]["confidence"], ev["white_noise"]["label"],
             ev["white_noise"]["confidence"]),
         "", "| family | accuracy | acted on / right |", "|---|---|---|"]
    L += ["| %s | %s | %s |" % (k, pct(v), "%d / %d" % tuple(ev["confident_per_family"][k]))
          for k, v in ev["per_family"].items()]
    return L + ["", "Confusion matrix:", ""] + confusion_table(ev["confusion"])


def replace_section(lines, title, section, before):
    """lines with the section titled `title` replaced by `section`, or `section` put before the first section whose
    title starts with one of `before`."""
    if title in lines:
        start = lines.index(title)
        end = next((k for k in range(start + 1, len(lines)) if lines[k].startswith("## ")), len(lines))
    else:
        start = end = next(k for k, l in enumerate(lines) if l.startswith(before))
    return lines[:start] + section + lines[end:]


def update(path, real_json, data, final_json=""):
    """Puts the real-recording section into an existing card: in place of its own, or before the leave-one-source-out
    section, so a kept model's card reports the real set as a new one's would. With final_json (evaluate.py --unclear
    on the independent bank) its section is measured anew too, and the card states the helper's threshold now in
    force: a kept model's card follows the helper when the threshold moves."""
    real = json.load(open(real_json))["sources"]["real"]
    meta = json.loads(str(np.load(os.path.join(data, "real.npz"))["meta"]))
    section = real_section(real, meta, None, heard=("freepats",))
    section[2:2] = ["Measured as the helper runs the model (helper windows, mean logits over a clip's windows, each "
                    "clip at a random level between -40 and 0 dB). \"Acted on\" means what the helper acts on "
                    "without asking: the verdict reaches %g, is not sfx, and for material under 3 s all five "
                    "placements agree." % common.CONFIDENT, ""]
    lines = open(path).read().split("\n")
    lines = replace_section(lines, "## Real recordings", section,
                            ("## Leave one source out", "## Independent evaluation"))
    if final_json:
        name, ev = next(iter(json.load(open(final_json))["sources"].items()))
        lines = replace_section(lines, "## Independent evaluation: %s" % NAMES.get(name, name),
                                independent_section(name, ev) + [""], ("## Against the previous model", "## Limits"))
        stated = re.compile(r"(; |verdict reaches )(0\.\d+)( counts as confident|, the helper's threshold)")
        old = next((m.group(2) for m in map(stated.search, lines) if m), None)
        if old is not None and float(old) != common.CONFIDENT:
            lines = [stated.sub(lambda m: m.group(1) + "%g" % common.CONFIDENT + m.group(3), l) for l in lines]
            for title in ("## Leave one source out", "## Against the previous model"):
                if title in lines:
                    at = lines.index(title) + 2
                    lines[at:at] = ["Measured when the helper's threshold was %s: the figures of verdicts acted on "
                                    "in this section are at that threshold." % old, ""]
    with open(path, "w") as f:
        f.write("\n".join(lines))
    print("updated", path)


def clip_counts(data, sources):
    out = {}
    for s in sources:
        d = np.load(os.path.join(data, s + ".npz"))
        labels = d["labels"]
        out[s] = (len(labels), float(d["offsets"][-1]) / common.SAMPLE_RATE / 3600, sorted(set(labels.tolist())))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--update", default="", help="a card to give the real-recording section, nothing else changed")
    ap.add_argument("--final", default="")
    ap.add_argument("--real", required=True)
    ap.add_argument("--loso", default="")
    ap.add_argument("--previous", default="")
    ap.add_argument("--previous-real", default="")
    ap.add_argument("--previous-heard", default="fluid", help="banks the previous model was trained on")
    ap.add_argument("--data", required=True)
    ap.add_argument("--model", default="")
    ap.add_argument("--exported", default="",
                    help="the exported model file: the temperatures folded into it are the ones the card states (a "
                         "member taken from an exported file has no checkpoint: --model names one of its recipe)")
    ap.add_argument("--out", default="")
    args = ap.parse_args()
    if args.update:
        update(args.update, args.real, args.data, args.final)
        return
    if not (args.final and args.model and args.out):
        ap.error("--final, --model and --out are needed unless --update is given")
    final = json.load(open(args.final))
    loso = {}
    held_by = {}  # held-out bank: how many networks the model measured on it has
    for path in filter(None, args.loso.split(",")):
        r = json.load(open(path))
        loso.update(r["sources"])
        held_by.update({s: len(str(r["temperature"]).split(",")) for s in r["sources"]})
    prev = json.load(open(args.previous))["sources"] if args.previous else {}
    if args.previous_real:
        prev.update(json.load(open(args.previous_real))["sources"])
    real = json.load(open(args.real))["sources"]["real"]
    real_meta = json.loads(str(np.load(os.path.join(args.data, "real.npz"))["meta"]))
    cks = [torch.load(p, map_location="cpu") for p in args.model.split(",")]
    ck = cks[0]
    widths = tuple(ck.get("widths", model.WIDTHS))
    if any(tuple(c.get("widths", model.WIDTHS)) != widths for c in cks):
        ap.error("the members of an ensemble differ in their widths; the card describes one kind of network")
    weights = len(cks) * sum(p.numel() for p in model.Classifier(widths=widths).parameters())
    sources = list(dict.fromkeys(s for c in cks for s in c["sources"]))
    counts = clip_counts(args.data, sources)
    names = {s: source_name(s, families) for s, (_, _, families) in counts.items()}
    temperatures = [c["temperature"] for c in cks]
    if args.exported:
        props = {p.key: p.value for p in onnx.load(args.exported).metadata_props}
        temperatures = [float(t) for t in props["temperature_folded"].split(",")]
        if len(temperatures) != len(cks):
            ap.error("%s holds %d networks, --model names %d" % (args.exported, len(temperatures), len(cks)))
    if len(cks) == 1:
        folded, each = "the calibration temperature %.3f is" % temperatures[0], ""
    else:
        folded = "the mean of the %d networks', their calibration temperatures %s" % (
            len(cks), listed("%.3f" % t for t in temperatures))
        each = "%d networks on the front end, each " % len(cks)
    ev_name, ev = next(iter(final["sources"].items()))

    L = ["# orvin_model_recognize.onnx", "",
         "Instrument-family sound model of the helper's classify command (kind `ovs3`). Trained %s; reproduce it "
         "with `scripts/sound-model` (see its README)." % datetime.date.today().isoformat(), "",
         "## Interface", "", "| item | value |", "|---|---|",
         "| runtime | ONNX opset 11, runs in OpenCV DNN 4.6 (checked: same logits as torch within 1e-4) |",
         "| input | `waveform`, float32 [1, 320000]: 10 s of 32 kHz mono, full scale +-1; batch fixed at 1, one window "
         "per call |",
         "| output | `ovs3_logits`, float32 [1, 10], one logit per label |",
         "| labels, in order | " + ", ".join(LABELS) + " |",
         "| verdict | softmax of the logits (%s folded in); %g counts as confident |" % (folded, common.CONFIDENT),
         "| front end (in the graph) | 512-sample Hann frames every 10 ms as a strided Conv with DFT kernels, power, "
         "64 mel-like bands (1x1 Conv), four frames averaged (40 ms steps), Log(x + 1e-10) |",
         "| network | %s4 Conv-BatchNorm-ReLU-MaxPool blocks (%s channels), global max and mean pooling, "
         "Gemm; about %d k trained weights%s |" % (each, ", ".join(map(str, widths)), round(weights / 1000.0),
                                                  "" if len(cks) == 1 else " in all"), "",
         "The model expects what the helper feeds it: silence stripped (35 dB below the loudest frame), material "
         "under 3 s placed inside a silent 10 s window, longer material cut into 10 s windows, zero-filled at the "
         "end, no low-pass.", "",
         "## Training data", "",
         "All rendered on the build machine from Debian packages, nothing downloaded (%s, %d epochs%s):" % (
             "seed %d" % ck.get("seed", 7) if len(cks) == 1 else
             "seed %d for each network" % ck.get("seed", 7) if len({c.get("seed", 7) for c in cks}) == 1 else
             "seeds " + listed(str(c.get("seed", 7)) for c in cks), ck.get("epochs", 0),
             "" if len(cks) == 1 else " each"), "",
         "| source | clips | hours |", "|---|---|---|"]
    for s, (n, h, _) in counts.items():
        L.append("| %s | %d | %.2f |" % (names[s], n, h))
    L += ["",
          "Each General MIDI bank plays all ten families: bass lines on chord progressions (roots, fifths and octaves, "
          "walking, syncopated), keyboard comping with left hand and voicings, arpeggios and ballads, guitar strums "
          "with the strings spread in time, fingerpicking, muted and power chords, riffs and bent leads, string pads, "
          "legato lines, spiccato, pizzicato and tremolo, brass stabs, swells and fanfares, woodwind lines, runs and "
          "trills, synth pads, plucks, arpeggios and gliding leads, choir and voice programs, sound-effect programs, "
          "and drum kits playing grooves in ten styles with fills and crashes. Voices speak and sing (syllables "
          "retuned to a melody) in several languages." + made_text(counts, names) + " Every clip then goes through "
          "a mix engineer's processing: EQ tilt, bells, high- and low-pass, drive and a cabinet for guitars, "
          "compression, synthesised room, hall and plate reverb, a noise floor or mains hum, bleed of another family "
          "at -35 to -20 dB, at 32, 44.1, 48 or 96 kHz brought to 32 kHz with the helper's converter. " +
          training_text(ck, names) + ensemble_text(cks, names), "",
          "Measured as the helper runs the model: helper windows, mean logits over a clip's windows, each clip at a "
          "random level between -40 and 0 dB. \"Acted on\" means what the helper acts on without asking: the "
          "verdict reaches %g, is not sfx, and for material under 3 s all five placements agree. " % common.CONFIDENT +
          calibration_text(ck), ""]
    L += real_section(real, real_meta, prev.get("real"), heard=tuple(s for s in ("freepats",) if s in sources))
    if loso:
        L += ["## Leave one source out", "",
              "One model per General MIDI bank, %s on every other source without that bank%s (its temperature "
              "fitted on its own training material) and measured on the bank it never heard.%s%s" % (
                  "trained" if len(cks) == 1 else "each of its networks trained by one of the model's recipes",
                  " and without the stems played from its samples" if "dry" in counts or "kits" in counts else "",
                  "" if not [b for b in GM_BANKS if b in counts and b not in loso] else
                  " Not held out for this card: %s." % ", ".join(
                      NAMES[b] for b in GM_BANKS if b in counts and b not in loso),
                  "" if set(held_by.values()) <= {len(cks)} else " Networks of each held-out model: %s." % ", ".join(
                      "%s %d" % (NAMES.get(b, b), n) for b, n in held_by.items())),
              "",
              "| held-out bank | clips | accuracy | weakest family | acted on | right when acted on |",
              "|---|---|---|---|---|---|"]
    for s, r in loso.items():
        weakest = min(r["per_family"].items(), key=lambda kv: kv[1])
        L.append("| %s | %d | %s | %s %s | %s | %s |" % (NAMES.get(s, s), r["clips"], pct(r["accuracy"]), weakest[0],
                                                     pct(weakest[1]), pct(r["confident_share"]),
                                                     pct(r["confident_precision"])))
    if loso:
        L += ["", "Accuracy per family:", "", "| family | " + " | ".join(NAMES.get(s, s) for s in loso) + " |",
              "|---" * (len(loso) + 1) + "|"]
        for lab in LABELS:
            L.append("| %s | " % lab + " | ".join(pct(r["per_family"].get(lab)) for r in loso.values()) + " |")
    for s, r in loso.items():
        L += ["", "Confusion matrix, %s held out:" % NAMES.get(s, s), ""] + confusion_table(r["confusion"])
    L += [""] + independent_section(ev_name, ev)
    if prev:
        L += ["", "## Against the previous model", "",
              "The model committed before this one, measured the same way on the same clips." + (
                  " It was trained on FreePats, so its figure on the real recordings' FreePats part is not an "
                  "independent one." if "freepats" in args.previous_heard.split(",") else ""), "",
              "| set | previous: accuracy / right when acted on | this model: accuracy / right when acted on |",
              "|---|---|---|"]
        for s, r in prev.items():
            if s in args.previous_heard.split(","):
                continue
            mine = real if s == "real" else (loso.get(s) or final["sources"].get(s))
            if mine:
                L.append("| %s | %s / %s | %s / %s |" % (NAMES.get(s, s), pct(r["accuracy"]),
                                                         pct(r["confident_precision"]), pct(mine["accuracy"]),
                                                         pct(mine["confident_precision"])))
    L += ["", "## Limits", "",
          "The real-recording set is built from recorded samples and loops, not from produced records: heavily "
          "processed mixes, real singers in a song and full bands may score lower, and mixes of several families "
          "have no right answer. \"sfx\" is never taken as confident by the helper.", ""]
    with open(args.out, "w") as f:
        f.write("\n".join(L))
    print("wrote", args.out)


if __name__ == "__main__":
    main()
