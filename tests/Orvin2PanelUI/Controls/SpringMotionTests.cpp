// Every spring the panel's and the editor's views run, read from their QML: what numbers each
// SpringAnimation takes (never literals, always a motion of the panel's or the timeline's), and how
// that animation then moves on a stepped clock, against the response and damping fraction the
// view's motion is meant to have: its overshoot and the time it takes to come to rest.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/Orvin2PanelUI/Controls/ControlViewFixture.h"
#include "tests/Orvin2PanelUI/Controls/SteppedFrames.h"
#include "tests/Support/SpringSettling.h"

namespace orvin2 {
namespace {

// One SpringAnimation as its view's source writes it.
struct FoundSpring {
  std::string file;  // relative to the source tree
  int line = 0;
  QString spring;    // the expression of its `spring:`
  QString damping;   // and of its `damping:`
};

// Where the views' QML lies.
const char* const kViewFolders[] = {"Orvin2PanelUI", "OrvinEditorEngine"};

// The text between the brace that opens at `open` and the one that closes it.
QString braced(const QString& text, qsizetype open) {
  int depth = 0;
  for (qsizetype i = open; i < text.size(); ++i) {
    if (text[i] == u'{') ++depth;
    if (text[i] == u'}' && --depth == 0) return text.mid(open + 1, i - open - 1);
  }
  return text.mid(open + 1);
}

QString member(const QString& body, const char* name) {
  const QRegularExpression pattern(QStringLiteral("(?:^|[;{\\s])%1\\s*:\\s*([^;\\n}]+)").arg(QLatin1String(name)));
  const QRegularExpressionMatch match = pattern.match(body);
  return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

std::vector<FoundSpring> springsInTheViews() {
  std::vector<FoundSpring> found;
  const QDir root(QStringLiteral(ORVIN_SOURCE_DIR));
  const QRegularExpression opening(QStringLiteral("\\bSpringAnimation\\s*\\{"));
  for (const char* folder : kViewFolders) {
    QDirIterator files(root.filePath(QLatin1String(folder)), {QStringLiteral("*.qml")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
      QFile file(files.next());
      if (!file.open(QIODevice::ReadOnly)) continue;
      const QString text = QString::fromUtf8(file.readAll());
      for (QRegularExpressionMatchIterator it = opening.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString body = braced(text, match.capturedEnd() - 1);
        found.push_back({root.relativeFilePath(file.fileName()).toStdString(),
                         static_cast<int>(text.left(match.capturedStart()).count(u'\n')) + 1,
                         member(body, "spring"), member(body, "damping")});
      }
    }
  }
  return found;
}

// An expression a SpringAnimation may take its number from, as a QML expression the test can
// evaluate beside the panel's and the timeline's motions: the motions themselves, or a view's own
// property that holds `PanelMotion.spring(response, fraction)` (`tour.cardSpring.spring` reads the
// file's `cardSpring`).
std::optional<QString> resolved(const QString& expression, const QString& source) {
  static const QRegularExpression motion(QStringLiteral("^(PanelMotion|TimelineMotion)\\.\\w+$"));
  if (motion.match(expression).hasMatch()) return expression;
  static const QRegularExpression viaProperty(QStringLiteral("^(?:\\w+\\.)*(\\w+)\\.(spring|damping)$"));
  const QRegularExpressionMatch via = viaProperty.match(expression);
  if (!via.hasMatch()) return std::nullopt;
  const QRegularExpression definition(
      QStringLiteral("property\\s+var\\s+%1\\s*:\\s*(PanelMotion\\.spring\\([^)]*\\))").arg(via.captured(1)));
  const QRegularExpressionMatch defined = definition.match(source);
  if (!defined.hasMatch()) return std::nullopt;
  return defined.captured(1) + QLatin1Char('.') + via.captured(2);
}

// The motion each view's spring is meant to move on.
struct IntendedSpring {
  const char* file;
  double response;
  double dampingFraction;
  const char* what;
};

const IntendedSpring kIntended[] = {
    {"Orvin2PanelUI/Controls/EmberProgressBar.qml", 0.5, 1.0, "the progress fill's glide to a new fraction"},
    {"Orvin2PanelUI/Controls/StructuralBehavior.qml", 0.4, 0.72, "the structural spring"},
    {"Orvin2PanelUI/Onboarding/GuidedTourOverlay.qml", 0.42, 0.86, "the tour card's glide to its next step"},
    {"Orvin2PanelUI/PanelShell/PanelScreenLayer.qml", 0.4, 0.72, "a screen's slide in and out"},
    {"Orvin2PanelUI/Screens/Account/PanelSignInView.qml", 0.4, 0.88, "the sign-in form's entrance"},
    {"Orvin2PanelUI/Screens/Processing/ProcessingView.qml", 0.4, 0.72, "the queue's cards: insert, move, remove"},
    {"OrvinEditorEngine/Views/Timeline/Track/TrackCard.qml", 0.4, 0.82, "the card spring: lanes, lift, trim grips"},
    {"OrvinEditorEngine/Views/Timeline/Track/TrackHeader.qml", 0.4, 0.82, "the card spring: a row to its new place"},
};

const IntendedSpring* intendedFor(const std::string& file) {
  for (const IntendedSpring& intended : kIntended)
    if (file == intended.file) return &intended;
  return nullptr;
}

class SpringMotionTest : public testing::ControlViewTest {};

// No SpringAnimation of the views is given numbers of its own: each takes them from one of the
// motions, and each lies in a view whose intended motion the table below names.
TEST_F(SpringMotionTest, EverySpringOfTheViewsTakesItsNumbersFromAMotion) {
  const std::vector<FoundSpring> springs = springsInTheViews();
  ASSERT_GE(springs.size(), std::size(kIntended)) << "the views' sources were not found under " << ORVIN_SOURCE_DIR;
  for (const FoundSpring& spring : springs) {
    SCOPED_TRACE(spring.file + ":" + std::to_string(spring.line));
    QFile file(QDir(QStringLiteral(ORVIN_SOURCE_DIR)).filePath(QString::fromStdString(spring.file)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString source = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(resolved(spring.spring, source).has_value()) << "spring: " << spring.spring.toStdString();
    EXPECT_TRUE(resolved(spring.damping, source).has_value()) << "damping: " << spring.damping.toStdString();
    EXPECT_NE(intendedFor(spring.file), nullptr) << "a spring whose motion the table does not name";
  }
}

// Each view's spring, run with the numbers its source gives it, overshoots and comes to rest as
// the spring of its intended response and damping fraction does on paper.
TEST_F(SpringMotionTest, EachViewsSpringOvershootsAndSettlesAsItsIntendedMotion) {
  SteppedFrames frames;
  const auto keepGoing = keepQmlAnimationsGoing(engine_);
  std::map<std::string, int> measured;
  for (const FoundSpring& spring : springsInTheViews()) {
    const IntendedSpring* intended = intendedFor(spring.file);
    if (intended == nullptr) continue;  // the test above reports it
    SCOPED_TRACE(spring.file + ":" + std::to_string(spring.line) + " (" + intended->what + ")");
    QFile file(QDir(QStringLiteral(ORVIN_SOURCE_DIR)).filePath(QString::fromStdString(spring.file)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString source = QString::fromUtf8(file.readAll());
    const std::optional<QString> springNumber = resolved(spring.spring, source);
    const std::optional<QString> dampingNumber = resolved(spring.damping, source);
    if (!springNumber || !dampingNumber) continue;  // the test above reports it
    const QString qml = QStringLiteral(
                            "import QtQuick\nimport Orvin2.Panel\nimport OrvinEditor.Timeline\n"
                            "Item { Behavior on x { SpringAnimation { spring: %1; damping: %2; epsilon: 0.01 } } }")
                            .arg(*springNumber, *dampingNumber);
    const QByteArray text = qml.toUtf8();
    QQuickItem* probe = place(text.constData());
    ASSERT_NE(probe, nullptr);
    frames.step(16);
    probe->setProperty("x", 100);  // through the property system, where the Behavior intercepts it
    const testsupport::SpringSettling got =
        testsupport::followMotion([&](int ms) { frames.step(ms); }, [&] { return probe->x(); }, 0, 100);
    const testsupport::SpringSettling want = testsupport::springOnPaper(intended->response, intended->dampingFraction);
    EXPECT_NEAR(got.overshoot, want.overshoot, 0.004) << "overshoot";
    EXPECT_NEAR(got.seconds, want.seconds, 0.04) << "time to rest";
    EXPECT_EQ(probe->x(), 100) << "at rest where it was sent";
    ++measured[spring.file];
  }
  for (const IntendedSpring& intended : kIntended) EXPECT_GT(measured[intended.file], 0) << intended.file << " has no spring";
}

}  // namespace
}  // namespace orvin2
