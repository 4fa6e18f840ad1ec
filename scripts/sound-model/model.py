"""The sound model: a fixed spectral front end and a small convolutional classifier.

The front end is written with plain convolutions so that the exported graph runs in OpenCV DNN: a strided
convolution with windowed cosine and sine kernels gives the spectrum of each 512-sample frame (hop 320), squares
and a sum give the power, a 1x1 convolution with a fixed band matrix folds 257 bins into 64 bands, and Log(x + eps)
gives log power (four frames averaged: 40 ms steps). Training uses an FFT path that computes the same numbers faster.
"""

import numpy as np
import torch
from torch import nn
import torch.nn.functional as F

import common

LOG_OFFSET = 12.0
LOG_SCALE = 1.0 / 6.0


class FrontEnd(nn.Module):
    def __init__(self):
        super().__init__()
        cos, sin = common.dft_kernels()
        bins = cos.shape[0]
        self.register_buffer("cos", torch.from_numpy(cos).view(bins, 1, 1, common.N_FFT))
        self.register_buffer("sin", torch.from_numpy(sin).view(bins, 1, 1, common.N_FFT))
        band = common.band_matrix()  # [bins, bands]
        self.register_buffer("band", torch.from_numpy(band.T.copy()).view(common.N_BANDS, bins, 1, 1))
        self.register_buffer("band_mm", torch.from_numpy(band))
        self.register_buffer("window", torch.from_numpy(common.hann(common.N_FFT).astype(np.float32)))
        self.scale = float(2.0 / common.hann(common.N_FFT).sum())

    def band_power_conv(self, wave):
        """[B, 320000] -> [B, bands, 1, frames] through convolutions only (the exported form)."""
        x = wave.view(-1, 1, 1, common.WINDOW)
        re = F.conv2d(x, self.cos, stride=(1, common.FE_HOP))
        im = F.conv2d(x, self.sin, stride=(1, common.FE_HOP))
        power = re * re + im * im
        return F.conv2d(power, self.band)

    def band_power_fft(self, wave):
        """Same numbers as band_power_conv, computed with the FFT: [B, bands, 1, frames]."""
        frames = wave.unfold(1, common.N_FFT, common.FE_HOP) * self.window
        spectrum = torch.fft.rfft(frames, dim=-1) * self.scale
        power = spectrum.real ** 2 + spectrum.imag ** 2  # [B, frames, bins]
        bands = power @ self.band_mm  # [B, frames, bands]
        return bands.transpose(1, 2).unsqueeze(2)

    @staticmethod
    def to_log(band_power):
        """[B, bands, 1, 999] band power -> [B, 1, bands, 249] scaled log power of 40 ms steps."""
        x = F.avg_pool2d(band_power, (1, 4))
        x = torch.log(x + common.LOG_EPS)
        x = (x + LOG_OFFSET) * LOG_SCALE
        return x.view(-1, 1, common.N_BANDS, common.N_FRAMES // 4)

    def forward(self, wave):
        return self.to_log(self.band_power_conv(wave))


WIDTHS = (16, 32, 64, 128)  # channels of the four blocks (train.py --widths)


def block(cin, cout, pool):
    return nn.Sequential(nn.Conv2d(cin, cout, 3, padding=1, bias=False), nn.BatchNorm2d(cout), nn.ReLU(inplace=True),
                         nn.MaxPool2d(pool))


class Classifier(nn.Module):
    def __init__(self, classes=len(common.LABELS), widths=WIDTHS,
                 pools=((2, 4), (2, 2), (2, 2), (2, 2)), dropout=0.3):
        super().__init__()
        layers, cin = [], 1
        for w, p in zip(widths, pools):
            layers.append(block(cin, w, p))
            cin = w
        self.features = nn.Sequential(*layers)
        self.gmp = nn.AdaptiveMaxPool2d(1)
        self.gap = nn.AdaptiveAvgPool2d(1)
        self.drop = nn.Dropout(dropout)
        self.fc = nn.Linear(2 * cin, classes)

    def forward(self, logmel):
        h = self.features(logmel)
        h = torch.cat([self.gmp(h), self.gap(h)], dim=1).flatten(1)
        return self.fc(self.drop(h))


class Ensemble(nn.Module):
    """Several classifiers trained apart (other seeds or options) on the same features: the mean of their logits, each
    already divided by its own temperature, so the verdict is less sure where the members disagree."""

    def __init__(self, members):
        super().__init__()
        self.members = nn.ModuleList(members)

    def forward(self, logmel):
        # Sums and one scale rather than a stack and a mean: plain Add and Mul in the exported graph.
        total = self.members[0](logmel)
        for member in self.members[1:]:
            total = total + member(logmel)
        return total * (1.0 / len(self.members))


class SoundModel(nn.Module):
    """waveform [1, 320000] -> logits [1, 10] (the exported graph)."""

    def __init__(self, classifier):
        super().__init__()
        self.front = FrontEnd()
        self.classifier = classifier

    def forward(self, waveform):
        return self.classifier(self.front(waveform))
