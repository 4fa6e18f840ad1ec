/*
 * Hosts one panel view behind a reference-counted C record. Creation takes a hold on the
 * instance's graph key, the first request for the root item builds the QML engine, the `panel`
 * object and the content, and the last release undoes it all. Building and teardown belong to the
 * application's thread, while a reference may be dropped on another one. The record's functions
 * find their controller through the pointer stored beside the record.
 */
#include "VardaAAXPanelKit/AAXPanelHost/PanelHostingController.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QQuickWindow>
#include <QThread>
#include <QUrl>

#include <exception>
#include <utility>

#include "Platform/Defaults/Defaults.h"
#include "Platform/Logging/Logger.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelAppDefaults.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelCloseActions.h"

namespace varda::panelkit {

namespace {

// The panel type's task handler, read once for the view. A declaration that fails to give one
// leaves the view without a handler rather than throwing into the plug-in.
std::shared_ptr<PanelTaskHandler> HostingTaskHandlerOf(const PanelHostingDescription& description) {
  if (!description.taskHandler) return nullptr;
  try {
    return description.taskHandler();
  } catch (const std::exception&) {
    return nullptr;
  }
}

// False without an application object too, so releaseRecord() tests for that case separately.
bool HostingOnMainThread() {
  const QCoreApplication* application = QCoreApplication::instance();
  return application != nullptr && QThread::currentThread() == application->thread();
}

}  // namespace

AAXPanelViewControllerV1* PanelHostingController::create(PanelHostingDescription description,
                                                         PanelCallbacks callbacks, PanelGraphStore& store) {
  auto* controller = new PanelHostingController(std::move(description), std::move(callbacks), store);
  // The record lives inside the controller, so this pointer is valid until tearDown() deletes the
  // controller.
  return &controller->record_.record;
}

PanelHostingController& PanelHostingController::of(AAXPanelViewControllerV1* record) {
  // The cast needs the C record to stay the first member of Record, so that both share one
  // address. It holds only for records that create() gave out.
  return *reinterpret_cast<Record*>(record)->controller;
}

// The context is built from the members description_ and callbacks_, since the parameters have
// been moved from by then; both members must therefore be initialised before context_.
PanelHostingController::PanelHostingController(PanelHostingDescription description, PanelCallbacks callbacks,
                                               PanelGraphStore& store)
    : record_{{AAXPANEL_VIEW_CONTROLLER_VERSION, {}, &retainRecord, &releaseRecord, &rootItemOfRecord}, this},
      description_(std::move(description)),
      callbacks_(std::move(callbacks)),
      context_(callbacks_.context(HostingTaskHandlerOf(description_))),
      store_(store) {
  // Taken before any graph is made: this cancels a drop still pending from an earlier view, so
  // rootItem() can find that view's graph again.
  store_.retain(description_.type, context_.instanceID);
  context_.log("panel " + description_.panelName + ", instance " + std::to_string(context_.instanceID));
}

PanelHostingController::~PanelHostingController() = default;

void PanelHostingController::retainRecord(AAXPanelViewControllerV1* record) {
  of(record).references_.fetch_add(1);
}

void PanelHostingController::releaseRecord(AAXPanelViewControllerV1* record) {
  PanelHostingController* controller = &of(record);
  // fetch_sub gives the count before the decrement: of two references, the first release sees 2
  // and returns, the second sees 1 and tears down.
  if (controller->references_.fetch_sub(1) != 1) return;
  if (HostingOnMainThread() || QCoreApplication::instance() == nullptr) {
    controller->tearDown();
    return;
  }
  // The controller stays alive until the queued call runs, because only tearDown() deletes it.
  QMetaObject::invokeMethod(QCoreApplication::instance(), [controller] { controller->tearDown(); },
                            Qt::QueuedConnection);
}

void* PanelHostingController::rootItemOfRecord(AAXPanelViewControllerV1* record) {
  try {
    return of(record).rootItem();
  } catch (...) {
    // Nothing may cross the boundary as an exception: the plug-in shows "no view".
    return nullptr;
  }
}

QQuickItem* PanelHostingController::rootItem() {
  // The flag is set before the work starts, so the content is built at most once: after a failure,
  // later calls do not try again.
  if (viewLoaded_) return root_.data();
  viewLoaded_ = true;
  const platform::Logger log(description_.logSubsystem, "hosting");
  graph_ = store_.graph(description_.type, context_.instanceID, *description_.graphType, description_.makeGraph);

  engine_ = std::make_unique<QQmlEngine>();
  auto* panel = new QQmlPropertyMap(engine_.get());
  panel->insert(QStringLiteral("instanceID"), QVariant::fromValue(context_.instanceID));
  panel->insert(QStringLiteral("panelName"), QString::fromStdString(description_.panelName));
  QObject* graphObject = graph_ != nullptr ? graph_->viewObject() : nullptr;
  // The graph outlives the view and is shared by other views: QML must never take it.
  if (graphObject != nullptr) QQmlEngine::setObjectOwnership(graphObject, QQmlEngine::CppOwnership);
  panel->insert(QStringLiteral("graph"), QVariant::fromValue(graphObject));
  panel->insert(QStringLiteral("closing"), QVariant::fromValue<QObject*>(new PanelCloseActions(closing_, panel)));
  PanelAppDefaults appDefaults = PanelAppDefaults::open(description_.preferencesDomain);
  appDefaults_ = std::move(appDefaults.defaults);
  panel->insert(QStringLiteral("settingsDomain"), QString::fromStdString(appDefaults.domain));
  panelObject_ = panel;
  auto* qmlContext = new QQmlContext(engine_->rootContext(), engine_.get());
  qmlContext->setContextProperty(QStringLiteral("panel"), panel);
  // Must come before create(), so that items can already find their context while they are being
  // made.
  PanelContextKey::set(*qmlContext, context_);

  QQmlComponent component(engine_.get());
  component.setData(QByteArray::fromStdString(description_.rootViewQml), QUrl());
  QObject* made = component.create(qmlContext);
  auto* root = qobject_cast<QQuickItem*>(made);
  if (root == nullptr) {
    // The QML may have made an object that is not a QQuickItem; it has no other owner here.
    delete made;
    log.error("the panel's root content could not be made: {}", component.errorString().toStdString());
    return nullptr;
  }
  // Without a QObject parent the item is the controller's to delete, in tearDown().
  root->setParent(nullptr);
  root->setPosition(QPointF(0, 0));
  root->setSize(description_.defaultSize);
  root_ = root;
  // Each time the view comes into a window the graph hears of it, with this view's context.
  QObject::connect(root, &QQuickItem::windowChanged, root, [this](QQuickWindow* window) {
    // The signal also comes with a null window when the item leaves one, which is no appearance.
    if (window != nullptr && graph_ != nullptr) graph_->viewDidAppear(context_);
  });
  return root;
}

void PanelHostingController::tearDown() {
  // Close actions run first, while the graph, the items and the engine all still exist.
  closing_.run();
  if (graph_ != nullptr) graph_->viewDidDisappear();
  // With a zero grace period the store calls panelDidClose() inside this call; graph_ still holds
  // the graph, so it is destroyed no earlier than the reset below.
  store_.release(description_.type, context_.instanceID, description_.graphGracePeriod);
  graph_.reset();
  // The items go before the engine, which owns the QML context they were made in.
  delete root_.data();
  engine_.reset();
  // The record goes with the controller, so nothing may use either after this.
  delete this;
}

}  // namespace varda::panelkit
