// StandInHarness: what the stand-in tests share: a temporary session folder, an in-process stand-in
// on a free port, and a plain generated gRPC stub that speaks to it the way the scripting client
// does (header versions, session id, task numbers), without the client's own logic.
#pragma once

#include <grpcpp/grpcpp.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Coding/JsonCoding.h"
#include "Platform/Coding/Value.h"
#include "Platform/Concurrency/Sleeper.h"
#include "Platform/Paths/Paths.h"
#include "StandIns/ProTools/ProToolsStandIn.h"
#include "VardaProToolsKit/Proto/ptsl.grpc.pb.h"
#include "tests/Support/TemporaryFolder.h"

namespace standin::testing {

using varda::protools::commandId;

struct Header {
  std::int32_t major = 2025;
  std::int32_t minor = 10;
  std::int32_t revision = 0;
};
inline constexpr Header kCurrentHeader{2025, 10, 0};
inline constexpr Header kLegacy5{5, 0, 0};
inline constexpr Header kLegacy4{4, 0, 0};

using testsupport::TemporaryFolder;

// A scripting connection over a plain stub.
class WireClient {
 public:
  WireClient(const std::string& address, Header header)
      : stub_(ptsl::PTSL::NewStub(grpc::CreateChannel(address, grpc::InsecureChannelCredentials()))), header_(header) {}

  ptsl::Request request(PTSLCommand command, const std::string& body) {
    ptsl::Request r;
    auto* h = r.mutable_header();
    h->set_task_id(std::to_string(++*task_));
    h->set_command(static_cast<ptsl::CommandId>(commandId(command)));
    h->set_version(header_.major);
    h->set_version_minor(header_.minor);
    h->set_version_revision(header_.revision);
    h->set_session_id(sessionId);
    r.set_request_body_json(body);
    return r;
  }

  ptsl::Response send(PTSLCommand command, const std::string& body = "") {
    grpc::ClientContext context;
    ptsl::Response response;
    const grpc::Status status = send(context, command, body, response);
    EXPECT_TRUE(status.ok()) << status.error_message();
    return response;
  }

  // As above in the caller's `context`, which may cancel the call or give it a deadline.
  grpc::Status send(grpc::ClientContext& context, PTSLCommand command, const std::string& body,
                    ptsl::Response& response) {
    return stub_->SendGrpcRequest(&context, request(command, body), &response);
  }

  // Registers and keeps the session id; returns the reply.
  ptsl::Response registerConnection() {
    auto reply = send(PTSLCommand::registerConnection, R"({"company_name":"Varda!","application_name":"Orvin 2"})");
    if (reply.response_error_json().empty()) {
      const auto body = platform::JsonCoding::read(reply.response_body_json());
      sessionId = *body.dictionaryIf()->find("session_id")->stringIf();
    }
    return reply;
  }

  std::unique_ptr<grpc::ClientReader<ptsl::Response>> stream(grpc::ClientContext& context, PTSLCommand command) {
    return stub_->SendGrpcStreamingRequest(&context, request(command, ""));
  }

  std::string sessionId;

 private:
  std::unique_ptr<ptsl::PTSL::Stub> stub_;
  Header header_;
  std::unique_ptr<std::atomic<int>> task_ = std::make_unique<std::atomic<int>>(0);
};

// The body of a reply as a value tree (an empty dictionary for an empty body).
inline platform::Value bodyOf(const ptsl::Response& response) {
  if (response.response_body_json().empty()) return platform::Dictionary{};
  return platform::JsonCoding::read(response.response_body_json());
}

inline const platform::Value& at(const platform::Value& value, std::string_view key) {
  static const platform::Value missing;
  const auto* d = value.dictionaryIf();
  const auto* v = d ? d->find(key) : nullptr;
  return v ? *v : missing;
}

inline std::string text(const platform::Value& value, std::string_view key) {
  const auto* s = at(value, key).stringIf();
  return s ? *s : std::string("<missing>");
}

// The first error entry's type and message, or empty texts.
inline std::pair<std::string, std::string> firstError(const ptsl::Response& response) {
  if (response.response_error_json().empty()) return {};
  const auto payload = platform::JsonCoding::read(response.response_error_json());
  const auto* entries = at(payload, "errors").arrayIf();
  if (!entries || entries->empty()) return {"<no entries>", ""};
  return {text(entries->front(), "command_error_type"), text(entries->front(), "command_error_message")};
}

// An ExportMix body as the scripting client writes it; each part can be changed.
struct ExportBody {
  std::string fileName = "mix";
  std::string fileType = "EM_WAV";
  std::string layout = "EF_Interleaved";
  std::string sources = R"([{"source_type":"Output","name":"Out 1-2"}])";
  std::string bitDepth = "Bit24";
  std::string sampleRate = "SR_48000";
  std::string offline = "TB_True";
  // Further keys, each with its leading comma.
  std::string extra;

  std::string json() const {
    return R"({"file_name":")" + fileName + R"(","file_type":")" + fileType +
           R"(","audio_info":{"export_format":")" + layout +
           R"(","bit_depth":")" + bitDepth + R"(","sample_rate":")" + sampleRate + R"(","pad_to_frame_boundary":"TB_False",)"
           R"("delivery_format":"EM_DF_SingleFile"},"video_info":{"include_video":"TB_False"},)"
           R"("location_info":{"file_destination":"EM_FD_SessionFolder","directory":"","import_after_bounce":"TB_False"},)"
           R"("offline_bounce":")" + offline + R"(","mix_source_list":)" +
           sources + extra + "}";
  }
};

// The range [start, end) in samples, as the keys of an ExportBody.
inline std::string samplesRange(std::int64_t start, std::int64_t end) {
  return R"(,"start_time":{"location":")" + std::to_string(start) +
         R"(","time_type":"TLType_Samples"},"end_time":{"location":")" + std::to_string(end) +
         R"(","time_type":"TLType_Samples"})";
}

class StandInTest : public ::testing::Test {
 protected:
  // `clock`: the stand-in's clock (the steady clock without one).
  void start(HostProfile profile, bool withSession = true, platform::Sleeper* clock = nullptr) {
    StandInOptions options;
    options.profile = std::move(profile);
    options.clock = clock;
    if (withSession) options.sessionFolder = folder.path() / "Demo";
    options.templatesRoot = folder.path() / "Session Templates";
    standIn = std::make_unique<ProToolsStandIn>(std::move(options));
  }

  WireClient connect(Header header) {
    WireClient client(standIn->address(), header);
    client.registerConnection();
    return client;
  }

  TemporaryFolder folder;
  std::unique_ptr<ProToolsStandIn> standIn;
};

}  // namespace standin::testing
