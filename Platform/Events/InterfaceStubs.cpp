// Placeholders so the interface builds and links while the implementations are written.
#include <stdexcept>

#include "Platform/Events/EndpointInputPoster.h"
#include "Platform/Events/InputEventCoding.h"
#include "Platform/Events/KeyLayout.h"
#include "Platform/Events/MouseEvent.h"
#include "Platform/Events/RecordingInputPoster.h"

namespace platform {
namespace {
// [[noreturn]] promises the compiler that control does not come back, so callers with a return
// type need no return statement. The exception reaches whoever made the call, even from post.
[[noreturn]] void notYet() { throw std::logic_error("not built yet"); }
}  // namespace

// MouseEvent.cpp defines this function and the next one too, so a program can link only one of the
// two files. The same goes for the RecordingInputPoster and KeyLayout members below and their own
// files.
std::string_view rawValue(MouseEventKind) { notYet(); }
std::optional<MouseEventKind> mouseEventKindFromRawValue(std::string_view) { notYet(); }

// The constructors here do complete, so objects can be created and passed around.
RecordingInputPoster::RecordingInputPoster(const Clock& clock) : clock_(clock) {}
bool RecordingInputPoster::post(const KeyEvent&) { notYet(); }
bool RecordingInputPoster::post(const MouseEvent&) { notYet(); }
void RecordingInputPoster::setDelivered(bool) { notYet(); }
std::vector<RecordingInputPoster::Record> RecordingInputPoster::records() const { notYet(); }
void RecordingInputPoster::clear() { notYet(); }

nlohmann::json InputEventCoding::encode(const KeyEvent&, const std::optional<std::string>&) { notYet(); }
nlohmann::json InputEventCoding::encode(const MouseEvent&, const std::optional<std::string>&) { notYet(); }
std::optional<InputRequest> InputEventCoding::decode(const nlohmann::json&) { notYet(); }

EndpointInputPoster::EndpointInputPoster(Workspace workspace, std::shared_ptr<ax::EndpointClient> client)
    : workspace_(std::move(workspace)), client_(std::move(client)) {}
bool EndpointInputPoster::post(const KeyEvent&) { notYet(); }
bool EndpointInputPoster::post(const MouseEvent&) { notYet(); }

KeyLayout::KeyLayout() = default;
// Leaves buildMap out, because it throws here and would make construction fail. table() then
// returns the given table while characterMap() stays empty.
KeyLayout::KeyLayout(Table table) : table_(std::move(table)) {}
const KeyLayout& KeyLayout::usAnsi() { notYet(); }
KeyLayout KeyLayout::withDeadKey(KeyCode, bool) const { notYet(); }
std::u16string KeyLayout::translate(KeyCode, bool) const { notYet(); }
std::optional<KeyLayout::Keystroke> KeyLayout::keyFor(char16_t) const { notYet(); }
std::optional<KeyLayout::Keystroke> KeyLayout::keyFor(std::u16string_view) const { notYet(); }
void KeyLayout::buildMap() { notYet(); }

}  // namespace platform
