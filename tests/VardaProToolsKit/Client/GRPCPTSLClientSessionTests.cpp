// The client's session commands: the bodies they send to each host generation, how they read
// their replies (texts, nested path, file list, session information), which failures they pass on
// and the one they drop, and the short-cut when no session is open.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/CodingError.h"
#include "Platform/Logging/LogCapture.h"
#include "VardaProToolsKit/Envelope/ProToolsImportErrors.h"
#include "VardaProToolsKit/Models/PtslLog.h"
#include "tests/VardaProToolsKit/Client/ScriptedClient.h"

namespace varda::protools {
namespace {

using testing::ElementsAre;
using testsupport::expectFailure;
using testsupport::hostCases;
using testsupport::noOpenSessionReply;
using testsupport::reply;
using testsupport::ScriptedClient;

using Call = std::function<void(GRPCPTSLClient&)>;


// Builds the client's wording for a reply without a usable key: GetSessionName and session_name
// give "PTSL GetSessionName response missing 'session_name'". The tests compare whole errors, so
// this text has to match the client's exactly.
PTSLError missing(std::string_view command, std::string_view key) {
  return PTSLError::commandFailed("PTSL " + std::string(command) + " response missing '" + std::string(key) + "'");
}

// Takes the text from the shared message, so a change of wording there does not have to be
// repeated in these tests.
const PTSLError kNoOpenSession = PTSLError::noOpenSession(std::string(ProToolsImportErrors::noOpenSessionMessage));

using testsupport::ptslLogs;

// Answers the four session queries with a complete, well-formed session.
void answerSessionQueries(testsupport::ScriptedTransport& transport) {
  // These handlers answer each time their command comes. A reply that a test queues for the same
  // command is used before them, so a test can start from a good session and spoil one answer.
  transport.on(PTSLCommand::getSessionName, [](const PTSLRequest&) { return reply(R"({"session_name":"Song"})"); });
  transport.on(PTSLCommand::getSessionPath, [](const PTSLRequest&) {
    // Unlike the other three values, the path sits one level down, inside a "session_path" object.
    return reply(R"({"session_path":{"path":"/Sessions/Song/Song.ptx","info":{}}})");
  });
  transport.on(PTSLCommand::getSessionSampleRate,
               [](const PTSLRequest&) { return reply(R"({"sample_rate":"SR_48000"})"); });
  // Rate and depth come as tokens, not numbers: "SR_48000" is read as 48000 and "Bit24" as 24.
  transport.on(PTSLCommand::getSessionBitDepth,
               [](const PTSLRequest&) { return reply(R"({"current_setting":"Bit24"})"); });
}

TEST(GRPCPTSLClientSessionTests, SendsEachCommandWithItsBodyForEveryHostGeneration) {
  struct Case {
    std::string operation;
    Call call;
    PTSLCommand command;
    std::string beforeModern;  // unknown hosts and hosts before 2025.6
    std::string modern;        // 2025.6 and later
  };
  // Shared by both generations, because the body of createSession is the same for each. It ends in
  // a comma, as the three template fields are appended to it.
  const std::string createPrefix =
      R"({"session_name":"Mix","session_location":"\/Sessions","file_type":"FT_WAVE","sample_rate":"SR_96000",)"
      R"("bit_depth":"Bit32Float","input_output_settings":"IO_Last","is_interleaved":true,"is_cloud_project":false,)";
  const std::string legacyInfo =
      R"({"output_type":"ESI_String","include_track_edls":true,"include_clip_list":true,"include_file_list":true,)"
      R"("include_markers":false,"include_plugin_list":false,"track_offset_options":"MinSecs",)"
      R"("text_as_file_format":"UTF8"})";
  // More than the spelling of values changes here: the key "track_offset_options" becomes
  // "location_type", and its value "MinSecs" becomes "TLType_MinSecs". The other fields keep their
  // keys and places.
  const std::string modernInfo =
      R"({"output_type":"ESIOType_String","include_track_edls":true,"include_clip_list":true,)"
      R"("include_file_list":true,"include_markers":false,"include_plugin_list":false,)"
      R"("location_type":"TLType_MinSecs","text_as_file_format":"TFFormat_UTF8"})";
  // Some bodies differ in ways that are easy to overlook. Modern hosts get an empty
  // "behavior_options" object when a session is opened, an empty path is sent on and not refused
  // by the client, and the name query has an empty body where one might expect "{}".
  const std::vector<Case> cases = {
      {"openSession", [](GRPCPTSLClient& c) { c.openSession("/Sessions/A B/Song.ptx"); }, PTSLCommand::openSession,
       R"({"session_path":"\/Sessions\/A B\/Song.ptx"})",
       R"({"session_path":"\/Sessions\/A B\/Song.ptx","behavior_options":{}})"},
      {"openSession, empty path", [](GRPCPTSLClient& c) { c.openSession(""); }, PTSLCommand::openSession,
       R"({"session_path":""})", R"({"session_path":"","behavior_options":{}})"},
      {"closeSession saving", [](GRPCPTSLClient& c) { c.closeSession(true); }, PTSLCommand::closeSession,
       R"({"save_on_close":true})", R"({"save_on_close":true})"},
      {"closeSession discarding", [](GRPCPTSLClient& c) { c.closeSession(false); }, PTSLCommand::closeSession,
       R"({"save_on_close":false})", R"({"save_on_close":false})"},
      {"createSession without template",
       [](GRPCPTSLClient& c) {
         // Without a template the group and name fields are still sent, as empty texts;
         // "create_from_template" is what tells the host to ignore them.
         c.createSession("Mix", "/Sessions", PTSLSampleRate::sr96000, PTSLBitDepth::bit32Float, std::nullopt);
       },
       PTSLCommand::createSession,
       createPrefix + R"("create_from_template":false,"template_group":"","template_name":""})",
       createPrefix + R"("create_from_template":false,"template_group":"","template_name":""})"},
      {"createSession from a template",
       [](GRPCPTSLClient& c) {
         c.createSession("Mix", "/Sessions", PTSLSampleRate::sr96000, PTSLBitDepth::bit32Float,
                         PTSLSessionTemplate{.group = "Music", .name = "Band"});
       },
       PTSLCommand::createSession,
       createPrefix + R"("create_from_template":true,"template_group":"Music","template_name":"Band"})",
       createPrefix + R"("create_from_template":true,"template_group":"Music","template_name":"Band"})"},
      {"createSession from a template without group",
       [](GRPCPTSLClient& c) {
         // The flag follows from a template being given, not from its group: with an empty group
         // it is still true.
         c.createSession("Mix", "/Sessions", PTSLSampleRate::sr96000, PTSLBitDepth::bit32Float,
                         PTSLSessionTemplate{.group = "", .name = "Band"});
       },
       PTSLCommand::createSession,
       createPrefix + R"("create_from_template":true,"template_group":"","template_name":"Band"})",
       createPrefix + R"("create_from_template":true,"template_group":"","template_name":"Band"})"},
      {"sessionName", [](GRPCPTSLClient& c) { c.sessionName(); }, PTSLCommand::getSessionName, "", ""},
      {"sessionFileLocations", [](GRPCPTSLClient& c) { c.sessionFileLocations(); }, PTSLCommand::getFileLocation,
       R"({"pagination_request":{"limit":0,"offset":0}})", R"({"pagination_request":{"limit":0,"offset":0}})"},
      {"exportSessionInfoAsText", [](GRPCPTSLClient& c) { c.exportSessionInfoAsText(); },
       PTSLCommand::exportSessionInfoAsText, legacyInfo, modernInfo},
  };
  for (const auto& host : hostCases()) {
    // A host without a version is treated as an older one, just like one before 2025.6.
    const bool modern = host.version && *host.version >= PTSLVersion{2025, 6, 0};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.operation + " on " + host.name);
      // A new client for each pair of host and case, so that the request list holds just what this
      // one call sent.
      ScriptedClient scripted(host.version);
      // The name query would fail on a reply without its key before its request could be checked,
      // so well-formed answers have to be in place first.
      answerSessionQueries(*scripted.transport);
      // This command is not one of the four session queries and needs its own answer; its text
      // does not matter here, only that the key is there.
      scripted.transport->on(PTSLCommand::exportSessionInfoAsText,
                             [](const PTSLRequest&) { return reply(R"({"session_info":"x"})"); });
      c.call(*scripted.client);
      const auto sent = scripted.sent();
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].command, c.command);
      EXPECT_EQ(sent[0].bodyJSON, modern ? c.modern : c.beforeModern);
      EXPECT_EQ(sent[0].sessionId, "S1");
    }
  }
}

TEST(GRPCPTSLClientSessionTests, SessionNameIsTheReplysTextOrAMissingKeyFailure) {
  struct Case {
    std::string body;
    std::optional<std::string> name;  // absent: fails with the missing-key text
  };
  // Only a text under the exact key counts. An empty name is still a name, whereas a number, null
  // or an object fails just like an absent key. Keys are case-sensitive, so "Session_Name" is not
  // found, and a top-level array is treated as a reply without the key.
  const std::vector<Case> cases = {
      {R"({"session_name":"Song"})", "Song"},
      {R"({"session_name":""})", ""},
      {R"({"session_name":"Song","session_path":"ignored"})", "Song"},
      {R"({"session_name":5})", std::nullopt},
      {R"({"session_name":null})", std::nullopt},
      {R"({"session_name":{"text":"Song"}})", std::nullopt},
      {R"({"Session_Name":"Song"})", std::nullopt},
      {R"({})", std::nullopt},
      {R"(["Song"])", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    ScriptedClient scripted(std::nullopt);
    scripted.transport->enqueue(PTSLCommand::getSessionName, reply(c.body));
    if (c.name) {
      EXPECT_EQ(scripted.client->sessionName(), *c.name);
    } else {
      expectFailure([&] { scripted.client->sessionName(); }, missing("GetSessionName", "session_name"));
    }
  }
}

TEST(GRPCPTSLClientSessionTests, ReplyThatIsNotJsonFailsWithTheReadersOwnError) {
  const std::vector<std::pair<std::string, std::function<void(GRPCPTSLClient&)>>> operations = {
      {"sessionName", [](GRPCPTSLClient& c) { c.sessionName(); }},
      {"sessionFileLocations", [](GRPCPTSLClient& c) { c.sessionFileLocations(); }},
      {"exportSessionInfoAsText", [](GRPCPTSLClient& c) { c.exportSessionInfoAsText(); }},
  };
  for (const auto& [name, call] : operations) {
    // "42" and a lone quoted text are complete JSON values, yet they are refused like broken text:
    // the reader wants an object or array at the top. Compare the array ["Song"] above, which is
    // read and then fails for its absent key.
    for (const std::string body : {"", "not json", "42", R"("session_name")"}) {
      SCOPED_TRACE(name + " with body <" + body + ">");
      ScriptedClient scripted(PTSLVersion{2025, 10, 0});
      platform::LogCapture capture(ptslLogs());
      // All three commands get the same bad body, so the loop need not know which one the
      // operation sends. The handlers capture the body by value and so keep their own copy.
      scripted.transport->on(PTSLCommand::getSessionName, [body](const PTSLRequest&) { return reply(body); });
      scripted.transport->on(PTSLCommand::getFileLocation, [body](const PTSLRequest&) { return reply(body); });
      scripted.transport->on(PTSLCommand::exportSessionInfoAsText, [body](const PTSLRequest&) { return reply(body); });
      // The reader's error type comes through as it is, not wrapped in a PTSLError.
      EXPECT_THROW(call(*scripted.client), platform::DecodingError);
      // An unreadable reply must not add an error line to the log. Only other levels are let
      // through.
      for (const auto& entry : capture.entries()) EXPECT_NE(entry.level, platform::LogLevel::error) << entry.message;
    }
  }
}

TEST(GRPCPTSLClientSessionTests, SessionInfoAsksFourQuestionsInOrderAndParsesTheTokens) {
  struct Case {
    std::string rate;
    std::string depth;
    std::int64_t sampleRate;
    std::int64_t bitDepth;
  };
  // Tokens without a usable number fall back to 44100 and 24, so "SR_None" and an empty text do
  // not fail. "Bit32Float" gives 32: the digits count and the suffix is passed over.
  const std::vector<Case> cases = {
      {"SR_48000", "Bit24", 48000, 24},
      {"SR_176400", "Bit32Float", 176400, 32},
      {"SR_None", "Bit_None", 44100, 24},
      {"", "", 44100, 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate + " / " + c.depth);
    ScriptedClient scripted(PTSLVersion{2025, 6, 0});
    answerSessionQueries(*scripted.transport);
    // An empty rate still produces a reply with the key and a text, {"sample_rate":""}, which is
    // why it leads to the fallback. A reply without the key would be a failure instead.
    scripted.transport->enqueue(PTSLCommand::getSessionSampleRate, reply(R"({"sample_rate":")" + c.rate + R"("})"));
    scripted.transport->enqueue(PTSLCommand::getSessionBitDepth,
                                reply(R"({"current_setting":")" + c.depth + R"("})"));
    const SessionInfo info = scripted.client->sessionInfo();
    // The extra parentheses keep the commas of the braced initializer from being taken as
    // separators between macro arguments.
    EXPECT_EQ(info, (SessionInfo{.name = "Song",
                                 .path = std::filesystem::path("/Sessions/Song/Song.ptx"),
                                 .sampleRate = c.sampleRate,
                                 .bitDepth = c.bitDepth}));
    // The order matters to callers as well: a failing name, rate or depth stops the sequence, so
    // it decides which error is seen first.
    EXPECT_THAT(scripted.sentCommands(),
                ElementsAre(PTSLCommand::getSessionName, PTSLCommand::getSessionPath,
                            PTSLCommand::getSessionSampleRate, PTSLCommand::getSessionBitDepth));
    // None of the four questions has parameters, and each is sent with an empty body rather than
    // an empty object.
    for (const auto& request : scripted.sent()) EXPECT_EQ(request.bodyJSON, "");
  }
}

TEST(GRPCPTSLClientSessionTests, SessionInfoLeavesThePathAbsentWhenItsReadFailsInAnyWay) {
  struct Case {
    std::string name;
    std::function<void(testsupport::ScriptedTransport&)> script;
  };
  // Makes a script that queues one path reply. The body is captured by value because the script
  // runs long after this call has returned.
  const auto answer = [](std::string body) {
    return [body](testsupport::ScriptedTransport& t) { t.enqueue(PTSLCommand::getSessionPath, reply(body)); };
  };
  // The rows run from a path that is readable but empty, through wrong shapes and text that is not
  // JSON, to a refusal and a broken transport. The path is optional in the result, so all of them
  // end the same way: no path and no error.
  const std::vector<Case> cases = {
      {"empty path", answer(R"({"session_path":{"path":""}})")},
      {"path not a text", answer(R"({"session_path":{"path":7}})")},
      {"empty session_path object", answer(R"({"session_path":{}})")},
      {"session_path a text", answer(R"({"session_path":"/Sessions/Song.ptx"})")},
      {"no session_path", answer(R"({})")},
      {"top-level array", answer(R"([{"session_path":{"path":"/a"}}])")},
      {"body not JSON", answer("<html>")},
      {"Pro Tools refuses",
       [](testsupport::ScriptedTransport& t) {
         t.enqueue(PTSLCommand::getSessionPath, testsupport::failedReply("PT_UnknownError", "path unavailable"));
       }},
      {"no open session", [](testsupport::ScriptedTransport& t) { t.enqueue(PTSLCommand::getSessionPath, noOpenSessionReply()); }},
      {"transport failure",
       [](testsupport::ScriptedTransport& t) {
         // Here the send itself fails instead of returning a reply, so the client has to drop a
         // thrown error as well as an unusable answer.
         t.enqueueFailure(PTSLCommand::getSessionPath, PTSLError::connectionFailed("connection reset"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedClient scripted(std::nullopt);
    answerSessionQueries(*scripted.transport);
    // Spoils just the path; the name, rate and depth are still answered by the handlers set on the
    // line before.
    c.script(*scripted.transport);
    const SessionInfo info = scripted.client->sessionInfo();
    EXPECT_EQ(info, (SessionInfo{.name = "Song", .path = std::nullopt, .sampleRate = 48000, .bitDepth = 24}));
    // The path is the second question. Four requests show that its failure neither stops the rate
    // and depth from being asked nor makes the client ask for the path again.
    EXPECT_EQ(scripted.sentCommands().size(), 4u);
  }
}

TEST(GRPCPTSLClientSessionTests, SessionInfoFailsAtTheNameRateOrDepthAndStopsThere) {
  struct Case {
    std::string name;
    PTSLCommand failing;
    PTSLResponse answer;
    std::optional<PTSLError> expected;  // absent: the JSON reader's own error
    // Follows from the place of the failing question: name 1, path 2, rate 3, depth 4. The failing
    // request counts itself, so a bad rate gives 3.
    std::size_t requestsSent;
  };
  // No row fails at the path, since that failure is dropped. The rate must be a text, so an
  // unquoted 48000 is refused although it is the right number, and the depth is looked up under
  // "current_setting", so "bit_depth" does not help.
  const std::vector<Case> cases = {
      {"no open session", PTSLCommand::getSessionName, noOpenSessionReply(), kNoOpenSession, 1},
      {"name missing", PTSLCommand::getSessionName, reply("{}"), missing("GetSessionName", "session_name"), 1},
      {"name not JSON", PTSLCommand::getSessionName, reply(""), std::nullopt, 1},
      {"rate a number", PTSLCommand::getSessionSampleRate, reply(R"({"sample_rate":48000})"),
       missing("GetSessionSampleRate", "sample_rate"), 3},
      {"rate not JSON", PTSLCommand::getSessionSampleRate, reply("SR_48000"), std::nullopt, 3},
      {"depth missing", PTSLCommand::getSessionBitDepth, reply(R"({"bit_depth":"Bit24"})"),
       missing("GetSessionBitDepth", "current_setting"), 4},
      {"depth refused", PTSLCommand::getSessionBitDepth, noOpenSessionReply(), kNoOpenSession, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedClient scripted(std::nullopt);
    answerSessionQueries(*scripted.transport);
    scripted.transport->enqueue(c.failing, c.answer);
    if (c.expected) {
      expectFailure([&] { scripted.client->sessionInfo(); }, *c.expected);
    } else {
      // As with the single queries, a reply that cannot be read gives the reader's error and not
      // the missing-key wording.
      EXPECT_THROW(scripted.client->sessionInfo(), platform::DecodingError);
    }
    EXPECT_EQ(scripted.sentCommands().size(), c.requestsSent);
  }
}

TEST(GRPCPTSLClientSessionTests, FileLocationsKeepEveryNonEmptyPathInReplyOrder) {
  struct Case {
    std::string body;
    std::vector<std::filesystem::path> expected;
  };
  // Objects without a usable path are skipped one by one, but a single element that is not an
  // object voids the whole list: an object followed by the text "/b.wav" gives nothing, not even
  // the first path. In the row with six objects, the one without a path, the empty one and the
  // number 5 drop out, leaving three. The repeated "/a.wav" stays, as duplicates are not removed.
  const std::vector<Case> cases = {
      {R"({"file_locations":[]})", {}},
      {R"({})", {}},
      {R"([{"path":"/a.wav"}])", {}},
      {R"({"file_locations":"/a.wav"})", {}},
      {R"({"file_locations":[{"path":"/a.wav"},"/b.wav"]})", {}},
      {R"({"file_locations":[{"path":"/a.wav"},{"info":{}},{"path":""},{"path":5},{"path":"/b.wav"},{"path":"/a.wav"}]})",
       {"/a.wav", "/b.wav", "/a.wav"}},
      {R"({"file_locations":[{"path":"/Audio Files/Kick.wav"}],"pagination_response":{"total":40,"limit":1}})",
       {"/Audio Files/Kick.wav"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    ScriptedClient scripted(PTSLVersion{2025, 10, 0});
    platform::LogCapture capture(ptslLogs());
    scripted.transport->enqueue(PTSLCommand::getFileLocation, reply(c.body));
    // A reply of the wrong shape gives an empty list and no exception, unlike the text queries,
    // which fail when their key is absent. A caller cannot tell it from a session without files.
    EXPECT_EQ(scripted.client->sessionFileLocations(), c.expected);
    // One page is the whole answer, whatever the reply says about paging; nothing is logged.
    EXPECT_THAT(scripted.sentCommands(), ElementsAre(PTSLCommand::getFileLocation));
    for (const auto& entry : capture.entries()) EXPECT_NE(entry.level, platform::LogLevel::error) << entry.message;
  }
}

TEST(GRPCPTSLClientSessionTests, SessionInfoTextIsReturnedAsSentOrLoggedAndRefusedWhenMissing) {
  ScriptedClient scripted(std::nullopt);
  // An empty text under the key is a valid answer, to be returned and not treated as absent.
  scripted.transport->enqueue(PTSLCommand::exportSessionInfoAsText, reply(R"({"session_info":""})"));
  EXPECT_EQ(scripted.client->exportSessionInfoAsText(), "");
  // In this raw literal the backslashes belong to the JSON, so the reader turns them into a tab, a
  // newline and a plain slash. The expected text below is an ordinary literal that already holds
  // those characters.
  scripted.transport->enqueue(PTSLCommand::exportSessionInfoAsText,
                              reply(R"({"session_info":"SESSION NAME:\tSong\n\/Tracks"})"));
  EXPECT_EQ(scripted.client->exportSessionInfoAsText(), "SESSION NAME:\tSong\n/Tracks");

  // A long body without the key: the log line quotes its first 500 characters only.
  const std::string longBody = R"({"other":")" + std::string(600, 'x') + R"("})";
  for (const std::string& body : {longBody, std::string(R"({"session_info":12})"), std::string(R"([])")}) {
    SCOPED_TRACE(body.substr(0, 40));
    // Created anew for each body, so that the check for exactly one error line is not upset by the
    // lines of the bodies before it.
    platform::LogCapture capture(ptslLogs());
    scripted.transport->enqueue(PTSLCommand::exportSessionInfoAsText, reply(body));
    expectFailure([&] { scripted.client->exportSessionInfoAsText(); },
                  PTSLError::commandFailed("PTSL ExportSessionInfoAsText response missing 'session_info'"));
    std::vector<std::string> errors;
    for (const auto& entry : capture.entries()) {
      // Other levels are left out, so the test does not depend on what else the client logs about
      // the command.
      if (entry.level == platform::LogLevel::error) errors.push_back(entry.message);
    }
    // The caller gets a short error without the body; the start of the reply is found in the log
    // alone. Exactly one such line is expected for each failure.
    EXPECT_THAT(errors,
                ElementsAre("PTSL ExportSessionInfoAsText: no 'session_info' in body: " + body.substr(0, 500)));
  }
}

TEST(GRPCPTSLClientSessionTests, WriteCommandsPassProToolsRefusalsOnUnchanged) {
  const std::vector<std::pair<std::string, Call>> operations = {
      {"openSession", [](GRPCPTSLClient& c) { c.openSession("/missing.ptx"); }},
      {"closeSession", [](GRPCPTSLClient& c) { c.closeSession(false); }},
      {"createSession",
       [](GRPCPTSLClient& c) { c.createSession("", "", PTSLSampleRate::sr48000, PTSLBitDepth::bit24, std::nullopt); }},
  };
  // Runs parallel to the operations above: entry i must be the command that operation i sends. If
  // the orders differ, the replies are queued for a command that is never sent and the expected
  // failures do not come.
  const PTSLCommand commands[] = {PTSLCommand::openSession, PTSLCommand::closeSession, PTSLCommand::createSession};
  for (std::size_t i = 0; i < operations.size(); ++i) {
    SCOPED_TRACE(operations[i].first);
    ScriptedClient scripted(PTSLVersion{2025, 10, 0});
    scripted.transport->enqueue(commands[i], noOpenSessionReply());
    expectFailure([&] { operations[i].second(*scripted.client); }, kNoOpenSession);
    // The second call uses the same client, which shows that a refusal leaves it usable and that a
    // transport failure too reaches the caller with its kind and text unchanged.
    scripted.transport->enqueueFailure(commands[i], PTSLError::connectionFailed("gRPC status UNAVAILABLE"));
    expectFailure([&] { operations[i].second(*scripted.client); },
                  PTSLError::connectionFailed("gRPC status UNAVAILABLE"));
    // Two calls, two commands: neither failure makes the client send the command again, which for
    // creating or closing a session could have effects of its own.
    EXPECT_EQ(scripted.sentCommands(), std::vector<PTSLCommand>(2, commands[i]));
  }
}

TEST(GRPCPTSLClientSessionTests, ForgottenConnectionIsRenewedAndTheQueryRepeatedOnce) {
  ScriptedClient scripted(PTSLVersion{2025, 10, 0});
  // The message is what starts the renewal. The type alone is not enough: the path read refused
  // with the same type but the text "path unavailable" in an earlier test is not repeated.
  scripted.transport->enqueue(PTSLCommand::getSessionName,
                              testsupport::failedReply("PT_UnknownError", "Call RegisterConnection first"));
  // Replies for one command are used in the order they were queued, so this one answers the
  // repeated query.
  scripted.transport->enqueue(PTSLCommand::getSessionName, reply(R"({"session_name":"Song"})"));
  EXPECT_EQ(scripted.client->sessionName(), "Song");
  // The caller sees just the name. The connection is registered between the two queries, and the
  // refused one is sent once more.
  EXPECT_THAT(scripted.sentCommands(), ElementsAre(PTSLCommand::getSessionName, PTSLCommand::registerConnection,
                                                   PTSLCommand::getSessionName));
}

}  // namespace
}  // namespace varda::protools
