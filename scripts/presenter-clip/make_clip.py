#!/usr/bin/env python3
"""Makes the presenter's clips: the walkthrough hub's intro, "onb-hub.mp4", and one clip for every
step of the walkthrough, its finale and its prompts to go on into a settings block, each named as
the onboarding catalogue names it.

The pictures are the panel's own walkthrough as plugin-host shows it: the whole-process walkthrough
tests run with ORVIN_TOUR_SHOTS and ORVIN_TOUR_FILM set. ORVIN_TOUR_FILM makes the walks open the
shipped bundle, so that each step lasts its clip, as long as its narration, and film every step
(plugin-host's `film:` step, the windows every 100 ms) from the moment its card shows until the
next one's does, into a folder named as its card's shot: the card, the demo cursor going to its
target, the user's click and the screen answering. A walked step's clip is its film, in the window
the step shows in (the panel's where that window is not open yet), at the pace it was filmed, sped
up evenly where the film ran past the step's length and holding its last frame where it stopped
short. ORVIN_TOUR_SHOTS makes their `shot:` steps write each window at the steps named below (every
card of a walk as "<block>--<card title>.png"): a step without a film (the Pro Tools check steps
and "import-4b", which the walk leaves out, or a step whose walk was not filmed) and the clips
outside the steps are those stills, which ffmpeg cross-fades in the order and at the times of the
narration: the hub's pictures at the times of its cues, a step's at the times of its narration's
phrases. Every clip is H.264 in an MP4, which the media player's FFmpeg back-end plays, and a step's
lasts as long as the step's part of its narration (the part up to where it moves on by itself, for
a step of a run that shares one narration clip; OnboardingTuning's table of those steps says
where). The steps are in the presenter's mini look, the hub in its full look.

The clips are silent: the walkthrough speaks over them with the narration voice, the clips the build
speaks from Orvin2PanelUI/Onboarding/Narration/voice-*.txt. A clip with a sound track of its own
would be played through the media player's audio output, whose FFmpeg back-end (Qt 6.4) crashes
where the machine has no audio device; the narration voice has an output of its own that falls back
to a silent one. This script lays the narration under a copy of a clip (--preview) for a person to
watch them together.

Run by hand when the clips should change (neither the build nor CI runs it; they ship the committed
clips), then look at the clips and commit them:

    scripts/presenter-clip/make_clip.py [--build build/asan] [--shots FOLDER] [--film FOLDER]
                                        [--only NAME ...] [--folder FOLDER] [--preview FILE]

Needs ffmpeg (apt-get install ffmpeg), espeak-ng and a build folder with the walkthrough tests and
the narration tool built (the script builds them). --shots and --film take the pictures and the
films from the folders an earlier run left rather than running the tests again (a step whose film
is missing there is made from its stills); --only makes the clips named (as "onb-hub")
and no others; --preview writes the first of them with its narration under it.
"""

import argparse
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
ONBOARDING = ROOT / "Orvin2PanelUI" / "Onboarding"
NARRATIONS = ONBOARDING / "Narration"
TUNING = ONBOARDING / "OnboardingTuning.cpp"
FOLDER = ROOT / "Orvin2PanelUI" / "Bundle" / "Presenter"

# The clips' sizes (the presenter's looks at twice their points: full 184 x 124, mini 124 x 76),
# rate and cross-fade.
FULL = (368, 248)
MINI = (248, 152)
FPS = 10
FADE = 0.4
BACKGROUND = "0x17191f"
# How long a clip without narration lasts (the settings blocks' steps, the finale, the prompts).
SILENT_LENGTH = 5.0

# The hub's intro: its pictures, in order, each with the time it is shown from: the hub's cues
# (OnboardingTuning's hub timeline) say which column the intro talks about when. A picture is the
# shot of that name, or of the window beside the panel the shot wrote as "<name>-<title>.png" where
# that window is the one the step shows ("window" names it).
HUB = ("onb-hub", "voice-hub", [
    (0.0, "hub", None),
    (13.0, "import-1-add-some-audio", None),
    (16.0, "import-2c-transport-and-position", "import-audio"),
    (18.4, "organize-1-choose-a-session", None),
    (22.1, "organize-2a-track-controls", "organize-session"),
    (28.5, "export-3-create-a-custom-print", None),
    (32.0, "export-4-print-details", "create-print"),
    (36.0, "finale", None),
])

# The walkthrough in catalogue order: each step's id, its clip, its narration (none for a silent
# step) and its pictures, each the shot of a card and the window it shows in. A step with several
# pictures shows the next at each phrase of its part of the narration. The Pro Tools check steps
# (and "import-4b") are left out of the walk here, so no shot shows them: their clips show the
# screen they would come on.
STEPS = [
    ("import-1", "onb-import-1", "voice-import-1", [("import--add-some-audio", None)]),
    ("import-2a", "onb-import-2a", "voice-import-2a", [("import--track-controls", "import-audio")]),
    ("import-2b", "onb-import-2b", "voice-import-2b", [("import--waveform-navigation", "import-audio")]),
    ("import-2c", "onb-import-2c", "voice-import-2c", [("import--transport-and-position", "import-audio")]),
    ("import-2d", "onb-import-2d", "voice-import-2d", [("import--tempo-and-grid", "import-audio")]),
    ("import-pt", "onb-pt-import", "voice-import-pt", [("import--open-session-settings", "import-audio")]),
    ("import-3", "onb-import-3", "voice-import-3", [("import--open-session-settings", "import-audio")]),
    ("import-4a", "onb-import-4a", "voice-import-4a", [("import--set-the-placement", "import-audio")]),
    ("import-4b", "onb-import-4b", "voice-import-4b", [("import--set-the-placement", "import-audio")]),
    ("import-4c", "onb-import-4c", "voice-import-4c", [("import--match-tracks-and-outputs", "import-audio")]),
    ("import-5", "onb-import-5", "voice-import-5", [("import--import-to-pro-tools", "import-audio")]),
    ("import-6", "onb-import-6", "voice-import-6", [("import--import-in-progress", None)]),
    ("organize-pt", "onb-pt-organize", "voice-import-pt", [("organize--choose-a-session", None)]),
    ("organize-1", "onb-organize-1", "voice-organize-1", [("organize--choose-a-session", None)]),
    ("organize-2a", "onb-organize-2a", "voice-import-2a", [("organize--track-controls", "organize-session")]),
    ("organize-2b", "onb-organize-2b", "voice-import-2b", [("organize--waveform-navigation", "organize-session")]),
    ("organize-2c", "onb-organize-2c", "voice-import-2c", [("organize--transport-and-position", "organize-session")]),
    ("organize-2d", "onb-organize-2d", "voice-import-2d", [("organize--tempo-and-grid", "organize-session")]),
    ("organize-3", "onb-organize-3", "voice-import-3", [("organize--open-session-settings", "organize-session")]),
    ("organize-4a", "onb-organize-4a", "voice-import-4a", [("organize--set-the-placement", "organize-session")]),
    ("organize-4", "onb-organize-4", "voice-import-4c", [("organize--match-tracks-and-outputs", "organize-session")]),
    ("organize-5", "onb-organize-5", "voice-organize-5", [("organize--apply-the-changes", "organize-session")]),
    ("organize-6", "onb-organize-6", "voice-organize-6", [("organize--changes-in-progress", None)]),
    ("export-pt", "onb-pt-export", "voice-import-pt", [("export--choose-the-deliverables", None)]),
    ("export-1", "onb-export-1", "voice-export-1", [("export--choose-the-deliverables", None)]),
    ("export-2", "onb-export-2", "voice-export-2", [("export--favorite-prints", None)]),
    ("export-2b", "onb-export-2b", "voice-export-2b", [("export--create-a-custom-print", None)]),
    ("export-2c", "onb-export-2c", "voice-export-2c", [("export--print-details", "create-print")]),
    ("export-2d", "onb-export-2d", "voice-export-2c", [("export--render-range", "create-print")]),
    ("export-2e", "onb-export-2e", "voice-export-2c", [("export--audio-and-formats", "create-print")]),
    ("export-2f", "onb-export-2f", "voice-export-2c", [("export--included-tracks", "create-print")]),
    ("export-2g", "onb-export-2g", "voice-export-2c", [("export--create-the-print", "create-print")]),
    ("export-2h", "onb-export-2h", "voice-export-2h", [("export--custom-print-created", None)]),
    ("export-2i", "onb-export-2i", "voice-export-2h", [("export--print-summary", None)]),
    ("export-2j", "onb-export-2j", "voice-export-2h", [("export--print-actions", None)]),
    ("export-2a", "onb-export-2a", "voice-export-2a", [("export--global-print-shortcuts", None)]),
    ("export-3", "onb-export-3", "voice-export-3", [("export--open-print-settings", None)]),
    ("export-4a", "onb-export-4a", "voice-export-4a", [("export--file-naming", None)]),
    ("export-4b", "onb-export-4d", "voice-export-4a", [("export--bounce-source", None)]),
    ("export-4c", "onb-export-4b", "voice-export-4a", [("export--output-formats", None)]),
    ("export-4d", "onb-export-4e", "voice-export-4a", [("export--return-to-session", None)]),
    ("export-4e", "onb-export-4c", "voice-export-4a", [("export--output-folder", None)]),
    ("export-5", "onb-export-5", "voice-export-5", [("export--start-the-print", None)]),
    ("export-6", "onb-export-6", "voice-export-6", [("export--print-in-progress", None)]),
    ("iset-1", "onb-iset-1", None, [("import-settings--open-settings", None)]),
    ("iset-3", "onb-iset-3", None, [("import-settings--import-categories", "settings")]),
    ("iset-4", "onb-iset-4", None, [("import-settings--stereo-handling", "settings")]),
    ("eset-1", "onb-eset-1", None, [("export-settings--open-settings", None)]),
    ("eset-2", "onb-eset-2", None, [("export-settings-2-open-export-settings", "settings")]),
    ("eset-3", "onb-eset-3", None, [("export-settings--export-categories", "settings")]),
]

# The clips outside the steps, silent, in the mini look: the finale's still circle, and the prompts
# to go on into a settings block ("onb-continue-" and the block's id), which show the settings
# window the block walks.
OTHERS = [
    ("onb-finale", [(0.0, "finale", None)]),
    ("onb-continue-import-settings", [(0.0, "import-settings--import-categories", "settings"),
                                      (2.5, "import-settings--stereo-handling", "settings")]),
    ("onb-continue-export-settings", [(0.0, "continue-export-settings", "settings"),
                                      (2.5, "export-settings--export-categories", "settings")]),
]

# The steps the walk leaves out, whose clips show the screen they would come on: their pictures are
# another step's card, whose film is not theirs.
UNWALKED = {"import-pt", "import-4b", "organize-pt", "export-pt"}
# A walked step's film is named as its card's shot, "<block>--<card title>", and in that window;
# these steps' pictures are named otherwise.
FILMS = {"eset-2": ("export-settings--open-export-settings", "settings")}

# The walkthrough tests whose shots these are.
TESTS = ":".join([
    "PanelOnboardingProcessTest.ANewUserWalksTheImportFlowOverTheDemoStemsIntoTheSessionAndBackToTheHub",
    "PanelOnboardingSessionTest.ANewUserWalksTheExportFlowThroughThePrintEditorAndItsSettingsToTheFinale",
    "PanelOnboardingSessionTest.TheLastFlowWalkedOverTheOpenSessionEndsInTheFinale",
    "PanelOnboardingProcessTest.TheSettingsPromptStartsItsBlockPastOpeningTheSettings",
])


def run(command, **kwargs):
    print("+", " ".join(str(part) for part in command), flush=True)
    return subprocess.run([str(part) for part in command], check=True, **kwargs)


def narration(name):
    """The phrases' start times and the end of the narration script `name`."""
    phrases, end = [], None
    for line in (NARRATIONS / f"{name}.txt").read_text().splitlines():
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        first = line.split(maxsplit=1)[0]
        if first == "end":
            end = float(line.split()[1])
        else:
            phrases.append(float(first))
    if end is None:
        sys.exit(f"{name}.txt has no end")
    return phrases, end


def self_advancing():
    """OnboardingTuning's steps that move on by themselves, with the seconds each stays."""
    source = TUNING.read_text()
    table = source[source.index("kSelfAdvancing{"):]
    table = table[:table.index("};")]
    return {step: float(seconds) for step, seconds in re.findall(r'\{"([a-z0-9-]+)",\s*([0-9.]+)\}', table)}


def step_clips():
    """Every step's clip as (name, pictures with their start times, length)."""
    stays = self_advancing()
    clips = []
    position, previous = 0.0, None
    for step, clip, voice, shots in STEPS:
        if voice is None:
            starts, length = [0.0], SILENT_LENGTH
            position, previous = 0.0, None
        else:
            phrases, end = narration(voice)
            # A step of a run sharing one narration starts where the one before it moved on.
            start = position if voice == previous else 0.0
            length = stays.get(step, end - start)
            position, previous = (start + length, voice) if step in stays else (0.0, None)
            # The step's phrases, the first from the clip's start.
            spoken = [t - start for t in phrases if start <= t < start + length]
            starts = [0.0] + spoken[1:]
        if len(shots) > len(starts):
            sys.exit(f"{step} has more pictures than phrases")
        pictures = [(starts[i], name, window) for i, (name, window) in enumerate(shots)]
        # A walked step's film is its card's.
        filmed = None if step in UNWALKED else FILMS.get(step, shots[0])
        clips.append((clip, pictures, round(length, 3), MINI, filmed))
    return clips


def every_clip():
    hub_name, hub_voice, hub_pictures = HUB
    clips = [(hub_name, hub_pictures, narration(hub_voice)[1], FULL, None)]
    clips += step_clips()
    clips += [(name, pictures, SILENT_LENGTH, MINI, None) for name, pictures in OTHERS]
    return clips


def take_shots(build, shots, films):
    run(["cmake", "--build", build, "--target", "E2EPanelOnboardingProcessTests"])
    environment = dict(os.environ, ORVIN_TOUR_SHOTS=str(shots), ORVIN_TOUR_FILM=str(films), ASAN_OPTIONS="detect_leaks=0")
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


def film_frames(films, name, window):
    """The frames of the film `name` as (seconds from its start, picture): the window's where
    `window` names one and it is open, the panel's otherwise; none when the walk did not film it."""
    folder = films.resolve() / name if films is not None else None
    if folder is None or not folder.is_dir():
        return []
    frames = []
    for panel in sorted(folder.glob("[0-9][0-9][0-9][0-9][0-9][0-9].jpg")):
        beside = sorted(folder.glob(f"{panel.stem}-*{window}*.jpg")) if window is not None else []
        frames.append((int(panel.stem) / 1000, beside[0] if beside else panel))
    return frames


def speak(build, folder, voice):
    scripts = folder / "scripts"
    scripts.mkdir()
    shutil.copy(NARRATIONS / f"{voice}.txt", scripts / f"{voice}.txt")
    espeak = shutil.which("espeak-ng")
    if espeak is None:
        sys.exit("needs espeak-ng")
    run([build / "tools" / "NarrationClips" / "narration-clips", espeak, scripts, folder / "voice"])
    return folder / "voice" / f"{voice}.flac"


def preview(clip, voice, out):
    run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", clip, "-i", voice, "-map", "0:v", "-map", "1:a",
         "-c:v", "copy", "-c:a", "aac", "-b:a", "48k", "-shortest", out])


def assemble(frames, starts, length, size, out):
    width, height = size
    # Each picture lasts until the next one's start, plus the fade that overlaps them.
    durations = [(starts[i + 1] if i + 1 < len(starts) else length) - starts[i] for i in range(len(starts))]
    command = ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y"]
    for frame, duration in zip(frames, durations):
        command += ["-loop", "1", "-framerate", str(FPS), "-t", f"{duration + FADE:.3f}", "-i", frame]
    fit = (f"scale={width}:{height}:force_original_aspect_ratio=decrease:flags=lanczos,"
           f"pad={width}:{height}:(ow-iw)/2:(oh-ih)/2:color={BACKGROUND},format=yuv420p,setsar=1,fps={FPS}")
    graph = [f"[{i}:v]{fit}[p{i}]" for i in range(len(frames))]
    last = "p0"
    for i in range(1, len(frames)):
        graph.append(f"[{last}][p{i}]xfade=transition=fade:duration={FADE}:offset={starts[i]:.3f}[x{i}]")
        last = f"x{i}"
    graph.append(f"[{last}]trim=duration={length}[video]")
    command += ["-filter_complex", ";".join(graph), "-map", "[video]", "-an",
                "-c:v", "libx264", "-preset", "veryslow", "-tune", "stillimage", "-crf", "28",
                "-profile:v", "main", "-pix_fmt", "yuv420p", "-g", str(FPS * 10),
                "-movflags", "+faststart", "-map_metadata", "-1", "-fflags", "+bitexact",
                "-t", f"{length}", out]
    run(command)


def assemble_film(frames, length, size, out, work):
    """The film's frames at the pace they were filmed, sped up evenly to `length` seconds where the
    film ran longer, its last frame held where it ran shorter."""
    width, height = size
    span = frames[-1][0]
    pace = min(1.0, length / span) if span > 0 else 1.0
    listing = work / f"{out.stem}.frames.txt"
    lines = ["ffconcat version 1.0"]
    for i, (time, frame) in enumerate(frames):
        until = frames[i + 1][0] * pace if i + 1 < len(frames) else max(length, time * pace + 1 / FPS)
        lines += [f"file '{frame}'", f"duration {max(until - time * pace, 0.001):.3f}"]
    # The concat demuxer takes the last entry's duration only from an entry after it.
    lines.append(f"file '{frames[-1][1]}'")
    listing.write_text("\n".join(lines) + "\n")
    fit = (f"scale={width}:{height}:force_original_aspect_ratio=decrease:flags=lanczos,"
           f"pad={width}:{height}:(ow-iw)/2:(oh-ih)/2:color={BACKGROUND},format=yuv420p,setsar=1,fps={FPS},"
           f"trim=duration={length}")
    run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "concat", "-safe", "0", "-i", listing,
         "-vf", fit, "-an", "-c:v", "libx264", "-preset", "veryslow", "-tune", "animation", "-crf", "30",
         "-profile:v", "main", "-pix_fmt", "yuv420p", "-g", str(FPS * 10), "-movflags", "+faststart",
         "-map_metadata", "-1", "-fflags", "+bitexact", "-t", f"{length}", out])


def voice_of(name):
    if name == HUB[0]:
        return HUB[1]
    return next((voice for _, clip, voice, _ in STEPS if clip == name), None)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", type=pathlib.Path, default=ROOT / "build" / "asan")
    parser.add_argument("--shots", type=pathlib.Path)
    parser.add_argument("--film", type=pathlib.Path, help="the films of an earlier run (with --shots)")
    parser.add_argument("--only", nargs="+", metavar="NAME", help="makes only the clips of these names")
    parser.add_argument("--folder", type=pathlib.Path, default=FOLDER)
    parser.add_argument("--preview", type=pathlib.Path, help="also writes the first clip with its narration under it there")
    arguments = parser.parse_args()
    if shutil.which("ffmpeg") is None:
        sys.exit("needs ffmpeg (apt-get install ffmpeg)")
    clips = every_clip()
    if arguments.only:
        unknown = set(arguments.only) - {name for name, *_ in clips}
        if unknown:
            sys.exit(f"no clip named {', '.join(sorted(unknown))}")
        clips = [clip for clip in clips if clip[0] in arguments.only]
    build = arguments.build.resolve()
    with tempfile.TemporaryDirectory(prefix="presenter-clip.") as work:
        work = pathlib.Path(work)
        shots, films = arguments.shots, arguments.film
        if shots is None:
            shots, films = work / "shots", work / "film"
            shots.mkdir()
            films.mkdir()
            take_shots(build, shots, films)
        # Every picture first: a missing shot stops the script before any clip is written.
        framed = [(name, [picture(shots, shot, window) for _, shot, window in pictures], pictures, length, size,
                   film_frames(films, *filmed) if filmed is not None else [])
                  for name, pictures, length, size, filmed in clips]
        arguments.folder.mkdir(parents=True, exist_ok=True)
        total = 0
        for name, frames, pictures, length, size, film in framed:
            out = arguments.folder / f"{name}.mp4"
            if film:
                assemble_film(film, length, size, out, work)
            else:
                assemble(frames, [start for start, _, _ in pictures], length, size, out)
            total += out.stat().st_size
            print(f"{out}: {length} s, {'film of ' + str(len(film)) + ' frames' if film else 'stills'}, "
                  f"{out.stat().st_size} bytes")
        print(f"{len(framed)} clips, {total} bytes")
        if arguments.preview is not None:
            name = framed[0][0]
            voice = voice_of(name)
            if voice is None:
                sys.exit(f"{name} is silent: nothing to lay under it")
            run(["cmake", "--build", build, "--target", "narration-clips"])
            preview(arguments.folder / f"{name}.mp4", speak(build, work, voice), arguments.preview)


if __name__ == "__main__":
    main()
