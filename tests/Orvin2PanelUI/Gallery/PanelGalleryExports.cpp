// The gallery's panel library: the product's panel declaration with a root that shows, in instance
// N, gallery page N of the panel's shared controls in their states (1 buttons, 2 progress and
// notices, 3 choices, 4 bars, cards, glow and sweep, 5 the route destination field whose list the
// screenshot opens, 6 the other routing pickers, the routing toolbar and the export refresh button
// over fake import, editor and export models), so that a person can try them in the plug-in host
// and the build can compare their screenshots with references. Motion is reduced, so the pictures
// do not depend on when they are taken.
#include <QJSEngine>
#include <QJSValue>
#include <QQmlEngine>
#include <QtQml/qqml.h>
#include <QtQml/qqmlextensionplugin.h>

#include <string_view>

#include "Orvin2PanelUI/PanelShell/Orvin2Panel.h"
#include "Orvin2PanelUI/PanelShell/Orvin2PanelGraph.h"
#include "VardaAAXPanelKit/AAXPanelBoundary/AAXPanelBoundary.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelExportRuntime.h"
#include "VardaAAXPanelKit/Shim/AAXPanelExport.h"
#include "tests/Orvin2PanelUI/Controls/Routing/RoutingFakeModels.h"

// Builds a loadable panel whose root is one QML text holding six pages of controls, fed on the
// routing page by fake models. The entry points at the end of the file name PanelGallery; its
// rootViewQml() registers the GalleryModels singleton and hands out the QML, and the QML engine
// calls galleryModels() when the singleton is first used. The names set there and the names read
// in the QML have to agree, as nothing checks them at build time. The import on this line pulls in
// the static QML plugin, without which the Orvin2.Panel import would not resolve in a static
// build.
Q_IMPORT_QML_PLUGIN(Orvin2PanelQmlPlugin)

namespace {

// The page number comes from the panel's instance ID, so instance 3 shows page 3; with no panel
// object in the context it falls back to 1, and the typeof test keeps that case from raising a
// reference error. A number outside 1 to 6 leaves just the background. Pages are switched by
// visibility alone: the six are created in each instance, so a fault on one page can surface while
// another is on show, and GalleryModels is needed even where page 6 is hidden. The raw string ends
// at the first closing parenthesis followed by qml and a quote, so the QML must not contain that
// sequence.
constexpr std::string_view kGalleryQml = R"qml(
import QtQuick
import QtQuick.Controls
import Orvin2.Panel
import Orvin2.PanelGallery

Rectangle {
    id: gallery
    objectName: "PanelGallery"
    readonly property int page: typeof panel !== "undefined" && panel ? Number(panel.instanceID) : 1
    PanelRootModel { id: rootModel }
    readonly property QtObject theme: rootModel.theme
    Component.onCompleted: theme.reduceMotion = true
    color: theme.screenSurface
    implicitWidth: 342
    implicitHeight: 765

    Column {
        visible: gallery.page === 1
        x: 16; y: 16; width: gallery.width - 32; spacing: 12
        PanelLabel { theme: gallery.theme; text: "Buttons"; font.pixelSize: 15; font.weight: Font.DemiBold }
        Row { spacing: 8
            OrvinCTAButton { theme: gallery.theme; text: "Export" }
            OrvinCTAButton { theme: gallery.theme; text: "Cancel"; primary: false }
            OrvinCTAButton { theme: gallery.theme; text: "Disabled"; enabled: false }
        }
        Row { spacing: 8
            OrvinCTAButton { theme: gallery.theme; text: "Compact"; compact: true }
            OrvinCTAButton { theme: gallery.theme; text: "Quiet"; compact: true; primary: false }
            OrvinChromeButton { theme: gallery.theme; text: "Chrome" }
            OrvinChromeButton { theme: gallery.theme; text: "Off"; enabled: false }
        }
        BarIconButton { theme: gallery.theme; systemImage: "chevron.left"; name: "Back" }
        TextDivider { theme: gallery.theme; width: parent.width; text: "Or"; color: "white" }
        CardFormView { theme: gallery.theme; width: parent.width; cornerRadius: 20; spacing: 14; padding: 20
            PanelLabel { theme: gallery.theme; text: "A form card" }
            OrvinCTAButton { theme: gallery.theme; text: "Sign In" }
        }
        CardSessionView { theme: gallery.theme; width: parent.width; title: "Routing"
            PanelLabel { theme: gallery.theme; secondary: true; text: "A session card's content" }
        }
    }

    Column {
        visible: gallery.page === 2
        x: 16; y: 16; width: gallery.width - 32; spacing: 12
        OperationProgressHeader { theme: gallery.theme; width: parent.width; phase: "Importing audio"; fraction: 0.42 }
        OperationProgressHeader { theme: gallery.theme; width: parent.width; phase: "Opening session" }
        OperationPhaseRow { theme: gallery.theme; width: parent.width; title: "Read the session"; phaseState: "done" }
        OperationPhaseRow { theme: gallery.theme; width: parent.width; title: "Import the stems"; phaseState: "running" }
        OperationPhaseRow { theme: gallery.theme; width: parent.width; title: "Colour the tracks"; phaseState: "warning" }
        OperationPhaseRow { theme: gallery.theme; width: parent.width; title: "Bounce the mix"; phaseState: "failed" }
        OperationPhaseRow { theme: gallery.theme; width: parent.width; title: "Move the files"; phaseState: "pending" }
        OperationFailureActions { theme: gallery.theme; width: parent.width; message: "The session could not be opened."
                                  reassurance: "Nothing was changed."; isRecoverable: true; backTitle: "Back" }
        Row { spacing: 6
            StatusBadgeView { theme: gallery.theme; text: "Queued" }
            StatusBadgeView { theme: gallery.theme; text: "Done"; role: "success"; showsDot: true }
            StatusBadgeView { theme: gallery.theme; text: "Failed"; role: "failure"; showsDot: true }
            StatusBadgeView { theme: gallery.theme; text: "Running"; role: "running"; showsDot: true }
        }
        InlineWarningBanner { theme: gallery.theme; width: parent.width; actionTitle: "Refresh"
                              messages: ["The session changed since the prints were made.", "Two tracks are gone."] }
        CommitToast { theme: gallery.theme; message: "Committed 12 tracks"; visible: gallery.page === 2 }
    }

    Column {
        visible: gallery.page === 3
        x: 16; y: 16; width: gallery.width - 32; spacing: 12
        SlidingSegmentedControl { theme: gallery.theme; width: parent.width
            segments: [{ item: "time", title: "Time" }, { item: "bars", title: "Bars" }, { item: "markers", title: "Markers" }]
            selection: "bars" }
        SlidingSegmentedControl { theme: gallery.theme; width: 126
            segments: [{ item: "s", title: "S", tint: "#ffcc00", selectedInk: "black" }, { item: "m", title: "M" },
                       { item: "f", title: "F", isEnabled: false }]
            selection: "s" }
        OrvinPicker { theme: gallery.theme; width: parent.width; title: "Placement"; items: ["Start", "Cursor"]; selectedItem: "Cursor" }
        Row { spacing: 8
            PanelPopUp { theme: gallery.theme; title: "Grid"; items: ["Bars", "Beats"]; selection: "Beats" }
            PanelPopUpPicker { theme: gallery.theme; current: "Medium detail"
                MenuItem { text: "Low detail" } MenuItem { text: "Medium detail"; checkable: true; checked: true } }
            PanelPopUpPicker { theme: gallery.theme; current: "Off"; enabled: false }
        }
        MenuCellView { theme: gallery.theme; width: parent.width; items: ["WAV", "AIFF"]; selection: "WAV" }
        MenuCellView { theme: gallery.theme; width: parent.width; items: []; selection: "None"
                       isUnset: function(item) { return true } }
        Row { spacing: 10
            ProToolsColorSwatchPicker { theme: gallery.theme; width: 34; argb: 0xff2d2ff3; paletteDomain: "orvin-panel-gallery" }
            ProToolsColorSwatchPicker { theme: gallery.theme; width: 34; argb: 0x00000000; paletteDomain: "orvin-panel-gallery" }
        }
    }

    Item {
        visible: gallery.page === 4
        anchors.fill: parent
        Column {
            x: 16; y: 16; width: gallery.width - 32; spacing: 16
            PressableCard { theme: gallery.theme; width: parent.width; height: 56
                Rectangle { anchors.fill: parent; radius: 12; color: "#333333"
                    PanelLabel { theme: gallery.theme; anchors.centerIn: parent; text: "Open the session in Pro Tools" } }
            }
            Item { width: parent.width; height: 44
                IntelligenceSweep { theme: gallery.theme; anchors.fill: parent; borderColor: "white"
                                    blurRadius: 18; lineWidth: 0.7; sweepSpan: 130; sweepOffset: 140 }
                PanelLabel { theme: gallery.theme; anchors.centerIn: parent; text: "Analysing tracks…" }
            }
            IntelligenceStroke { theme: gallery.theme; width: parent.width; height: 80; capsule: false; cornerRadius: 16
                lineWidths: [6, 9, 11]; blurs: [0, 4, 12]; animationDurations: [0.5, 0.6, 0.8]; updateInterval: 3600
                generator: function() { return [{ color: "#bc82f3", position: 0 }, { color: "#f5b9ea", position: 0.3 },
                                                { color: "#8d9fff", position: 0.55 }, { color: "#ff6778", position: 0.8 },
                                                { color: "#ffba71", position: 1 }] } }
        }
        BottomNavigationBarView {
            theme: gallery.theme
            anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
            maxPages: 3; currentPage: 1; showsPageIndicator: true; showsNavigationButton: true
            statusText: "12 tracks"; finalActionLabel: "Print"; hasFinalAction: true
        }
    }

    Column {
        visible: gallery.page === 5
        x: 16; y: 16; width: gallery.width - 32; spacing: 12
        PanelLabel { theme: gallery.theme; text: "Route destination"; font.pixelSize: 15; font.weight: Font.DemiBold }
        // It shows what is picked in it, as a routing row does.
        RouteDestinationPicker { objectName: "galleryRoutePicker"; theme: gallery.theme; width: parent.width
            selection: ({ name: "Bus 2", type: "bus" })
            onSelectionPicked: (route) => selection = route
            options: [{ name: "Out 3-4", type: "out" }, { name: "Out 1-2", type: "out" }, { name: "Bus 10", type: "bus" },
                      { name: "Bus 2", type: "bus" }, { name: "Bus 3 Inactive.", type: "bus" },
                      { name: "Drums", type: "folder" }, { name: "FX Return" }] }
    }

    Column {
        visible: gallery.page === 6
        x: 16; y: 16; width: gallery.width - 32; spacing: 10
        readonly property var folders: ["Drums", "Keys", "Vocals"]
        readonly property var chosenFolders: ["Drums", "Vocals"]
        PanelLabel { theme: gallery.theme; text: "Routing pickers"; font.pixelSize: 15; font.weight: Font.DemiBold }
        RoutingFolderPicker { theme: gallery.theme; width: parent.width; options: parent.folders; selection: parent.chosenFolders }
        // The folder list's rows as they show when it opens (one list opens at a time: page 5's).
        Rectangle { width: parent.width; height: folderRows.height; radius: 10
                    color: gallery.theme.settingsSurface; border.width: 1; border.color: gallery.theme.divider
            Column { id: folderRows; width: parent.width
                RoutingFolderRow { theme: gallery.theme; width: parent.width; title: "None"; secondary: true }
                Repeater { model: ["Drums", "Keys", "Vocals"]
                    RoutingFolderRow { required property string modelData; theme: gallery.theme; width: parent.width
                                       title: modelData; checked: modelData !== "Keys" } }
            }
        }
        RoutingFolderPicker { theme: gallery.theme; width: parent.width; options: []; selection: [] }
        TemplateTrackPicker { theme: gallery.theme; width: parent.width; chosenName: "FX Return"
            tracks: [{ name: "Lead Vox", kind: "audio" }, { name: "FX Return", kind: "aux" }, { name: "Drums VCA", kind: "vca" }] }
        TemplateTrackPicker { theme: gallery.theme; width: parent.width; chosenName: "Drums VCA"
            tracks: [{ name: "Lead Vox", kind: "audio" }, { name: "Drums VCA", kind: "vca" }] }
        TrackPresetPicker { theme: gallery.theme; width: parent.width; chosenName: "Warm Vocal"
            presets: [{ name: "Warm Vocal", folder: "Vocals" }, { name: "Room Kit" }] }
        TrackPresetPicker { theme: gallery.theme; width: parent.width; chosenName: ""; presets: [] }

        PanelLabel { theme: gallery.theme; text: "Routing toolbar"; font.pixelSize: 15; font.weight: Font.DemiBold }
        Repeater {
            // Two of four tracks selected; every track selected while the routes are still read;
            // an editor without tracks.
            model: [{ importModel: GalleryModels.someSelected, engine: GalleryModels.fourTracks },
                    { importModel: GalleryModels.allSelected, engine: GalleryModels.fourTracks },
                    { importModel: GalleryModels.noneSelected, engine: GalleryModels.noTracks }]
            Row { required property var modelData; spacing: 10; height: 28; width: parent.width
                SelectAllRoutingButton { id: selectAll; theme: gallery.theme; width: 92
                                         importModel: modelData.importModel; engine: modelData.engine }
                AssignBusMenu { id: assign; theme: gallery.theme; importModel: modelData.importModel }
                RoutingSelectionCounter { theme: gallery.theme; importModel: modelData.importModel
                                          anchors.verticalCenter: parent.verticalCenter }
                PanelLabel { theme: gallery.theme; secondary: true; font.pixelSize: 10; width: parent.width - x
                             visible: !assign.enabled; elide: Text.ElideRight; wrapMode: Text.NoWrap
                             anchors.verticalCenter: parent.verticalCenter; text: assign.help }
            }
        }

        PanelLabel { theme: gallery.theme; text: "Export refresh"; font.pixelSize: 15; font.weight: Font.DemiBold }
        Repeater {
            // Ready; no session open; reading the I/O.
            model: [GalleryModels.exportReady, GalleryModels.exportWithoutSession, GalleryModels.exportReadingIO]
            Row { required property var modelData; spacing: 10; height: 28; width: parent.width
                RefreshExportButton { id: refresh; theme: gallery.theme; exportModel: modelData }
                PanelLabel { theme: gallery.theme; secondary: true; font.pixelSize: 11; width: parent.width - x
                             elide: Text.ElideRight; wrapMode: Text.NoWrap
                             anchors.verticalCenter: parent.verticalCenter; text: refresh.help }
            }
        }
    }
}
)qml";

// The fake models of the routing pages, one set per engine, owned by it.
QJSValue galleryModels(QQmlEngine* engine, QJSEngine* script) {
  using namespace testsupport;
  const auto bus = [](const char* name) { return RouteOutput{name, orvin2::RouteOutputType::bus, std::nullopt}; };
  // Parenting to the engine settles ownership: the models live until the engine is destroyed, and
  // the JavaScript collector, which may delete a wrapped object that has no parent, leaves them
  // alone. The pointer comes back with its concrete type, so the fields of each fake can be set
  // below.
  const auto owned = [engine](auto* model) {
    model->setParent(engine);
    return model;
  };
  // The track IDs here are the ones the selections below refer to. The QML pairs this engine with
  // both someSelected and allSelected, so adding a fifth ID would turn the row meant to show
  // everything selected into four of five.
  auto* fourTracks = owned(new FakeEngine);
  fourTracks->ids = {"t1", "t2", "t3", "t4"};
  // Left without IDs, for the toolbar row whose editor has no tracks.
  auto* noTracks = owned(new FakeEngine);
  auto* someSelected = owned(new FakeImportModel);
  // Two of the engine's four IDs, which gives the partly selected state of the toolbar.
  someSelected->selection = {"t1", "t3"};
  // The names stand in plain text order, where Bus 10 comes before Bus 2 because 1 sorts before 2.
  // A list ordered by number has to move Bus 10 to the end.
  someSelected->destinations = {bus("Bus 10"), bus("Bus 2"), bus("Bus 3")};
  auto* allSelected = owned(new FakeImportModel);
  allSelected->selection = {"t1", "t2", "t3", "t4"};
  // Combines a full selection with route discovery still under way. No destinations are set, so
  // this row shows the toolbar before there is any bus to assign.
  allSelected->discovering = true;
  // Kept at the fake's defaults and paired in the QML with noTracks.
  auto* noneSelected = owned(new FakeImportModel);
  // The ready state is the fake's default state, so this picture depends on FakeExportModel
  // starting with a session open and nothing loading. The two models after it each change one flag
  // from there: open becomes false in the first, and loading becomes true in the second while the
  // session stays open.
  auto* exportReady = owned(new FakeExportModel);
  auto* exportWithoutSession = owned(new FakeExportModel);
  exportWithoutSession->open = false;
  auto* exportReadingIO = owned(new FakeExportModel);
  exportReadingIO->loading = true;

  // The property names are what page 6 reads after GalleryModels. A name that differs between the
  // two places yields undefined in the QML rather than a load error, so rename in both. The
  // models' fields are filled in before they are wrapped here, so the first binding to read them
  // already sees the finished state.
  QJSValue models = script->newObject();
  models.setProperty("fourTracks", script->newQObject(fourTracks));
  models.setProperty("noTracks", script->newQObject(noTracks));
  models.setProperty("someSelected", script->newQObject(someSelected));
  models.setProperty("allSelected", script->newQObject(allSelected));
  models.setProperty("noneSelected", script->newQObject(noneSelected));
  models.setProperty("exportReady", script->newQObject(exportReady));
  models.setProperty("exportWithoutSession", script->newQObject(exportWithoutSession));
  models.setProperty("exportReadingIO", script->newQObject(exportReadingIO));
  // The engine keeps this object as its singleton, so later uses get the same models. Replacing
  // one of its properties afterwards would not re-run bindings that read it; a state that has to
  // change while shown must change inside the model.
  return models;
}

// Takes the rest of the panel declaration from Orvin2Panel and puts its own type name and root QML
// in front. Both members are static, so they hide base members of the same name instead of
// overriding them: code that goes through PanelGallery finds these, while code inside the base
// that uses its own names would not. That is why the entry points are defined for this type.
struct PanelGallery : orvin2::Orvin2Panel {
  static constexpr std::string_view kPanelType = "Orvin2PanelUI.PanelGallery";
  static std::string_view rootViewQml() {
    // Registration has to come before the QML is handed out, since the text imports
    // Orvin2.PanelGallery and would fail to load without it. The function-local static runs it
    // once per process, even if several instances ask for the root at the same time; a plain call
    // would register the name again for each request. Just the callback is registered here, and
    // each engine later calls it to build its own set of models.
    static const int registered = qmlRegisterSingletonType("Orvin2.PanelGallery", 1, 0, "GalleryModels", galleryModels);
    (void)registered;
    // The view points at a string literal, so it stays valid after the return. The text is the
    // same for each instance; the page is chosen later, inside the QML.
    return kGalleryQml;
  }
};

}  // namespace

// Placed outside the unnamed namespace because functions defined in there have internal linkage,
// and a host could not find them in the library. PanelGallery itself can stay inside, as its name
// is visible to the rest of this source file. It has to follow the struct, whose complete
// definition is needed here.
AAXPANEL_DEFINE_ENTRY_POINTS(PanelGallery)
