// The gallery's panel library: the product's panel declaration with a root that shows, in instance
// N, gallery page N of the panel's shared controls in their states (1 buttons, 2 progress and
// notices, 3 choices, 4 bars, cards, glow and sweep), so that a person can try them in the plug-in
// host and the build can compare their screenshots with references. Motion is reduced, so the
// pictures do not depend on when they are taken.
#include <QtQml/qqmlextensionplugin.h>

#include <string_view>

#include "Orvin2PanelUI/PanelShell/Orvin2Panel.h"
#include "Orvin2PanelUI/PanelShell/Orvin2PanelGraph.h"
#include "VardaAAXPanelKit/AAXPanelBoundary/AAXPanelBoundary.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelExportRuntime.h"
#include "VardaAAXPanelKit/Shim/AAXPanelExport.h"

Q_IMPORT_QML_PLUGIN(Orvin2PanelQmlPlugin)

namespace {

constexpr std::string_view kGalleryQml = R"qml(
import QtQuick
import Orvin2.Panel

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
        PanelPopUp { theme: gallery.theme; title: "Grid"; items: ["Bars", "Beats"]; selection: "Beats" }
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
}
)qml";

struct PanelGallery : orvin2::Orvin2Panel {
  static constexpr std::string_view kPanelType = "Orvin2PanelUI.PanelGallery";
  static std::string_view rootViewQml() { return kGalleryQml; }
};

namespace runtime = varda::panelkit::PanelExportRuntime;

}  // namespace

extern "C" AAXPANEL_EXPORT unsigned char* AAXPanelCopyManifestV1(size_t* length, char** error) {
  return runtime::copyManifest<PanelGallery>(length, error);
}

extern "C" AAXPANEL_EXPORT AAXPanelViewControllerV1* AAXPanelCreateViewControllerV1(uint32_t instanceID, char** error) {
  return runtime::createViewController<PanelGallery>(instanceID, error);
}

extern "C" AAXPANEL_EXPORT const AAXPanelTaskHandlerContractV1* AAXPanelTaskHandlerV1(uint32_t contractVersion,
                                                                                     char** error) {
  return runtime::taskHandler<PanelGallery>(contractVersion, error);
}
