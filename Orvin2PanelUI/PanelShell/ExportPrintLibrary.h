// ExportPrintLibrary: the process's PrintLibraryManager as the export screen's model sees it
// (PrintLibraryManaging).
//
// The manager is one per process (PanelWorkers::printLibraryManager) and each panel graph wraps it
// in one of these; the wrapper holds no state of its own, so every graph reads and changes the one
// library. The model's in-memory changes (removeFavorites, the dismissal edits) set the manager's
// published fields without writing; persist() writes them. GUI thread only, as the manager.
#pragma once

#include <memory>

#include "Orvin2PanelUI/Screens/Export/PrintLibraryManaging.h"

namespace orvin2 {

class PrintLibraryManager;

class ExportPrintLibrary final : public PrintLibraryManaging {
 public:
  explicit ExportPrintLibrary(std::shared_ptr<PrintLibraryManager> manager);

  std::vector<Print> favorites() const override;
  std::set<std::string> dismissedCategoryIDs() const override;
  std::vector<Print> sessionPrints(const std::string& sessionFile) const override;
  void setSessionPrints(const std::string& sessionFile, const std::vector<Print>& prints) override;
  void removeFavorites(const platform::Uuid& id) override;
  bool insertDismissedCategoryID(const std::string& id) override;
  void removeDismissedCategoryID(const std::string& id) override;
  void persist() override;
  void reload() override;
  void replaceFavorites(const std::vector<Print>& favorites) override;
  void restoreShippedFavorites(const std::set<std::string>& names, const std::set<std::string>& dismissalKeys) override;
  void setFavorite(const Print& print, bool favorite) override;
  void updateFavorite(const Print& print) override;
  void keepCopyBeforeDroppingFavorites() override;

 private:
  std::shared_ptr<PrintLibraryManager> manager_;
};

}  // namespace orvin2
