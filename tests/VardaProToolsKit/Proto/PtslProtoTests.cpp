// The generated messages must keep the published field numbers, or a real workstation would read
// our requests as garbage: check them through the descriptors and through the bytes on the wire.
#include <gtest/gtest.h>

#include <string>

#include "VardaProToolsKit/Proto/ptsl.grpc.pb.h"
#include "VardaProToolsKit/Proto/ptsl.pb.h"

namespace {

TEST(PtslProtoTests, FieldNumbersAreThePublishedOnes) {
  // The descriptors belong to the generated code and live as long as the program, so plain
  // pointers are enough.
  struct Row {
    const google::protobuf::Descriptor* message;
    const char* field;
    int number;
  };
  // The two headers number their version fields differently: version is 3 in the request header
  // but 5 in the response header, where status and progress take 3 and 4.
  const Row rows[] = {
      {ptsl::Request::descriptor(), "header", 1},
      {ptsl::Request::descriptor(), "request_body_json", 2},
      {ptsl::RequestHeader::descriptor(), "task_id", 1},
      {ptsl::RequestHeader::descriptor(), "command", 2},
      {ptsl::RequestHeader::descriptor(), "version", 3},
      {ptsl::RequestHeader::descriptor(), "session_id", 4},
      {ptsl::RequestHeader::descriptor(), "version_minor", 5},
      {ptsl::RequestHeader::descriptor(), "version_revision", 6},
      {ptsl::RequestHeader::descriptor(), "versioned_request_header_json", 7},
      {ptsl::Response::descriptor(), "header", 1},
      {ptsl::Response::descriptor(), "response_body_json", 2},
      {ptsl::Response::descriptor(), "response_error_json", 3},
      {ptsl::ResponseHeader::descriptor(), "task_id", 1},
      {ptsl::ResponseHeader::descriptor(), "command", 2},
      {ptsl::ResponseHeader::descriptor(), "status", 3},
      {ptsl::ResponseHeader::descriptor(), "progress", 4},
      {ptsl::ResponseHeader::descriptor(), "version", 5},
      {ptsl::ResponseHeader::descriptor(), "version_minor", 6},
      {ptsl::ResponseHeader::descriptor(), "version_revision", 7},
      {ptsl::ResponseHeader::descriptor(), "versioned_response_header_json", 8},
  };
  for (const auto& row : rows) {
    const auto* field = row.message->FindFieldByName(row.field);
    // Fatal on purpose: the next line dereferences the field, and a renamed field should fail with
    // its name instead of crashing.
    ASSERT_NE(field, nullptr) << row.message->name() << "." << row.field;
    EXPECT_EQ(field->number(), row.number) << row.message->name() << "." << row.field;
  }
  // The service is looked up through the file that defines Request, so both have to stay in the
  // same proto file.
  const auto* service = ptsl::Request::descriptor()->file()->FindServiceByName("PTSL");
  EXPECT_EQ(service->full_name(), "ptsl.PTSL");
  // One method answers with a single response, the other with a stream; swapping them would change
  // the generated client calls.
  EXPECT_FALSE(service->FindMethodByName("SendGrpcRequest")->server_streaming());
  EXPECT_TRUE(service->FindMethodByName("SendGrpcStreamingRequest")->server_streaming());
}

TEST(PtslProtoTests, PrefixedNamesShareTheirNumbers) {
  // Prefixed and plain names are two constants for one number. The literals 157 and 7 also catch a
  // renumbering that moves both names together.
  EXPECT_EQ(ptsl::CId_Import, ptsl::Import);
  EXPECT_EQ(ptsl::CId_DeleteTracks, 157);
  EXPECT_EQ(ptsl::TStatus_WaitingForUserInput, ptsl::WaitingForUserInput);
  EXPECT_EQ(ptsl::FailedWithBadErrorResponse, 7);
}

TEST(PtslProtoTests, RequestBytesCarryTheHeaderUnderFieldOne) {
  ptsl::Request request;
  // CreateNewTracks is 72, or 0x48. Being below 128 it fits in one varint byte, and the unset
  // header fields are not written, so the header is two bytes long.
  request.mutable_header()->set_command(ptsl::CreateNewTracks);
  request.set_request_body_json("{}");
  // Eight bytes are expected: two for the header's tag and length, two for its content, two for
  // the body's tag and length, and the two braces.
  const std::string bytes = request.SerializeAsString();
  // header: tag (1 << 3 | 2), length 2, command tag (2 << 3 | 0), 72; then body: tag (2 << 3 | 2).
  EXPECT_EQ(bytes, std::string("\x0a\x02\x10\x48\x12\x02{}", 8));
}

}  // namespace
