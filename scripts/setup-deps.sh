#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
# Idempotent: packages already present are left alone, and apt is only touched when something is missing.
set -euo pipefail

# The one list of build and test dependencies. Add a package here, never by hand on a machine.
PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git ca-certificates
  # clang 16 builds the ci and sanitizer stages (with its sanitizer and libFuzzer runtimes, the
  # symbolizer of their reports, and lld, which links them); g++ 12 is the product's compiler and
  # the dev preset's
  clang-16 libclang-rt-16-dev llvm-16 lld-16
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev python3
  # the workstation's scripting interface (gRPC)
  libgrpc++-dev libprotobuf-dev protobuf-compiler protobuf-compiler-grpc
  # audio files (libsndfile), their sample-rate conversion (libsoxr), spectra (FFTW, single precision)
  libsndfile1-dev libsoxr-dev libfftw3-dev
  # gzip archives of the helper's daily log files
  zlib1g-dev
  # HTTP: the client (accounts back-end, analytics), the sign-in listener's parser, test stand-ins
  libcurl4-openssl-dev node-llhttp libcpp-httplib-dev
  # digests (knowledge-base cache names), secure random bytes
  libssl-dev
  # the sound model (ONNX run by OpenCV DNN, descriptions read with libonnx)
  libopencv-dnn-dev libonnx-dev
  # the benchmarks' references: the track-name matcher (Hyperscan), binary property lists (libplist)
  libhyperscan-dev libplist-dev
  # platform basics and coding layer
  nlohmann-json3-dev libicu-dev uuid-dev libspdlog-dev libfmt-dev
  # locale data: the tests that check numbers are written the same under a German locale
  locales
  # the panel's Qt side: Qt Core and coroutines on its GUI thread (the kit's daemon client)
  qt6-base-dev qcoro-qt6-dev
  # the panel's views (Qt Quick and its QML modules), the offscreen and X11 platforms the plug-in
  # host opens them on, a virtual X server for the tests run on X11, and the fonts they are drawn in
  qt6-declarative-dev qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtqml-workerscript qt6-qpa-plugins
  xvfb xauth fonts-dejavu-core
  # the keyboard layout the user types with, read from the X server, for naming shortcut keys
  libx11-dev
  # the panel's list of audio output devices (PipeWire's registry); the diagnostics collector's
  # archives
  libpipewire-0.3-dev zip
  # a private sound server (with its session manager) the audio output test plays through
  pipewire wireplumber
  # the audio benchmarks' reference decoder and mixer, with its MP3 support
  sox libsox-fmt-mp3
  # the panel's controls and layouts, and the SVG icons they draw
  qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qtquick-layouts qt6-svg-dev
  # the open panel of views that take picked files
  qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel
  # the glow and sweep effects on a GPU scene graph (conic gradients, blur, masks)
  qml6-module-qt5compat-graphicaleffects
  # the timeline's waveform overlay: its shaders are baked at build time; Mesa's software GL runs
  # them in the GPU tests
  qt6-shadertools-dev qt6-shader-baker libgl1-mesa-dri
  # the hosted forms of the settings window (a web view in the panel)
  qt6-webengine-dev qml6-module-qtwebengine
  # the Markdown pages of in-app notifications (GitHub-flavoured, with its extensions)
  libcmark-gfm-dev libcmark-gfm-extensions-dev
  # the web view of those pages talks to its page over a web channel (the QML module, and its
  # client script the view injects)
  qml6-module-qtwebchannel
  # the print-shortcut relay between panels runs its tests on a private session bus; the whole-process
  # run sends its requests with gdbus and hears the replies with dbus-monitor
  dbus-daemon libglib2.0-bin dbus-bin
  # the walkthrough's demo packs (ZIP archives) are unpacked with libarchive
  libarchive-dev
  # the walkthrough presenter's clips: Qt's media player and its QML types (with the FFmpeg back-end)
  qml6-module-qtmultimedia libqt6multimedia6
  # the walkthrough's narration clips are spoken from their scripts at build time
  espeak-ng
  # real recordings (loops, guitar, bass, piano, choir, percussion) the sound classifier's tests
  # judge
  sonic-pi-samples
)

# Locales the tests run under (generated from the locales package; skipped tests say so if absent).
LOCALES=(de_DE.UTF-8)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# "de_DE.UTF-8" is listed by `locale -a` as "de_DE.utf8".
missing_locales=()
for l in "${LOCALES[@]}"; do
  listed="${l%.UTF-8}.utf8"
  if ! locale -a 2>/dev/null | grep -qx "$listed"; then
    missing_locales+=("$l")
  fi
done

if [ ${#missing[@]} -eq 0 ] && [ ${#missing_locales[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
for l in "${missing_locales[@]}"; do
  echo "setup-deps: generating the locale $l"
  $SUDO localedef -i "${l%%.*}" -f UTF-8 "$l"
done
