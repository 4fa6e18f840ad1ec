#!/usr/bin/python3
"""Exports the trained sound model to ONNX for OpenCV DNN.

The graph takes "waveform" float32 [1, 320000] (32 kHz mono, full scale +-1) and gives "ovs3_logits" float32 [1, 10]
in label order. The batch axis is fixed at 1: the helper runs its windows one call each. The calibration
temperature is folded into the last layer, so the softmax of the output is the calibrated probability.

It also writes reference inputs and torch's outputs (raw little-endian float32) for an independent check of the
file in OpenCV: the helper's self-check signals (a 440 Hz sine at half scale and LCG white noise) and a few
windows of the evaluation-only bank.

Several models (--model a.pt,b.pt,... ; a member may also be an exported .onnx file) export as one ensemble: one front
end, the mean of the members' logits.

Usage: export.py --model model.pt --out model.onnx [--data DIR --refs DIR]
"""

import argparse
import os
import sys

import numpy as np
import onnx
import torch
from onnx import numpy_helper

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import model  # noqa: E402


def self_check_signals():
    k = np.arange(common.WINDOW, dtype=np.float32)
    sine = (np.float32(0.5) * np.sin(k * np.float32(0.08639379))).astype(np.float32)
    state = 0x12345678
    noise = np.empty(common.WINDOW, np.float32)
    for i in range(common.WINDOW):
        state = (state * 1664525 + 1013904223) & 0xFFFFFFFF
        noise[i] = (state >> 8) * (2.0 ** -24) - 0.5
    return sine, noise


def load_classifier(path):
    """A checkpoint's classifier with its temperature folded into the last layer, and that temperature."""
    ck = torch.load(path, map_location="cpu")
    classifier = model.Classifier(widths=tuple(ck.get("widths", model.WIDTHS)))
    classifier.load_state_dict(ck["classifier"])
    with torch.no_grad():
        classifier.fc.weight /= ck["temperature"]
        classifier.fc.bias /= ck["temperature"]
    return classifier, ck["temperature"]


def load_onnx(path):
    """The exported network as torch modules: each Conv+BatchNorm pair was folded into one Conv with a bias. An
    exported ensemble has one classifier per member, their convolutions one member after the other; "file.onnx#1-4"
    takes only its networks 1 to 4 (counted from 1, as the card counts them)."""
    path, _, chosen = path.partition("#")
    m = onnx.load(path)
    weights = {i.name: numpy_helper.to_array(i) for i in m.graph.initializer}
    convs = [(weights[n.input[1]], weights[n.input[2]]) for n in m.graph.node
             if n.op_type == "Conv" and not n.input[1].startswith("front.") and len(n.input) > 2]
    single = "classifier.fc.weight" in weights
    fcs = ["classifier.fc"] if single else sorted(
        {k[:-len(".weight")] for k in weights if k.startswith("classifier.members.") and k.endswith(".fc.weight")},
        key=lambda k: int(k.split(".")[2]))
    per_member = len(convs) // len(fcs)
    members = []
    for k, fc in enumerate(fcs):
        mine = convs[k * per_member:(k + 1) * per_member]
        classifier = model.Classifier(widths=tuple(w.shape[0] for w, _ in mine))
        blocks = [b for b in classifier.features]
        assert len(mine) == len(blocks), (len(mine), len(blocks))
        with torch.no_grad():
            for blk, (w, b) in zip(blocks, mine):
                conv, bn = blk[0], blk[1]
                conv.weight.copy_(torch.from_numpy(w))
                bn.weight.fill_(1.0)
                bn.bias.copy_(torch.from_numpy(b))
                bn.running_mean.zero_()
                bn.running_var.fill_(1.0 - bn.eps)
            classifier.fc.weight.copy_(torch.from_numpy(weights[fc + ".weight"]))
            classifier.fc.bias.copy_(torch.from_numpy(weights[fc + ".bias"]))
        members.append(classifier)
    meta = {p.key: p.value for p in m.metadata_props}
    folded = meta.get("temperature_folded", "1")
    if chosen:
        first, _, last = chosen.partition("-")
        keep = slice(int(first) - 1, int(last or first))
        members = members[keep]
        folded = ",".join(folded.split(",")[keep])
        if len(members) == 1:
            return model.SoundModel(members[0]).eval(), folded
    if single:
        return model.SoundModel(members[0]).eval(), folded
    return model.SoundModel(model.Ensemble(members)).eval(), folded


def load(path):
    """The network of one model file, or of several (comma-separated: an ensemble on one front end, the mean of the
    members' calibrated logits), and the temperatures folded into it as the model file records them ("0.8240", or one
    per member). Members may be checkpoints or exported files, whose temperature is already folded in, so a new
    network can be measured beside the committed one, or join it, without the committed one's checkpoint; an
    exported ensemble counts as one member."""
    members = []
    for p in path.split(","):
        if p.partition("#")[0].endswith(".onnx"):
            net, folded = load_onnx(p)
            members.append((net.classifier, folded))
        else:
            classifier, temperature = load_classifier(p)
            members.append((classifier, "%.4f" % temperature))
    folded = ",".join(t for _, t in members)
    if len(members) == 1:
        return model.SoundModel(members[0][0]).eval(), folded
    return model.SoundModel(model.Ensemble([c for c, _ in members])).eval(), folded


def inline_identities(m):
    """Gives every Identity of a stored weight (the exporter's dedup of equal weights, as members of an ensemble
    can share) a copy of that weight under its own name: OpenCV DNN cannot read an Identity of a weight."""
    weights = {i.name: i for i in m.graph.initializer}
    kept = []
    for n in m.graph.node:
        if n.op_type == "Identity" and n.input[0] in weights:
            copy = onnx.TensorProto()
            copy.CopyFrom(weights[n.input[0]])
            copy.name = n.output[0]
            m.graph.initializer.append(copy)
        else:
            kept.append(n)
    del m.graph.node[:]
    m.graph.node.extend(kept)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--model", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--data", default="")
    ap.add_argument("--refs", default="")
    args = ap.parse_args()
    torch.set_num_threads(3)
    net, temperature = load(args.model)

    dummy = torch.zeros(1, common.WINDOW)
    torch.onnx.export(net, dummy, args.out, input_names=["waveform"], output_names=["ovs3_logits"],
                      opset_version=11, do_constant_folding=True)
    m = onnx.load(args.out)
    inline_identities(m)
    m.doc_string = "Instrument-family sound model: 10 s of 32 kHz mono audio -> one logit per label."
    for key, value in (("labels", ",".join(common.LABELS)), ("sample_rate", "32000"), ("window", "320000"),
                       ("verdict", "softmax of ovs3_logits"), ("temperature_folded", temperature)):
        entry = m.metadata_props.add()
        entry.key, entry.value = key, value
    onnx.checker.check_model(m)
    onnx.save(m, args.out)
    print("wrote", args.out, os.path.getsize(args.out), "bytes; ops:",
          sorted({n.op_type for n in m.graph.node}))

    sine, noise = self_check_signals()
    inputs = [sine, noise]
    if args.data:
        import train  # noqa: E402
        clips, labels, _ = train.load_split(os.path.join(args.data, "timgm.npz"))
        rng = np.random.default_rng(3)
        for i in rng.choice(len(clips), 6, replace=False):
            wins, _ = common.helper_windows(clips[i] * np.float32(10 ** (rng.uniform(-30, 0) / 20)))
            inputs.append(wins[len(wins) // 2])
    with torch.no_grad():
        outs = [net(torch.from_numpy(x).view(1, -1)).numpy()[0] for x in inputs]
    delta = float(np.abs(outs[0] - outs[1]).max())
    print("self-check: sine vs noise max logit delta %.4f" % delta)
    for name, o in zip(["sine", "noise"] + ["window%d" % i for i in range(len(outs) - 2)], outs):
        p = np.exp(o - o.max())
        p /= p.sum()
        print("  %-8s -> %-9s %.3f" % (name, common.LABELS[int(p.argmax())], p.max()))
    if args.refs:
        os.makedirs(args.refs, exist_ok=True)
        np.stack(inputs).astype("<f4").tofile(os.path.join(args.refs, "inputs.f32"))
        np.stack(outs).astype("<f4").tofile(os.path.join(args.refs, "expected.f32"))
        print("reference inputs and outputs in", args.refs)


if __name__ == "__main__":
    main()
