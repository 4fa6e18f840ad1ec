#include "Orvin2PanelUI/Navigation/AppState.h"

#include <array>
#include <string>
#include <utility>

#include "Platform/Coding/Encoder.h"

namespace orvin2 {
namespace {

constexpr std::array<std::pair<AppState, std::string_view>, 5> kAppStateKeys{{
    {AppState::dashboard, "dashboard"},
    {AppState::organize, "organize"},
    {AppState::exportScreen, "export"},
    {AppState::import, "import"},
    {AppState::processing, "processing"},
}};

}  // namespace

std::string_view codingKey(AppState state) {
  for (const auto& [value, key] : kAppStateKeys) {
    if (value == state) return key;
  }
  return {};
}

}  // namespace orvin2

orvin2::AppState platform::Coding<orvin2::AppState>::decode(const platform::Decoder& decoder) {
  using orvin2::kAppStateKeys;
  const auto [name, payload] = decoder.oneKeyEnumeration(
      {kAppStateKeys[0].second, kAppStateKeys[1].second, kAppStateKeys[2].second, kAppStateKeys[3].second,
       kAppStateKeys[4].second});
  payload.container();
  for (const auto& [value, key] : kAppStateKeys) {
    if (key == name) return value;
  }
  throw decoder.typeMismatch("AppState");  // unreachable: the name is one of the keys above
}

platform::Value platform::Coding<orvin2::AppState>::encode(orvin2::AppState state) {
  return platform::KeyedEncoder().encode(std::string(orvin2::codingKey(state)), platform::KeyedEncoder().value()).value();
}
