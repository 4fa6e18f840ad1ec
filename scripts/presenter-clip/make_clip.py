#!/usr/bin/env python3
"""Makes the presenter's clip of the walkthrough hub's intro, "onb-hub.mp4".

The pictures are the panel's own walkthrough as plugin-host shows it: the whole-process walkthrough
tests run with ORVIN_TOUR_SHOTS set, which makes their `shot:` steps write each window at the steps
named below. ffmpeg cross-fades them in the order and at the times of the hub's cues into H.264 in
an MP4, which the media player's FFmpeg back-end plays.

The clip is silent: the hub speaks over it with the narration voice, the clip "voice-hub" the build
speaks from Orvin2PanelUI/Onboarding/Narration/voice-hub.txt (its phrases at the same times as the
pictures). A clip with a sound track of its own would be played through the media player's audio
output, whose FFmpeg back-end (Qt 6.4) crashes where the machine has no audio device; the narration
voice has an output of its own that falls back to a silent one. This script lays that narration
under a copy of the clip (--preview) for a person to watch them together.

Run by hand when the clip should change (neither the build nor CI runs it; they ship the committed
clip), then look at the clip and commit it:

    scripts/presenter-clip/make_clip.py [--build build/asan] [--shots FOLDER] [--out FILE] [--preview FILE]

Needs ffmpeg (apt-get install ffmpeg), espeak-ng and a build folder with the walkthrough tests and
the narration tool built (the script builds them). --shots takes the pictures from a folder an
earlier run left rather than running the tests again.
"""

import argparse
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
NARRATION = ROOT / "Orvin2PanelUI" / "Onboarding" / "Narration" / "voice-hub.txt"

# The clip's size (the presenter's full look, 184 x 124 points, at twice its points), rate, length.
WIDTH, HEIGHT = 368, 248
FPS = 10
LENGTH = 39.5
FADE = 0.4
BACKGROUND = "0x17191f"

# The pictures, in order, each with the time it is shown from: the hub's cues (OnboardingTuning's
# hub timeline) say which column the intro talks about when. A picture is the shot of that name,
# or of the window beside the panel the shot wrote as "<name>-<title>.png" where that window is
# the one the step shows ("window" names it).
PICTURES = [
    (0.0, "hub", None),
    (13.0, "import-1-add-some-audio", None),
    (16.0, "import-2c-transport-and-position", "import-audio"),
    (18.4, "organize-1-choose-a-session", None),
    (22.1, "organize-2a-track-controls", "organize-session"),
    (28.5, "export-3-create-a-custom-print", None),
    (32.0, "export-4-print-details", "create-print"),
    (36.0, "finale", None),
]

# The walkthrough tests whose shots these are.
TESTS = ":".join([
    "PanelOnboardingProcessTest.ANewUserWalksTheImportFlowOverTheDemoStemsIntoTheSessionAndBackToTheHub",
    "PanelOnboardingSessionTest.ANewUserWalksTheExportFlowThroughThePrintEditorAndItsSettingsToTheFinale",
    "PanelOnboardingSessionTest.TheLastFlowWalkedOverTheOpenSessionEndsInTheFinale",
])


def run(command, **kwargs):
    print("+", " ".join(str(part) for part in command), flush=True)
    return subprocess.run([str(part) for part in command], check=True, **kwargs)


def take_shots(build, shots):
    run(["cmake", "--build", build, "--target", "E2EPanelOnboardingProcessTests"])
    environment = dict(os.environ, ORVIN_TOUR_SHOTS=str(shots), ASAN_OPTIONS="detect_leaks=0")
    binary = build / "tests" / "e2e" / "E2EPanelOnboardingProcessTests"
    # A failing walk still leaves the shots it took; the pictures below say what is missing.
    subprocess.run([str(binary), "--gtest_filter=" + TESTS], env=environment, check=False)


def picture(shots, name, window):
    if window is not None:
        beside = sorted(shots.glob(f"{name}-*{window}*.png"))
        if beside:
            return beside[0]
    alone = shots / f"{name}.png"
    if not alone.exists():
        sys.exit(f"no shot {alone} (nor of a window beside it)")
    return alone


def speak(build, folder):
    scripts = folder / "scripts"
    scripts.mkdir()
    shutil.copy(NARRATION, scripts / NARRATION.name)
    espeak = shutil.which("espeak-ng")
    if espeak is None:
        sys.exit("needs espeak-ng")
    run([build / "tools" / "NarrationClips" / "narration-clips", espeak, scripts, folder / "voice"])
    return folder / "voice" / (NARRATION.stem + ".flac")


def preview(clip, voice, out):
    run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", clip, "-i", voice, "-map", "0:v", "-map", "1:a",
         "-c:v", "copy", "-c:a", "aac", "-b:a", "48k", "-shortest", out])


def assemble(frames, out):
    starts = [start for start, _, _ in PICTURES]
    # Each picture lasts until the next one's start, plus the fade that overlaps them.
    durations = [(starts[i + 1] if i + 1 < len(starts) else LENGTH) - starts[i] for i in range(len(starts))]
    command = ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y"]
    for frame, duration in zip(frames, durations):
        command += ["-loop", "1", "-framerate", str(FPS), "-t", f"{duration + FADE:.3f}", "-i", frame]
    fit = (f"scale={WIDTH}:{HEIGHT}:force_original_aspect_ratio=decrease:flags=lanczos,"
           f"pad={WIDTH}:{HEIGHT}:(ow-iw)/2:(oh-ih)/2:color={BACKGROUND},format=yuv420p,setsar=1,fps={FPS}")
    graph = [f"[{i}:v]{fit}[p{i}]" for i in range(len(frames))]
    last = "p0"
    for i in range(1, len(frames)):
        graph.append(f"[{last}][p{i}]xfade=transition=fade:duration={FADE}:offset={starts[i]:.3f}[x{i}]")
        last = f"x{i}"
    graph.append(f"[{last}]trim=duration={LENGTH}[video]")
    command += ["-filter_complex", ";".join(graph), "-map", "[video]", "-an",
                "-c:v", "libx264", "-preset", "veryslow", "-tune", "stillimage", "-crf", "28",
                "-profile:v", "main", "-pix_fmt", "yuv420p", "-g", str(FPS * 10),
                "-movflags", "+faststart", "-map_metadata", "-1", "-fflags", "+bitexact",
                "-t", f"{LENGTH}", out]
    run(command)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", type=pathlib.Path, default=ROOT / "build" / "asan")
    parser.add_argument("--shots", type=pathlib.Path)
    parser.add_argument("--out", type=pathlib.Path, default=ROOT / "Orvin2PanelUI" / "Bundle" / "Presenter" / "onb-hub.mp4")
    parser.add_argument("--preview", type=pathlib.Path, help="also writes the clip with the narration under it there")
    arguments = parser.parse_args()
    if shutil.which("ffmpeg") is None:
        sys.exit("needs ffmpeg (apt-get install ffmpeg)")
    build = arguments.build.resolve()
    with tempfile.TemporaryDirectory(prefix="presenter-clip.") as work:
        work = pathlib.Path(work)
        shots = arguments.shots
        if shots is None:
            shots = work / "shots"
            shots.mkdir()
            take_shots(build, shots)
        frames = [picture(shots, name, window) for _, name, window in PICTURES]
        arguments.out.parent.mkdir(parents=True, exist_ok=True)
        assemble(frames, arguments.out)
        if arguments.preview is not None:
            run(["cmake", "--build", build, "--target", "narration-clips"])
            preview(arguments.out, speak(build, work), arguments.preview)
    print(f"{arguments.out}: {arguments.out.stat().st_size} bytes")


if __name__ == "__main__":
    main()
