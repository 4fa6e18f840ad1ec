// Judging a view test's grab of one item against its reference picture, as the screenshot run
// judges its shots (plugin-host compare): the item as its window draws it is written to `taken`
// (to take a missing or changed reference from) and compared with `references`/<shot>.png.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRect>
#include <QString>

#include <filesystem>
#include <string>

#include "StandIns/PluginHost/ScreenshotComparison.h"

namespace testsupport {

inline void expectGrabLooksLikeReference(QQuickWindow& window, QQuickItem& target, const std::string& shot,
                                         const std::filesystem::path& references, const std::filesystem::path& taken) {
  // A first grab lays the scene out (positioners settle their sizes then); the second is measured.
  (void)window.grabWindow();
  const QRect area = target.mapRectToScene(QRectF(0, 0, target.width(), target.height())).toAlignedRect();
  const QImage picture = window.grabWindow().copy(area);
  const std::filesystem::path takenFile = taken / (shot + ".png");
  std::filesystem::create_directories(takenFile.parent_path());
  ASSERT_TRUE(picture.save(QString::fromStdString(takenFile.string()), "PNG")) << takenFile;
  const std::filesystem::path referenceFile = references / (shot + ".png");
  const QImage reference(QString::fromStdString(referenceFile.string()));
  ASSERT_FALSE(reference.isNull()) << "no reference " << referenceFile << "; this grab is " << takenFile;
  const standin::ScreenshotComparison compared = standin::CompareScreenshots(picture, reference);
  EXPECT_TRUE(compared.matches()) << shot << ": " << picture.width() << "x" << picture.height() << " against "
                                  << reference.width() << "x" << reference.height() << ", " << compared.differing
                                  << " pixels differ (" << compared.allowed << " allowed); this grab is " << takenFile;
}

}  // namespace testsupport
