/*
 * Adapts the view model's settings to Qt types, with choices expressed as indexes into fixed
 * lists. Getters read the view model on every call, and most setters copy the whole draft, change
 * one field and hand it back through setSettings(). The page's own state is the set of expanded
 * format positions and a revision counter. View model signals and expansion changes both end in
 * bump(), which raises the counter and emits one shared signal.
 */
#include "Orvin2PanelUI/Screens/Export/PrintSettingsPage.h"

#include <QDir>

#include "Orvin2PanelUI/Screens/Export/PrintSettingsRules.h"
#include "Orvin2PanelUI/Screens/Export/ProToolsExportSessionViewModel.h"

namespace orvin2 {
namespace {

using Rules = PrintSettingsRules;

// Passes the length explicitly, as a string_view need not end in a null character.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

template <typename E, std::size_t N>
QStringList labelsOf(const E (&values)[N]) {
  QStringList labels;
  for (E value : values) labels << qs(Rules::label(value));
  return labels;
}

// The order of these lists is the order of the indexes seen outside. Labels, indexOf() and at()
// read the same array, so reordering one moves all three together: NamingStyle::uppercased is
// index 2 in each direction.
constexpr NamingStyle kNamingStyles[] = {NamingStyle::none, NamingStyle::titleCased, NamingStyle::uppercased,
                                         NamingStyle::capitalizedFirst, NamingStyle::lowercased};
constexpr Method kMethods[] = {Method::online, Method::offline, Method::automatic};
constexpr PrintImportPosition kPositions[] = {PrintImportPosition::sessionStart, PrintImportPosition::selection};
constexpr AudioFormat kAudioFormats[] = {AudioFormat::aiff, AudioFormat::wav, AudioFormat::mp3};
constexpr MP3Quality kQualities[] = {MP3Quality::low, MP3Quality::medium, MP3Quality::high};
constexpr FileFormat kFileFormats[] = {FileFormat::interleaved, FileFormat::multipleMono, FileFormat::mono};
// Has no labelsOf() counterpart below, because a suffix's text depends on the sample rate and bit
// depth; format() builds those labels for each format.
constexpr FormatSuffixStyle kSuffixStyles[] = {FormatSuffixStyle::underscoreBit, FormatSuffixStyle::kiloHertzBits,
                                               FormatSuffixStyle::atBits};

// The value at `index` of `values`, or none outside them.
template <typename E, std::size_t N>
std::optional<E> at(const E (&values)[N], int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= N) return std::nullopt;
  return values[index];
}

// Gives -1 for a value not in the list. at() turns that same -1 into none, so handing it back to a
// setter changes nothing.
template <typename E, std::size_t N>
int indexOf(const E (&values)[N], E value) {
  for (std::size_t i = 0; i < N; ++i) {
    if (values[i] == value) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// The page refers to the caller's view model, since a QObject cannot be copied, so the view model
// has to outlive the page's use.
PrintSettingsPage::PrintSettingsPage(ProToolsExportSessionViewModel& viewModel, Folders folders, QObject* parent)
    : QObject(parent), viewModel_(viewModel), folders_(std::move(folders)) {
  // The braced list needs all its member pointers to have one type, so a signal with other
  // parameters cannot join it and needs its own connect().
  for (auto signal : {&ProToolsExportSessionViewModel::settingsChanged, &ProToolsExportSessionViewModel::routesChanged,
                      &ProToolsExportSessionViewModel::routesLoadingChanged,
                      &ProToolsExportSessionViewModel::mixSourceChanged,
                      &ProToolsExportSessionViewModel::mixSourceWarningsChanged,
                      &ProToolsExportSessionViewModel::overridesSummaryChanged,
                      &ProToolsExportSessionViewModel::openSessionChanged,
                      &ProToolsExportSessionViewModel::loadedSessionChanged}) {
    connect(&viewModel_, signal, this, &PrintSettingsPage::bump);
  }
}

void PrintSettingsPage::bump() {
  // Raised before the signal, so a handler that reads the revision sees the new value.
  ++revision_;
  emit changed();
}

QString PrintSettingsPage::overridesSummary() const { return qs(viewModel_.overridesSummary()); }

QString PrintSettingsPage::baseFileName() const { return QString::fromStdString(viewModel_.settings().baseFileName); }

void PrintSettingsPage::setBaseFileName(const QString& text) {
  // A copy, not a reference: the edit stays local until setSettings() receives the complete draft,
  // with the other fields as they were.
  SettingsDraft draft = viewModel_.settings();
  draft.baseFileName = text.toStdString();
  viewModel_.setSettings(draft);
}

QString PrintSettingsPage::fileSuffix() const { return QString::fromStdString(viewModel_.settings().fileSuffix); }

void PrintSettingsPage::setFileSuffix(const QString& text) {
  SettingsDraft draft = viewModel_.settings();
  draft.fileSuffix = text.toStdString();
  viewModel_.setSettings(draft);
}

int PrintSettingsPage::namingStyle() const { return indexOf(kNamingStyles, viewModel_.settings().namingStyle); }

void PrintSettingsPage::setNamingStyle(int index) {
  // An index outside the list is dropped without a write, so the current style stays. setMethod()
  // and setPosition() do the same.
  if (const auto style = at(kNamingStyles, index)) {
    SettingsDraft draft = viewModel_.settings();
    draft.namingStyle = *style;
    viewModel_.setSettings(draft);
  }
}

int PrintSettingsPage::method() const { return indexOf(kMethods, viewModel_.settings().method); }

void PrintSettingsPage::setMethod(int index) {
  if (const auto method = at(kMethods, index)) {
    SettingsDraft draft = viewModel_.settings();
    draft.method = *method;
    viewModel_.setSettings(draft);
  }
}

// Builds its options from the same three inputs as mixSourceIndex() and setMixSourceIndex(). All
// three must keep using the same call, or a label's position would stand for another source.
QStringList PrintSettingsPage::mixSourceLabels() const {
  QStringList labels;
  for (const auto& source :
       Rules::mixSourceOptions(viewModel_.settings().mixSource, viewModel_.routes(), viewModel_.offerableRoutes())) {
    labels << QString::fromStdString(Rules::mixSourceLabel(source));
  }
  return labels;
}

int PrintSettingsPage::mixSourceIndex() const {
  const auto& chosen = viewModel_.settings().mixSource;
  const auto options = Rules::mixSourceOptions(chosen, viewModel_.routes(), viewModel_.offerableRoutes());
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (options[i] == chosen) return static_cast<int>(i);
  }
  // No option equals the chosen source, so there is no index to show.
  return -1;
}

void PrintSettingsPage::setMixSourceIndex(int index) {
  const auto options =
      Rules::mixSourceOptions(viewModel_.settings().mixSource, viewModel_.routes(), viewModel_.offerableRoutes());
  // The options are rebuilt at the time of the call and may be fewer than when the index was
  // picked, so the index is checked against the present size.
  if (index < 0 || static_cast<std::size_t>(index) >= options.size()) return;
  // Goes through the view model's own mix source setter, not through a draft as the other fields
  // do.
  viewModel_.setProjectMixSource(options[static_cast<std::size_t>(index)]);
}

QString PrintSettingsPage::mixSourceLabel() const {
  return QString::fromStdString(Rules::mixSourceLabel(viewModel_.settings().mixSource));
}

QString PrintSettingsPage::mixSourceWarning() const {
  // No warning and an empty warning look the same to the reader: an empty string.
  return QString::fromStdString(viewModel_.projectMixSourceWarning().value_or(std::string()));
}

bool PrintSettingsPage::routesLoading() const { return viewModel_.routesLoading(); }

int PrintSettingsPage::formatCount() const { return static_cast<int>(viewModel_.settings().formats.size()); }

bool PrintSettingsPage::canRemoveFormat() const { return Rules::canRemoveFormat(viewModel_.settings()); }

bool PrintSettingsPage::addToProject() const { return viewModel_.settings().addToProject; }

void PrintSettingsPage::setAddToProject(bool on) {
  SettingsDraft draft = viewModel_.settings();
  draft.addToProject = on;
  viewModel_.setSettings(draft);
}

int PrintSettingsPage::position() const { return indexOf(kPositions, viewModel_.settings().addToProjectPosition); }

void PrintSettingsPage::setPosition(int index) {
  if (const auto position = at(kPositions, index)) {
    SettingsDraft draft = viewModel_.settings();
    draft.addToProjectPosition = *position;
    viewModel_.setSettings(draft);
  }
}

QString PrintSettingsPage::folderDisplayPath() const {
  return QString::fromStdString(Rules::folderDisplayPath(viewModel_.settings().location,
                                                         viewModel_.sessionBounceDirectory(),
                                                         std::filesystem::path(QDir::homePath().toStdString())));
}

bool PrintSettingsPage::hasCustomFolder() const { return !viewModel_.settings().location.customDirectory.empty(); }

QStringList PrintSettingsPage::namingStyleLabels() { return labelsOf(kNamingStyles); }
QStringList PrintSettingsPage::methodLabels() { return labelsOf(kMethods); }
QStringList PrintSettingsPage::positionLabels() { return labelsOf(kPositions); }
QStringList PrintSettingsPage::audioFormatLabels() { return labelsOf(kAudioFormats); }
QStringList PrintSettingsPage::mp3QualityLabels() { return labelsOf(kQualities); }
QStringList PrintSettingsPage::fileFormatLabels() { return labelsOf(kFileFormats); }

QVariantList PrintSettingsPage::sampleRates() {
  QVariantList rates;
  // Narrowed to int, the same type format() stores under "sampleRate", so a list entry and a
  // format's value compare directly. bitDepths() matches "bitDepth" in the same way.
  for (std::int64_t rate : Rules::sampleRates()) rates << static_cast<int>(rate);
  return rates;
}

QVariantList PrintSettingsPage::bitDepths() {
  QVariantList depths;
  for (std::int64_t depth : Rules::bitDepths()) depths << static_cast<int>(depth);
  return depths;
}

QString PrintSettingsPage::rateLabel(int sampleRate) { return QString::fromStdString(Rules::rateLabel(sampleRate)); }

QString PrintSettingsPage::bitDepthLabel(int bitDepth) { return QString::fromStdString(Rules::bitDepthLabel(bitDepth)); }

// Returns a full map for every position, even one without a format; "exists" tells them apart.
// With two formats, positions 0 and 1 exist, while -1 and 2 do not. The choices are given as list
// indexes, but the rate and depth as the numbers themselves.
QVariantMap PrintSettingsPage::format(int position) const {
  const SettingsDraft& draft = viewModel_.settings();
  const MultipleAudioFormat shown = Rules::shownFormat(draft, position);
  QStringList suffixLabels;
  for (FormatSuffixStyle style : kSuffixStyles) {
    // Rendered with this format's own rate and depth, so these labels change when either does.
    // Their order is that of kSuffixStyles, which is what "suffixStyle" indexes.
    suffixLabels << QString::fromStdString(formatSuffix(style, shown.sampleRate, shown.bitDepth));
  }
  return {
      {"exists", position >= 0 && position < static_cast<int>(draft.formats.size())},
      {"audioFormat", indexOf(kAudioFormats, shown.audioFormat)},
      {"isMP3", shown.audioFormat == AudioFormat::mp3},
      {"mp3Quality", indexOf(kQualities, shown.mp3Quality)},
      {"sampleRate", static_cast<int>(shown.sampleRate)},
      {"bitDepth", static_cast<int>(shown.bitDepth)},
      {"fileFormat", indexOf(kFileFormats, shown.fileFormat)},
      {"addToFileName", Rules::addsToFileName(shown)},
      {"suffixStyle", indexOf(kSuffixStyles, Rules::suffixStyle(shown))},
      {"summary", QString::fromStdString(Rules::formatSummary(shown))},
      {"fileText", qs(Rules::label(shown.fileFormat))},
      {"suffixLabels", suffixLabels},
  };
}

// Works in two steps: the field name and value choose an edit, then the edit is applied to the
// format at `position`. The field names are the keys format() returns, but only the seven handled
// here can be written.
void PrintSettingsPage::setFormatField(int position, const QString& field, const QVariant& value) {
  std::function<void(MultipleAudioFormat&)> edit;
  const int number = value.toInt();
  if (field == QLatin1String("audioFormat")) {
    // `v` is captured by value because the edit runs after this branch has ended and its `v` is
    // gone.
    if (const auto v = at(kAudioFormats, number)) edit = [v](MultipleAudioFormat& f) { f.audioFormat = *v; };
  } else if (field == QLatin1String("mp3Quality")) {
    if (const auto v = at(kQualities, number)) edit = [v](MultipleAudioFormat& f) { f.mp3Quality = *v; };
  } else if (field == QLatin1String("fileFormat")) {
    if (const auto v = at(kFileFormats, number)) edit = [v](MultipleAudioFormat& f) { f.fileFormat = *v; };
  } else if (field == QLatin1String("suffixStyle")) {
    if (const auto v = at(kSuffixStyles, number)) edit = [v](MultipleAudioFormat& f) { f.formatSuffixStyle = *v; };
  } else if (field == QLatin1String("sampleRate")) {
    // Takes the value as the rate itself, not as an index into sampleRates(); the bit depth works
    // the same way.
    edit = [number](MultipleAudioFormat& f) { f.sampleRate = number; };
  } else if (field == QLatin1String("bitDepth")) {
    edit = [number](MultipleAudioFormat& f) { f.bitDepth = number; };
  } else if (field == QLatin1String("addToFileName")) {
    const bool on = value.toBool();
    edit = [on](MultipleAudioFormat& f) { f.addFormatToFileName = on; };
  }
  // An unknown field name or an index outside its list leaves `edit` empty. Returning here leaves
  // the settings untouched.
  if (!edit) return;
  // editingFormat() may give no draft, and then nothing is written.
  if (const auto edited = Rules::editingFormat(viewModel_.settings(), position, edit)) viewModel_.setSettings(*edited);
}

void PrintSettingsPage::addFormat() { viewModel_.addFormat(); }

void PrintSettingsPage::removeFormat(int position) {
  // Checks the rule again here, so a call made while removal is not allowed has no effect on the
  // formats or the expanded set.
  if (!canRemoveFormat()) return;
  expanded_.erase(position);
  viewModel_.removeFormat(position);
  bump();
}

void PrintSettingsPage::chooseFolder(const QUrl& folder) {
  // A URL that is not a local file has no path to store, so the choice is ignored and not
  // remembered either.
  if (!folder.isLocalFile()) return;
  // The hook is optional; calling an empty std::function would throw.
  if (folders_.remember) folders_.remember(folder);
  SettingsDraft draft = viewModel_.settings();
  draft.location = Rules::chosenFolder(std::filesystem::path(folder.toLocalFile().toStdString()));
  viewModel_.setSettings(draft);
}

QUrl PrintSettingsPage::folderDialogStart() const {
  const ExportLocation& location = viewModel_.settings().location;
  QUrl fallback;
  // A session folder, or a custom path that is empty or only white space, leaves the fallback as
  // an empty URL. The start hook, when set, receives the fallback and has the last word on where
  // the dialog opens.
  if (!location.isSessionFolder && !QString::fromStdString(location.customDirectory).trimmed().isEmpty()) {
    fallback = QUrl::fromLocalFile(QString::fromStdString(location.customDirectory));
  }
  return folders_.start ? folders_.start(fallback) : fallback;
}

void PrintSettingsPage::toggleExpanded(int position) {
  // erase() reports whether the position was there: if so it is now collapsed, and if not it is
  // inserted, so two calls restore the first state.
  if (!expanded_.erase(position)) expanded_.insert(position);
  // The expanded set belongs to the page, so no view model signal reports this change and it has
  // to be announced here.
  bump();
}

}  // namespace orvin2
