// BodyMessage: what every PTSL request body is, and how one becomes the text of a request.
//
// A body is a plain value that writes itself as one JSON object through `encode()`, with exactly
// the keys PTSL expects, spelled as PTSL spells them, in the body's own key order. Optional fields
// are left out when absent (never written as null); a host version a body carries to choose its
// field set and token spellings is never written.
//
// encodeBody turns an optional body into the request's body text: the empty text for no body (a
// command without parameters sends nothing, not "{}"), otherwise compact JSON with every "/"
// written as "\/". A fresh writer serves each call; a body that cannot be written (a non-finite
// number, invalid UTF-8) fails with the writer's EncodingError before anything is sent.
//
// Stateless; call from any thread.
#pragma once

#include <concepts>
#include <optional>
#include <string>

#include "Platform/Coding/JsonCoding.h"
#include "Platform/Coding/Value.h"

namespace varda::protools {

template <class Body>
concept BodyMessage = requires(const Body& body) {
  { body.encode() } -> std::same_as<platform::Value>;
};

// The body text of one request.
template <BodyMessage Body>
std::string encodeBody(const std::optional<Body>& body) {
  if (!body) return {};
  return platform::JsonCoding::write(body->encode(), platform::JsonWriteOptions{.escapeSlashes = true});
}

template <BodyMessage Body>
std::string encodeBody(const Body& body) {
  return encodeBody(std::optional<Body>(body));
}

// The body of commands without parameters. Written on its own it is {}; the client never sends it
// (those commands pass no body at all).
struct Empty {
  platform::Value encode() const { return platform::Value(platform::Dictionary{}); }
};

}  // namespace varda::protools
