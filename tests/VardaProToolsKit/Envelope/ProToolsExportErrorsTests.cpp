#include "VardaProToolsKit/Envelope/ProToolsExportErrors.h"

#include <gtest/gtest.h>

#include <string>

#include "VardaProToolsKit/Envelope/ProToolsImportErrors.h"

namespace varda::protools {
namespace {

std::string exportPayload(std::string_view type, std::string_view message) {
  return R"({"errors":[{"command_error_type":")" + std::string(type) + R"(","command_error_message":")" +
         std::string(message) + R"(","is_warning":false}]})";
}

TEST(ProToolsExportErrorsTests, ABounceFailureReadsAsAnExportAndKeepsProToolsMessage) {
  struct Row {
    std::string raw;
    std::string expected;
  };
  const std::string close = " Close any open Pro Tools dialog/window, then try again.";
  const std::vector<Row> rows = {
      {exportPayload("PT_InvalidParameter", "Invalid mix source 'Stems' (Bus)"),
       "Pro Tools rejected an export parameter: Invalid mix source 'Stems' (Bus)." + close},
      {exportPayload("PT_ArgumentOutOfRange", "bit depth 20"), "Pro Tools rejected an export parameter: bit depth 20." + close},
      // The import wording drops the message of these codes; a bounce keeps it.
      {exportPayload("PT_NoTrackFound", "mix source 'Bus 3' not found"),
       "Pro Tools could not complete the export: mix source 'Bus 3' not found." + close},
      {exportPayload("PT_FileNotFound", "Export directory not found."),
       "Pro Tools could not complete the export: Export directory not found." + close},
      {exportPayload("PT_HostIsBusy", "busy"),
       "Pro Tools could not complete the export: busy. Wait for the current operation to finish, or close any open "
       "dialog/window, then try again."},
      {exportPayload("PT_ReadOnlySession", "read only"),
       "Pro Tools could not complete the export: read only. Save the session as a writable session, then try again."},
      {exportPayload("PT_UnknownError", "operation timed out"),
       "Pro Tools could not complete the export: operation timed out." + close},
      {exportPayload("PT_UnknownError", "not connected"),
       "Pro Tools could not complete the export: not connected. Make sure Pro Tools is running with a session open, "
       "then try again."},
      {R"({"command_error_type":"PT_UnknownError"})", "Pro Tools could not complete the export: PT_UnknownError." + close},
      {"garbage", "Pro Tools could not complete the export." + close},
  };
  for (const Row& row : rows) EXPECT_EQ(ProToolsExportErrors::humanize(row.raw), row.expected) << row.raw;
}

TEST(ProToolsExportErrorsTests, OnlyTheBounceCommandIsWordedAsAnExport) {
  EXPECT_TRUE(ProToolsExportErrors::wordsAsExport(PTSLCommand::exportMix));
  for (const PTSLCommand command : {PTSLCommand::importAudio, PTSLCommand::getTrackList,
                                    PTSLCommand::exportSessionInfoAsText, PTSLCommand::setTrackSoloState}) {
    EXPECT_FALSE(ProToolsExportErrors::wordsAsExport(command)) << static_cast<int>(command);
  }
}

TEST(ProToolsExportErrorsTests, TheRejectedExportIsNoRejectedImport) {
  EXPECT_FALSE(ProToolsImportErrors::isRejectedParameter(
      ProToolsExportErrors::humanize(exportPayload("PT_InvalidParameter", "Invalid mix source 'x' (Bus)"))));
}

}  // namespace
}  // namespace varda::protools
