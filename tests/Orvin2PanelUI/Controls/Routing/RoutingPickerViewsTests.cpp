// The routing pickers' views from the panel's QML module in offscreen windows, driven by QTest
// clicks and keys: the list opens below the click and takes typing at once, filters, writes the
// raw-name route and closes; one popup at a time; "None" clears; Escape picks nothing; a list near
// the bottom stays inside its window; a window closed with its popup open leaves no dead slot; the
// folder picker ticks in the offer's order; Ctrl+A with and without a focused text input; empty
// lists and zero-size fields.
#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Controls/Routing/PanelPickerPopover.h"
#include "Orvin2PanelUI/Controls/Routing/PanelPopoverSearchFocus.h"
#include "Orvin2PanelUI/Controls/Routing/RoutePickerListModel.h"
#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"
#include "tests/Orvin2PanelUI/Controls/Routing/RoutingFakeModels.h"

// A statically linked QML module has to be pulled in by name, or "import Orvin2.Panel" finds no
// types at run time. The macro declares a symbol of the plugin, so it must stand at global scope,
// outside the namespaces below.
Q_IMPORT_QML_PLUGIN(Orvin2PanelQmlPlugin)

namespace orvin2 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Walks the visual tree depth first and returns the first visible item of that name, the root
// included. Hidden items do not count, so a null result means "not shown" as much as "not there".
// An empty name finds the first visible item that was given no objectName.
QQuickItem* findItem(QQuickItem* root, const QString& name) {
  std::vector<QQuickItem*> pending{root};
  while (!pending.empty()) {
    QQuickItem* item = pending.back();
    pending.pop_back();
    if (item->objectName() == name && item->isVisible()) return item;
    // Children are pushed in order and popped from the back, so among siblings of the same name
    // the last one is found first.
    for (QQuickItem* child : item->childItems()) pending.push_back(child);
  }
  return nullptr;
}

// Lets queued work run (the search focus, a closed popup's deletion) and lays the window out.
void settle(QQuickWindow& window) {
  // Several turns, because handling one event can queue the next, as when a closing popup then
  // asks for its own deletion.
  for (int turn = 0; turn < 3; ++turn) {
    QCoreApplication::processEvents();
    // processEvents alone does not carry out deleteLater requests outside a running event loop, so
    // the deferred deletions are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  (void)window.grabWindow();
}

// The route pickers share one chosen route and one pick counter, so a pick in any of them is
// visible on the host. Each picker only reports a pick; the host's handler writes the value, and
// the binding feeds it back into the field.
const char* kHost = R"(
import QtQuick
import Orvin2.Panel
Item {
    id: host
    width: 400; height: 600
    property QtObject theme
    property var chosen: null
    property int picks: 0
    property var options: [
        {name: "Out 1-2", type: "out"}, {name: "Bus 12", type: "bus"},
        {name: "Bus 1 Inactive.", type: "bus"}, {name: "Bus 2", type: "bus"}]
    property var folders: ["A", "B", "C"]
    property var chosenFolders: []
    function record(route) { chosen = route; picks += 1 }
    RouteDestinationPicker { objectName: "pickerA"; theme: host.theme; x: 20; y: 20; width: 300
        selection: host.chosen; options: host.options; onSelectionPicked: (route) => host.record(route) }
    RouteDestinationPicker { objectName: "pickerB"; theme: host.theme; x: 20; y: 80; width: 300
        selection: host.chosen; options: host.options; onSelectionPicked: (route) => host.record(route) }
    RouteDestinationPicker { objectName: "pickerLow"; theme: host.theme; x: 20; y: 566; width: 300
        selection: host.chosen; options: host.options; onSelectionPicked: (route) => host.record(route) }
    RouteDestinationPicker { objectName: "pickerEmpty"; theme: host.theme; x: 20; y: 140; width: 0; height: 0
        selection: null; options: []; onSelectionPicked: (route) => host.record(route) }
    RoutingFolderPicker { objectName: "folders"; theme: host.theme; x: 20; y: 200; width: 300
        options: host.folders; selection: host.chosenFolders; onSelectionPicked: (names) => host.chosenFolders = names }
}
)";

// The popup slot behind PanelPickerPopover::current() is static and so shared by all windows and
// tests, while each test gets its own engine, theme, window and host. Every test therefore has to
// leave the slot empty.
class RoutingPickerViewsTest : public testing::Test {
 protected:
  RoutingPickerViewsTest() {
    root = create(kHost, window);
    // The theme can only be set once the host exists; the pickers' bindings to host.theme pick it
    // up at that moment.
    root->setProperty("theme", QVariant::fromValue<QObject*>(&theme));
  }
  ~RoutingPickerViewsTest() override {
    // The open popup is closed first, while its window and its picker still exist, and the host
    // goes next, before the window, theme and engine it uses.
    closeCurrent();
    root.reset();
  }

  // Builds the source into the given window and hands over ownership. The checks are EXPECT and
  // not ASSERT because ASSERT cannot be used in a function that returns a value.
  std::unique_ptr<QQuickItem> create(const char* source, QQuickWindow& in) {
    QQmlComponent component(&engine);
    component.setData(source, QUrl());
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.create()));
    EXPECT_NE(item, nullptr) << component.errorString().toStdString();
    in.resize(400, 600);
    // This sets the visual parent only: the item is drawn in the window, but the returned pointer
    // still owns and deletes it.
    item->setParentItem(in.contentItem());
    in.show();
    // Key events go to the item with active focus, which needs an active window; the wait below
    // makes sure the window is on screen before any click or key is sent.
    in.requestActivate();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&in));
    return item;
  }

  static void closeCurrent() {
    // The popup is a QML object, so its close() is called by name. With no popup open this does
    // nothing.
    if (QObject* popup = PanelPickerPopover::current()) QMetaObject::invokeMethod(popup, "close");
  }

  // Starts at the window's content item, under which open popups are found as well, so list rows
  // and fields are reached the same way.
  QQuickItem* item(const QString& name) { return findItem(window.contentItem(), name); }

  // Clicks `name` at `at` (its own coordinates), or at its centre.
  void click(const QString& name, std::optional<QPointF> at = std::nullopt) {
    // Settling first brings the layout up to date, so that the coordinates worked out below are
    // those on screen; settling again afterwards lets the click take effect before the caller
    // looks.
    settle(window);
    QQuickItem* target = item(name);
    ASSERT_NE(target, nullptr) << name.toStdString();
    const QPointF local = at.value_or(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, target->mapToScene(local).toPoint());
    settle(window);
  }

  QString searchText() {
    QQuickItem* field = item("popoverSearchField");
    // The marker text keeps a field that is not there apart from an empty one; without it, a check
    // for "" would pass with no popup open.
    return field ? field->property("text").toString() : QStringLiteral("<no field>");
  }

  // Stricter than current(): a popup that still holds the slot but is no longer visible counts as
  // not shown. The content item's parent is the item that draws the popup as a whole.
  QQuickItem* shownPopupItem() {
    QObject* popup = PanelPickerPopover::current();
    if (!popup || !popup->property("visible").toBool()) return nullptr;
    return qobject_cast<QQuickItem*>(popup->property("contentItem").value<QObject*>())->parentItem();
  }

  // Members are destroyed in reverse order, so the engine declared first outlives the window and
  // the QML items created from it, and the theme outlives the items bound to it.
  QQmlEngine engine;
  PanelTheme theme;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> root;
};

TEST(RoutePickerListModelTest, TypingRemovesAndInsertsRowsAndAPickChangesOnlyItsRows) {
  RoutePickerListModel model;
  const auto route = [](const char* name, const char* type) { return QVariantMap{{"name", name}, {"type", type}}; };
  model.setOptions(QVariantList{route("Out 1-2", "out"), route("Bus 1", "bus"), route("Bus 2", "bus")});
  int resets = 0;
  int removed = 0;
  int inserted = 0;
  std::vector<int> changed;
  // The signals are connected after the options are set, so filling the model is not counted, only
  // what typing and picking cause.
  QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
  // Both ends of the range are included, hence the + 1. Counting rows and not signals leaves the
  // model free to remove them in one step or several.
  QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex&, int first, int last) { removed += last - first + 1; });
  QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) { inserted += last - first + 1; });
  QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex&) { changed.push_back(from.row()); });
  const auto titles = [&model] {
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row) shown << model.data(model.index(row), RoutePickerListModel::TitleRole).toString();
    return shown;
  };

  model.setQuery("bus");
  EXPECT_EQ(titles(), (QStringList{"None", "", "Buses", "Bus 1", "Bus 2"}));
  EXPECT_EQ(removed, 2);  // the Outputs heading and Out 1-2
  model.setQuery("");
  EXPECT_EQ(inserted, 2);
  EXPECT_EQ(titles(), (QStringList{"None", "", "Outputs", "Out 1-2", "Buses", "Bus 1", "Bus 2"}));
  // Rows that stay during filtering are not even reported as changed; only the two rows that go
  // and return are touched.
  EXPECT_THAT(changed, IsEmpty());

  model.setSelection(route("Bus 1", "bus"));
  // The rows are "None" 0, the separator 1, "Outputs" 2, "Out 1-2" 3, "Buses" 4 and "Bus 1" 5.
  EXPECT_THAT(changed, ElementsAre(0, 5));  // "None" loses its checkmark, Bus 1 gains it
  model.setQuery("zzz");
  EXPECT_EQ(titles(), (QStringList{"None", "", "No matches"}));
  // A model reset would make a view rebuild all its rows on every key typed, so even the switch to
  // "No matches" has to go through row changes.
  EXPECT_EQ(resets, 0);
}

TEST_F(RoutingPickerViewsTest, AClickOpensTheListBelowItAndTypingFiltersAtOnce) {
  click("pickerA", QPointF(200, 10));  // scene (220, 30)
  QObject* popup = PanelPickerPopover::current();
  ASSERT_NE(popup, nullptr);
  // "opened" turns true only when the opening transition has ended, so a popup that is already
  // visible is accepted too.
  EXPECT_TRUE(popup->property("opened").toBool() || popup->property("visible").toBool());
  // The list hangs a fixed distance below the clicked point, not below the field's edge, and is
  // centred on the click horizontally.
  EXPECT_DOUBLE_EQ(popup->property("y").toDouble(), 30 + PanelPickerPopover::kAnchorHalfHeight);
  EXPECT_DOUBLE_EQ(popup->property("x").toDouble(), 220 - popup->property("width").toDouble() / 2);
  EXPECT_NE(item("line:heading:Outputs"), nullptr);
  EXPECT_NE(item("line:option:out:Out 1-2"), nullptr);

  // The keys go to the window with no click into the search field first, so the text arrives only
  // if opening the list has already focused that field.
  for (char key : std::string("  bus 1 ")) QTest::keyClick(&window, key);
  settle(window);
  EXPECT_EQ(searchText(), "  bus 1 ");
  EXPECT_NE(item("line:option:bus:Bus 1 Inactive."), nullptr);
  EXPECT_NE(item("line:option:bus:Bus 12"), nullptr);
  EXPECT_EQ(item("line:option:out:Out 1-2"), nullptr);
  EXPECT_EQ(item("line:option:bus:Bus 2"), nullptr);
}

TEST_F(RoutingPickerViewsTest, TheClearButtonShowsForAnyQueryAndEmptiesIt) {
  click("pickerA");
  EXPECT_EQ(item("popoverSearchClear"), nullptr);
  // A single space is a query to the clear button but not to the filter, which trims it and would
  // still show every row.
  QTest::keyClick(&window, ' ');
  settle(window);
  ASSERT_NE(item("popoverSearchClear"), nullptr);
  QTest::keyClick(&window, 'z');
  settle(window);
  // The query is now " z", and the list holds its message row in place of the routes.
  EXPECT_NE(item("line:empty"), nullptr);  // "No matches"
  click("popoverSearchClear");
  EXPECT_EQ(searchText(), "");
  EXPECT_EQ(item("popoverSearchClear"), nullptr);
  EXPECT_NE(item("line:option:out:Out 1-2"), nullptr);
}

// The tree is built without a window, since the search looks only at the items and their order.
TEST_F(RoutingPickerViewsTest, SearchFocusTakesTheFirstEditableInputDepthFirst) {
  QQmlComponent component(&engine);
  component.setData(R"(
import QtQuick
Item {
    TextInput { objectName: "readOnly"; readOnly: true }
    Item { Item { TextInput { objectName: "nested" } } }
    TextInput { objectName: "later" }
}
)", QUrl());
  std::unique_ptr<QQuickItem> content(qobject_cast<QQuickItem*>(component.create()));
  ASSERT_NE(content, nullptr);
  QQuickItem* found = PanelPopoverSearchFocus::editableField(content.get());
  ASSERT_NE(found, nullptr);
  // "nested" lies two levels deeper than "later" but comes first in document order, so a search
  // level by level would give the wrong field. The read-only input before it is passed over.
  EXPECT_EQ(found->objectName(), "nested");
  // The item the search starts from is judged by the same rule: a read-only input with nothing
  // inside it gives null.
  EXPECT_EQ(PanelPopoverSearchFocus::editableField(findItem(content.get(), "readOnly")), nullptr);
}

TEST_F(RoutingPickerViewsTest, TemplateTrackPickerTagsTracksAndKeepsTheChosenTextsCase) {
  // Declared before the host, so the host is destroyed while its window still exists.
  QQuickWindow other;
  std::unique_ptr<QQuickItem> host = create(R"(
import QtQuick
import Orvin2.Panel
Item {
    property string chosen: "lead vox"
    TemplateTrackPicker {
        objectName: "tracks"; width: 300; y: 10
        tracks: [{name: "Lead Vox", kind: "audio"}, {name: "FX Return", kind: "aux"}, {name: "Drums VCA", kind: "vca"}]
        chosenName: parent.chosen
        onNamePicked: (name) => parent.chosen = name
    }
}
)", other);
  settle(other);
  QQuickItem* picker = findItem(other.contentItem(), "tracks");
  // The stored "lead vox" matches the track "Lead Vox" without regard to case, and the field shows
  // the stored spelling.
  EXPECT_EQ(findItem(picker, "routeDestinationValue")->property("text").toString(), "lead vox");
  // The fixture's click() works on its own window only, so events for this second window are sent
  // by hand.
  QTest::mouseClick(&other, Qt::LeftButton, Qt::NoModifier, picker->mapToScene(QPointF(20, 10)).toPoint());
  settle(other);
  QQuickItem* aux = findItem(other.contentItem(), "line:option:untyped:FX Return");
  ASSERT_NE(aux, nullptr);
  EXPECT_EQ(aux->property("tag").toString(), "Aux");
  // Rows are ticked by exact raw name, so "Lead Vox" stays unticked although the field shows the
  // choice.
  EXPECT_FALSE(findItem(other.contentItem(), "line:option:untyped:Lead Vox")->property("checked").toBool());
  QTest::mouseClick(&other, Qt::LeftButton, Qt::NoModifier, findItem(other.contentItem(), "line:none")->mapToScene(QPointF(20, 10)).toPoint());
  settle(other);
  EXPECT_EQ(host->property("chosen").toString(), "");  // "None" stores the empty text
}

TEST_F(RoutingPickerViewsTest, ARowWritesTheRawNamedRouteAndCloses) {
  click("pickerA");
  // The row is found by its raw name, because that is what its id is made of; its title reads "Bus
  // 1".
  click("line:option:bus:Bus 1 Inactive.");
  const QVariantMap chosen = root->property("chosen").toMap();
  EXPECT_EQ(chosen.value("name").toString(), "Bus 1 Inactive.");
  EXPECT_EQ(chosen.value("type").toString(), "bus");
  EXPECT_EQ(root->property("picks").toInt(), 1);
  EXPECT_EQ(PanelPickerPopover::current(), nullptr);  // closed, and gone from the slot
  // The field has followed the host's new value through the binding and shows it cleaned, while
  // the stored route keeps "Inactive.".
  EXPECT_EQ(findItem(item("pickerA"), "routeDestinationValue")->property("text").toString(), "Bus 1");

  click("pickerA");
  EXPECT_NE(item("line:none"), nullptr);
  click("line:none");
  // A null written in QML can arrive in C++ as a null or as an invalid variant, so either is
  // accepted.
  EXPECT_TRUE(root->property("chosen").isNull() || !root->property("chosen").isValid());
  // Clearing is reported as a pick of its own, with no route, so the counter goes from 1 to 2.
  EXPECT_EQ(root->property("picks").toInt(), 2);
  EXPECT_EQ(shownPopupItem(), nullptr);
}

TEST_F(RoutingPickerViewsTest, OpeningAnotherPickerClosesTheFirstAndEscapePicksNothing) {
  click("pickerA");
  // A closed popup is deleted later; the QPointer then turns null, where a plain pointer would
  // dangle in the checks below.
  QPointer<QObject> first = PanelPickerPopover::current();
  ASSERT_NE(first, nullptr);
  // Through the host directly, as a second picker's tap does, without a press outside the first.
  PanelPickerPopover host;
  QQuickItem* pickerB = item("pickerB");
  // The component is parented to pickerB, which deletes it along with itself.
  auto* component = new QQmlComponent(&engine, pickerB);
  component->setData("import Orvin2.Panel\nPanelPickerPopup { RoutePickerList {} }", QUrl());
  QObject* second = host.show(component, pickerB, QPointF(10, 10));
  settle(window);
  // The first popup may already be deleted or may only be hidden; both count as closed.
  EXPECT_TRUE(first.isNull() || !first->property("visible").toBool());
  EXPECT_EQ(PanelPickerPopover::current(), second);
  // Without an item in a window nothing opens, and the open popup stays.
  EXPECT_EQ(host.show(component, nullptr, QPointF(10, 10)), nullptr);
  // An item that belongs to no window gives the popup nowhere to open, just like a null item.
  QQuickItem loose;
  EXPECT_EQ(host.show(component, &loose, QPointF(10, 10)), nullptr);
  EXPECT_TRUE(second->property("visible").toBool());

  // By clicks: the press on the second field closes the first list and opens the second's.
  closeCurrent();
  click("pickerA", QPointF(20, 10));
  QPointer<QObject> byClick = PanelPickerPopover::current();
  // The press has to hit the field and not the open list: the list hangs from scene (40, 30), and
  // the press goes to (270, 576).
  click("pickerLow", QPointF(250, 10));
  EXPECT_TRUE(byClick.isNull() || !byClick->property("visible").toBool());
  ASSERT_NE(shownPopupItem(), nullptr);
  EXPECT_NE(PanelPickerPopover::current(), byClick.data());

  closeCurrent();
  click("pickerB");
  ASSERT_NE(shownPopupItem(), nullptr);
  QTest::keyClick(&window, Qt::Key_Escape);
  settle(window);
  EXPECT_EQ(shownPopupItem(), nullptr);
  // Opening, switching and Escape went through three lists of this host, and none of them reported
  // a pick, not even an empty one.
  EXPECT_EQ(root->property("picks").toInt(), 0);
}

TEST_F(RoutingPickerViewsTest, NearTheBottomTheListStaysInsideItsWindow) {
  click("pickerLow", QPointF(10, 10));  // scene y 576: no room below
  QObject* popup = PanelPickerPopover::current();
  ASSERT_NE(popup, nullptr);
  const double y = popup->property("y").toDouble();
  const double height = popup->property("height").toDouble();
  // The list has to keep a usable height. Squeezing it into the 24 pixels under the click would
  // also keep it inside the window, but would fail here.
  EXPECT_GT(height, 180);
  EXPECT_GE(y, 0);
  EXPECT_LE(y + height, window.height());
  EXPECT_GE(popup->property("x").toDouble(), 0);
}

TEST_F(RoutingPickerViewsTest, PlacementOpensAboveOrClampsWhenBelowDoesNotFit) {
  struct Case { QPointF click; QSizeF size; QPointF expected; };
  // The popup is centred on the click and placed 14 from it. Below, 100 + 14 = 114. At 500, 514 +
  // 200 passes 600, so it goes above: 500 - 14 - 200 = 286. At 150, a height of 500 fits neither
  // way, so its top is 600 - 500 = 100, and x = 10 - 50 is raised to 0. In the last case x = 390 -
  // 50 = 340 is held to 400 - 100 = 300.
  const Case cases[] = {
      {{200, 100}, {100, 200}, {150, 114}},   // below the click
      {{200, 500}, {100, 200}, {150, 286}},   // above
      {{10, 150}, {100, 500}, {0, 100}},      // neither: pushed up to fit, left edge kept
      {{390, 50}, {100, 900}, {300, 0}},      // taller than the window: top edge kept
  };
  for (const auto& row : cases) {
    // The arguments are the click, the popup's size and the window's size; the function is static
    // and needs no popup or window.
    EXPECT_EQ(PanelPickerPopover::placement(row.click, row.size, QSizeF(400, 600)), row.expected);
  }
}

TEST_F(RoutingPickerViewsTest, AWindowClosedWithItsPopupOpenLeavesNoDeadSlot) {
  {
    // The inner scope ends the second window's life before the last checks run, so they see what
    // is left in the shared slot afterwards.
    QQuickWindow other;
    std::unique_ptr<QQuickItem> otherRoot = create(kHost, other);
    QQuickItem* picker = findItem(other.contentItem(), "pickerA");
    QTest::mouseClick(&other, Qt::LeftButton, Qt::NoModifier, picker->mapToScene(QPointF(20, 10)).toPoint());
    settle(other);
    // Without a popup known to be open here, the check for an empty slot after closing would prove
    // nothing.
    ASSERT_NE(PanelPickerPopover::current(), nullptr);
    other.close();  // the window goes away with the list open: the list closes and is gone
    settle(other);
    EXPECT_EQ(PanelPickerPopover::current(), nullptr);

    other.show();
    // The picker survived the closing, since its host still owns it, and must be able to open its
    // list again in the same window.
    QTest::mouseClick(&other, Qt::LeftButton, Qt::NoModifier, picker->mapToScene(QPointF(20, 10)).toPoint());
    settle(other);
    ASSERT_NE(PanelPickerPopover::current(), nullptr);
    // The list has to go with the item it was opened from, not only with the window.
    otherRoot.reset();  // the picker itself is destroyed with its list open
  }
  EXPECT_EQ(PanelPickerPopover::current(), nullptr);
  // The slot must also be usable again: a picker in the fixture's own window opens normally after
  // the other window is gone.
  click("pickerA");
  EXPECT_NE(shownPopupItem(), nullptr);
}

TEST_F(RoutingPickerViewsTest, EmptyListsAndZeroSizeFieldsDrawWithoutFault) {
  PanelPickerPopover host;
  auto* component = new QQmlComponent(&engine, root.get());
  component->setData(
      "import Orvin2.Panel\nPanelPickerPopup { RoutePickerList { options: []; subject: \"trackPreset\" } }", QUrl());
  // A field of size 0 by 0 still counts as visible, so it is found and can serve as the anchor.
  ASSERT_NE(host.show(component, item("pickerEmpty"), QPointF(0, 0)), nullptr);
  settle(window);
  ASSERT_NE(item("line:empty"), nullptr);
  // The empty name finds the first item without an objectName inside the message row, which is the
  // one that carries the text.
  EXPECT_EQ(findItem(item("line:empty"), "")->property("text").toString().isEmpty(), false);
  closeCurrent();
  settle(window);

  // The folder picker's options are bound to this property, so emptying it reaches the picker
  // before its list is opened.
  root->setProperty("folders", QStringList{});
  click("folders");
  ASSERT_NE(item("routingFolderHint"), nullptr);
  EXPECT_EQ(item("routingFolderHint")->property("text").toString(), "No routing folders in the loaded template");
}

TEST_F(RoutingPickerViewsTest, FolderRowsTickInTheOfferOrder) {
  click("folders");
  ASSERT_NE(item("folder:C"), nullptr);
  // C is ticked before A on purpose of the check below: the host receives A, C, the order of the
  // offer.
  click("folder:C");
  click("folder:A");
  EXPECT_EQ(root->property("chosenFolders").toStringList(), (QStringList{"A", "C"}));
  EXPECT_EQ(item("routingFolderTitle")->property("text").toString(), "2 folders");
  EXPECT_NE(shownPopupItem(), nullptr);  // ticking keeps the list open
  // The "None" row clears the whole selection at once, and the title goes back to its prompt.
  click("folder:None");
  EXPECT_TRUE(root->property("chosenFolders").toStringList().isEmpty());
  EXPECT_EQ(item("routingFolderTitle")->property("text").toString(), "Select folders");
}

// Both models are null while this is created and are set from the test afterwards. The text input
// is there to compete with the select-all button for Ctrl+A.
const char* kToolbar = R"(
import QtQuick
import Orvin2.Panel
Item {
    width: 400; height: 600
    property QtObject importModel
    property QtObject engine
    SelectAllRoutingButton { objectName: "selectAll"; importModel: parent.importModel; engine: parent.engine }
    RoutingSelectionCounter { objectName: "counter"; x: 100; importModel: parent.importModel }
    AssignBusMenu { objectName: "assignBus"; x: 200; importModel: parent.importModel }
    TextInput { objectName: "note"; y: 100; width: 200; height: 20; text: "hello" }
}
)";

TEST_F(RoutingPickerViewsTest, CtrlASelectsEveryTrackOrTheFocusedFieldsText) {
  // The fakes are declared before the window and the toolbar, so they are destroyed last and the
  // controls never hold a model that is gone.
  testsupport::FakeImportModel model;
  testsupport::FakeEngine tracks;
  tracks.ids = {"t1", "t2"};
  QQuickWindow toolbarWindow;
  std::unique_ptr<QQuickItem> toolbar = create(kToolbar, toolbarWindow);
  toolbar->setProperty("importModel", QVariant::fromValue<QObject*>(&model));
  toolbar->setProperty("engine", QVariant::fromValue<QObject*>(&tracks));
  settle(toolbarWindow);

  QQuickItem* note = findItem(toolbarWindow.contentItem(), "note");
  note->forceActiveFocus();
  // The focused input takes the key for itself: its text is selected, and the model's selection
  // stays empty.
  QTest::keyClick(&toolbarWindow, Qt::Key_A, Qt::ControlModifier);
  settle(toolbarWindow);
  EXPECT_EQ(note->property("selectedText").toString(), "hello");
  EXPECT_THAT(model.selection, IsEmpty());

  // Focus moves from the input to the toolbar's root, which edits no text, so the same key now
  // reaches the select-all button.
  note->setFocus(false);
  toolbar->forceActiveFocus();
  QTest::keyClick(&toolbarWindow, Qt::Key_A, Qt::ControlModifier);
  settle(toolbarWindow);
  EXPECT_THAT(model.selection, ElementsAre("t1", "t2"));
  // The button's title and the counter both follow from the one write to the fake, which emits
  // changed() whenever its selection is replaced.
  EXPECT_EQ(findItem(toolbarWindow.contentItem(), "selectAll")->property("title").toString(), "Deselect All");
  EXPECT_EQ(findItem(toolbarWindow.contentItem(), "counter")->property("text").toString(), "2 selected");

  QQuickItem* assign = findItem(toolbarWindow.contentItem(), "assignBus");
  // Two tracks are selected by now, so it is the empty destination list alone that keeps the menu
  // disabled.
  EXPECT_FALSE(assign->isEnabled());  // no destination yet
  model.discovering = true;
  // The fake's members are plain fields, so after setting one directly the test has to emit
  // changed() itself for the controls to read it again.
  emit model.changed();
  EXPECT_EQ(assign->property("help").toString(), "Reading routing from Pro Tools…");
  // Discovery is still marked as running here; having destinations is enough to enable the menu.
  model.destinations = {RouteOutput{"Bus 10", RouteOutputType::bus, std::nullopt},
                        RouteOutput{"Bus 2", RouteOutputType::bus, std::nullopt}};
  emit model.changed();
  settle(toolbarWindow);
  EXPECT_TRUE(assign->isEnabled());
  QObject* menu = assign->property("menu").value<QObject*>();
  ASSERT_NE(menu, nullptr);
  // Two fixed entries come on top of one per bus, so two buses make four.
  EXPECT_EQ(menu->property("count").toInt(), 4);  // Clear Routing, a separator, Bus 2, Bus 10
}

}  // namespace
}  // namespace orvin2
