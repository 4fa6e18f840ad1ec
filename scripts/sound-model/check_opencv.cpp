// Checks the exported sound model in OpenCV DNN: loads the ONNX file, runs each reference window (raw
// little-endian float32, 320000 samples each) through it one call at a time, prints the logits and fails when any
// differs from torch's by 1e-3 or more.
#include <opencv2/dnn.hpp>
#include <opencv2/core.hpp>
#include <cstdio>
#include <cmath>
#include <fstream>
#include <vector>
#include <string>
#include <algorithm>
#include <chrono>
#include <cstdint>

static std::vector<float> readF32(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    f.seekg(0, std::ios::end); size_t n = f.tellg() / 4; f.seekg(0);
    std::vector<float> v(n); f.read(reinterpret_cast<char*>(v.data()), n * 4); return v;
}

int main(int argc, char** argv) {
    if (argc < 4) { std::fprintf(stderr, "usage: check_opencv model.onnx inputs.f32 expected.f32\n"); return 2; }
    cv::dnn::Net net = cv::dnn::readNetFromONNX(argv[1]);
    net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
    net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
    auto outs = net.getUnconnectedOutLayersNames();
    for (auto& o : outs) std::printf("output layer: %s\n", o.c_str());
    std::vector<float> in = readF32(argv[2]), exp = readF32(argv[3]);
    const int W = 320000; size_t count = in.size() / W; int C = exp.size() / count;
    double worst = 0;
    for (size_t i = 0; i < count; ++i) {
        int sz[2] = {1, W};
        cv::Mat blob(2, sz, CV_32F, in.data() + i * W);
        net.setInput(blob, "waveform");
        auto t0 = std::chrono::steady_clock::now();
        cv::Mat out = net.forward("ovs3_logits");
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        std::printf("window %zu (%.0f ms) dims=%d total=%zu:", i, ms, out.dims, out.total());
        const float* o = out.ptr<float>();
        for (int c = 0; c < C; ++c) {
            double d = std::fabs(o[c] - exp[i * C + c]);
            if (d > worst) worst = d;
            std::printf(" %.4f", o[c]);
        }
        std::printf("\n");
    }
    std::printf("max abs diff vs torch: %.3g\n", worst);

    // The helper's self-check, computed here: a 440 Hz sine at half scale and LCG white noise must give
    // different logits.
    std::vector<float> sine(W), noise(W);
    uint32_t state = 0x12345678u;
    for (int k = 0; k < W; ++k) {
        sine[k] = 0.5f * std::sin(static_cast<float>(k) * 0.08639379f);
        state = state * 1664525u + 1013904223u;
        noise[k] = static_cast<float>(state >> 8) * (1.0f / 16777216.0f) - 0.5f;
    }
    std::vector<float> logits[2];
    for (int s = 0; s < 2; ++s) {
        int sz[2] = {1, W};
        cv::Mat blob(2, sz, CV_32F, s == 0 ? sine.data() : noise.data());
        net.setInput(blob, "waveform");
        cv::Mat out = net.forward("ovs3_logits");
        logits[s].assign(out.ptr<float>(), out.ptr<float>() + out.total());
    }
    double delta = 0;
    for (size_t c = 0; c < logits[0].size(); ++c) delta = std::max(delta, double(std::fabs(logits[0][c] - logits[1][c])));
    std::printf("self-check: sine vs noise max logit delta %.4f\n", delta);
    return worst < 1e-3 && delta > 1e-4 ? 0 : 1;
}
