import QtQuick
import QtMultimedia

// The presenter's clip: plays `source` once, filling the view and cropped rather than letterboxed,
// without its sound unless `muted` is cleared (the panel's own presenter keeps it off: the narration
// speaks over it; the presenter window starts it on, under its mute control). While it plays it
// reports its position every 250 ms (`time`, in seconds); at the clip's end, or when the clip
// cannot be played, it reports `ended` once and stays there, on the clip's last picture with the
// player stopped. A new `restartToken` plays it again from the start, also after the end. The
// source is read when the view is made: another clip needs another view.
Item {
    id: view
    objectName: "PresenterVideoView"
    property url source
    property bool muted: true
    property int restartToken: 0
    // Whether the clip has reported its end since it last started.
    readonly property bool finished: player.endReported
    signal time(real seconds)
    signal ended()

    clip: true

    // An ended player keeps its position timer running, waking the panel ten times a second for as
    // long as the card stays up; paused there, its decoding threads keep going. It is stopped, once,
    // after letting go of the output, which keeps its last picture (a stopped player clears the
    // picture of the output it holds).
    function settleAtEnd() {
        if (player.endReported) return;
        reportEnd();
        Qt.callLater(() => {
            if (!player.endReported) return;  // played again meanwhile
            player.videoOutput = null;
            player.stop();
        });
    }

    function reportEnd() {
        if (player.endReported) return;
        player.endReported = true;
        view.ended();
    }

    MediaPlayer {
        id: player
        property bool endReported: false
        source: view.source
        videoOutput: output
        // A clip without sound keeps its output muted whatever `muted` says: an unmuted output waits
        // on the sound device, and where none answers the clip would never reach its end.
        audioOutput: AudioOutput { muted: view.muted || !player.hasAudio }
        onMediaStatusChanged: {
            if (mediaStatus === MediaPlayer.EndOfMedia) view.settleAtEnd();
            else if (mediaStatus === MediaPlayer.InvalidMedia) view.reportEnd();
        }
        onErrorOccurred: view.reportEnd()
    }
    VideoOutput {
        id: output
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectCrop
    }
    Timer {
        interval: 250
        repeat: true
        // Only once the clip is known to last: a file that is no clip reports its end, no time.
        running: player.playbackState === MediaPlayer.PlayingState && player.duration > 0 && !player.endReported
        onTriggered: view.time(player.position / 1000)
    }

    onRestartTokenChanged: {
        player.endReported = false;
        player.videoOutput = output;
        // Loaded afresh rather than sought back to the start: a player that has just reached its end
        // and is sought and played again may report that end at once, on a busy machine, without
        // playing a frame; the replay would then be over before it began.
        player.source = "";
        player.source = view.source;
        player.play();
    }
    Component.onCompleted: player.play()
    Component.onDestruction: player.stop()
}
