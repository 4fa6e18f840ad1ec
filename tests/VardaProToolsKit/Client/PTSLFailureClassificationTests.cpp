#include "VardaProToolsKit/Client/PTSLFailureClassification.h"

#include <gtest/gtest.h>

#include <functional>

namespace varda::protools {
namespace {

namespace classify = PTSLFailureClassification;
using Entries = std::vector<PTSLCommandError>;

PTSLCommandError typed(std::string type) { return {.commandErrorType = std::move(type)}; }
PTSLCommandError said(std::string message) { return {.commandErrorMessage = std::move(message)}; }
PTSLCommandError warning(std::string message) { return {.commandErrorMessage = std::move(message), .isWarning = true}; }
PTSLCommandError entry(std::string type, std::string message) {
  return {.commandErrorType = std::move(type), .commandErrorMessage = std::move(message)};
}

struct PredicateRow {
  const char* name;
  std::function<bool(std::span<const PTSLCommandError>)> predicate;
  Entries errors;
  bool expected;
};

TEST(PTSLFailureClassificationTests, EntryPredicates) {
  const auto mismatch = classify::isProtocolVersionMismatch;
  const auto unregistered = classify::isUnregisteredConnection;
  const auto noSession = classify::isNoOpenSession;
  const PredicateRow rows[] = {
      {"mismatch: marker as type", mismatch, {typed("PT_SDK_VersionMismatch")}, true},
      {"mismatch: lower-case type", mismatch, {typed("sdk_versionmismatch")}, true},
      {"mismatch: later entry", mismatch, {said("x"), typed("SDK_VersionMismatch")}, true},
      {"mismatch: message only", mismatch, {said("SDK_VersionMismatch")}, false},
      {"mismatch: empty", mismatch, {}, false},
      {"unregistered: marker in message", unregistered, {said("Call RegisterConnection first")}, true},
      {"unregistered: lower case", unregistered, {said("call registerconnection first")}, true},
      {"unregistered: type only", unregistered, {typed("RegisterConnection")}, false},
      {"unregistered: empty", unregistered, {}, false},
      {"no session: type holds marker", noSession, {entry("PT_NoOpenedSession", "")}, true},
      {"no session: marker inside type", noSession, {said("x"), typed("E_PT_NoOpenedSession_2")}, true},
      {"no session: lower case", noSession, {typed("pt_noopenedsession")}, false},
      {"no session: message only", noSession, {said("PT_NoOpenedSession")}, false},
      {"no session: empty", noSession, {}, false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.predicate(row.errors), row.expected) << row.name;
  }
}

TEST(PTSLFailureClassificationTests, AlreadySubscribed) {
  struct Row {
    const char* name;
    Entries errors;
    bool expected;
  };
  const Row rows[] = {
      {"empty", {}, false},
      {"marker with a capital", {said("Already subscribed to EId_SessionOpened")}, true},
      {"only nothing-subscribed", {said("No events were successfully subscribed")}, false},
      {"with nothing-subscribed", {said("already subscribed"), said("NO EVENTS WERE SUCCESSFULLY SUBSCRIBED")}, true},
      {"another real error", {said("already subscribed"), said("disk full")}, false},
      {"another error without message", {said("already subscribed"), typed("PT_Other")}, false},
      {"the other is a warning", {said("already subscribed"), warning("disk full")}, true},
      {"the other is informational", {said("already subscribed"), entry("PT_Info", "disk full")}, true},
      {"informational is case-sensitive", {said("already subscribed"), entry("pt_info", "disk full")}, false},
      {"the marker may come from a warning", {warning("already subscribed")}, true},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(classify::isAlreadySubscribed(row.errors), row.expected) << row.name;
  }
}

TEST(PTSLFailureClassificationTests, TransientConnectionFailures) {
  const std::pair<const char*, bool> rows[] = {
      {"tooManyWaiters", true},
      {"TOOMANYWAITERS on the channel", true},
      {"The RPC was cancelled by the client", true},
      {"Cancelled", true},
      {"CANCELLED", true},
      {"call cancelled", true},
      {"Deadline Exceeded", false},
      {"failed to connect to all addresses", false},
      {"", false},
  };
  for (const auto& [message, expected] : rows) {
    EXPECT_EQ(classify::isTransient(message), expected) << message;
  }
}

TEST(PTSLFailureClassificationTests, WarningsOnlyPayloadsAndTheirNotes) {
  EXPECT_TRUE(classify::isWarningsOnly(Entries{}));
  EXPECT_TRUE(classify::isWarningsOnly(Entries{warning("a"), entry("PT_Info", "b")}));
  EXPECT_FALSE(classify::isWarningsOnly(Entries{warning("a"), said("b")}));
  EXPECT_FALSE(classify::isWarningsOnly(Entries{{.commandErrorMessage = "a", .isWarning = false}}));
  EXPECT_EQ(classify::warningMessages(Entries{warning("a"), typed("PT_Info"), entry("PT_Info", "b")}),
            (std::vector<std::string>{"a", "b"}));
}

TEST(PTSLFailureClassificationTests, VersionMismatchMessageIsTheFirstMessagePresent) {
  EXPECT_EQ(classify::versionMismatchMessage(Entries{typed("SDK_VersionMismatch"), said("old header"), said("x")}),
            "old header");
  EXPECT_EQ(classify::versionMismatchMessage(Entries{typed("SDK_VersionMismatch")}),
            "Pro Tools rejected the PTSL request-header version");
}

TEST(PTSLFailureClassificationTests, WhichTransportFailuresDropTheRegistration) {
  const std::pair<PTSLError, bool> rows[] = {
      {PTSLError::connectionFailed("failed to connect to all addresses"), true},
      {PTSLError::connectionFailed("Cancelled"), false},
      {PTSLError::connectionFailed("tooManyWaiters"), false},
      {PTSLError::notConnected(), true},
      {PTSLError::timeout("t"), false},
      {PTSLError::commandFailed("x"), false},
      {PTSLError::protocolVersionMismatch("x"), false},
      {PTSLError::noOpenSession("x"), false},
  };
  for (const auto& [failure, expected] : rows) {
    EXPECT_EQ(classify::dropsRegistration(failure), expected) << failure.description();
  }
}

}  // namespace
}  // namespace varda::protools
