/*
 * Turns a custom notification into a web page and judges what comes back from it. html() yields
 * the document, rendering Markdown through cmark-gfm; pageScript() yields the script that posts
 * the page's height and clicks; readPageMessage() checks such messages; decideNavigation() says
 * whether a load may go on inside the view. Apart from the one-time registration of the Markdown
 * extensions, no state is kept between calls.
 */
#include "Orvin2PanelUI/Screens/Notifications/NotificationPage.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <memory>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include "Platform/Coding/JsonCoding.h"
#include "Platform/Coding/Value.h"

namespace orvin2::NotificationPage {

namespace {

// Goes into Markdown pages only; a page in HTML format brings its own styles. The system colours
// Canvas and CanvasText follow the light or dark colour scheme.
constexpr std::string_view kStyleSheet =
    ":root { color-scheme: light dark; }\n"
    "html, body { margin: 0; background: Canvas; color: CanvasText; }\n"
    "body { font: -apple-system-body; font-size: 13px; line-height: 1.5; padding: 20px 22px 22px; }\n"
    "h1 { font-size: 20px; font-weight: 600; margin: 0 0 8px; }\n"
    "h2 { font-size: 15px; font-weight: 600; margin: 18px 0 6px; }\n"
    "h3 { font-size: 13px; font-weight: 600; margin: 14px 0 4px; }\n"
    "p, ul, ol { margin: 0 0 10px; }\n"
    "ul, ol { padding-left: 20px; }\n"
    "li { margin: 2px 0; }\n"
    "a { color: #FF5F2E; text-decoration: none; }\n"
    "a:hover { text-decoration: underline; }\n"
    "img { max-width: 100%; border-radius: 8px; }\n"
    "code { font: 12px ui-monospace, monospace; }\n"
    "hr { border: 0; border-top: 1px solid color-mix(in srgb, CanvasText 15%, transparent); margin: 16px 0; }\n";

constexpr const char* kExtensions[] = {"table", "strikethrough", "tasklist"};

// cmark finds an extension by name only after registration. The static local runs it once, even
// when two threads render for the first time together.
void registerExtensions() {
  static const bool registered = [] {
    cmark_gfm_core_extensions_ensure_registered();
    return true;
  }();
  (void)registered;
}

struct ParserFree {
  void operator()(cmark_parser* parser) const { cmark_parser_free(parser); }
};
struct NodeFree {
  void operator()(cmark_node* node) const { cmark_node_free(node); }
};

// The script's text around its one switch; "__CLICKABLE__" becomes true or false.
constexpr std::string_view kPageScript = R"js((function () {
  function post(message) {
    try { window.webkit.messageHandlers.orvinNotification.postMessage(message); } catch (error) {}
  }
  function margin(style, name) {
    var value = parseFloat(style[name]);
    return isFinite(value) ? value : 0;
  }
  function measure() {
    var body = document.body;
    if (!body) return;
    var style = window.getComputedStyle(body);
    var height = body.getBoundingClientRect().height + margin(style, "marginTop") + margin(style, "marginBottom");
    post({ kind: "height", value: Math.ceil(height) });
  }
  measure();
  window.addEventListener("load", measure);
  if (window.ResizeObserver && document.body) new ResizeObserver(measure).observe(document.body);
  if (__CLICKABLE__) {
    document.documentElement.style.cursor = "pointer";
    document.addEventListener("click", function (event) {
      var target = event.target;
      if (target && target.closest && target.closest("a[href]")) return;
      post({ kind: "click" });
    });
  }
})();
)js";

// The scheme of `url`, lower-cased; empty when it has none.
std::string schemeOf(std::string_view url) {
  const std::size_t colon = url.find(':');
  // Turning down a leading colon also keeps `scheme` non-empty for front() below.
  if (colon == std::string_view::npos || colon == 0) return {};
  const std::string_view scheme = url.substr(0, colon);
  const auto schemeCharacter = [](char c) {
    // The cast matters because the character functions are undefined for negative char values,
    // which non-ASCII bytes can be.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
  };
  // A colon alone does not make a scheme: "/a:b" gives none because it starts with a slash, while
  // "example.com:80" gives "example.com", since dots are allowed.
  if (std::isalpha(static_cast<unsigned char>(scheme.front())) == 0 ||
      !std::all_of(scheme.begin(), scheme.end(), schemeCharacter)) {
    return {};
  }
  std::string lowered(scheme);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return lowered;
}

}  // namespace

// Returns a fragment without html or body tags. Smart punctuation turns straight quotes into curly
// ones and "--" into an en dash.
std::string renderMarkdown(std::string_view markdown) {
  registerExtensions();
  // Without CMARK_OPT_UNSAFE raw HTML and dangerous link schemes are left out of the output.
  const int options = CMARK_OPT_SMART;
  // Must outlive the rendering below, which reads the extension list the parser owns.
  const std::unique_ptr<cmark_parser, ParserFree> parser(cmark_parser_new(options));
  for (const char* name : kExtensions) {
    if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name)) {
      cmark_parser_attach_syntax_extension(parser.get(), extension);
    }
  }
  cmark_parser_feed(parser.get(), markdown.data(), markdown.size());
  const std::unique_ptr<cmark_node, NodeFree> document(cmark_parser_finish(parser.get()));
  char* rendered = cmark_render_html(document.get(), options, cmark_parser_get_syntax_extensions(parser.get()));
  std::string fragment(rendered == nullptr ? "" : rendered);
  // The parser was made with cmark's default allocator, so the rendered buffer goes back to that
  // one, after the text has been copied.
  cmark_get_default_mem_allocator()->free(rendered);
  return fragment;
}

std::string html(const InAppNotification::Custom& custom) {
  // HTML sources pass through unchanged, without the wrapper or the style sheet.
  if (custom.format == InAppNotification::CustomFormat::html) return custom.source;
  std::string page = "<!doctype html>\n<html><head><meta charset=\"utf-8\"><style>";
  page += kStyleSheet;
  page += "</style></head>\n<body>";
  page += renderMarkdown(custom.source);
  page += "</body></html>";
  return page;
}

std::string pageScript(bool clickable) {
  std::string script(kPageScript);
  constexpr std::string_view placeholder = "__CLICKABLE__";
  // Replaces the first match, so the script must hold the placeholder exactly once. Were it gone,
  // find() would give npos and replace() would throw std::out_of_range.
  script.replace(script.find(placeholder), placeholder.size(), clickable ? "true" : "false");
  return script;
}

// Accepts {"kind":"click"} and {"kind":"height","value":412}; broken JSON, another kind or a field
// of the wrong type gives none instead of throwing.
std::optional<PageMessage> readPageMessage(std::string_view json) {
  platform::Value body;
  try {
    body = platform::JsonCoding::read(json);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  const platform::Dictionary* fields = body.dictionaryIf();
  if (fields == nullptr) return std::nullopt;
  const platform::Value* kind = fields->find("kind");
  const std::string* kindText = kind != nullptr ? kind->stringIf() : nullptr;
  if (kindText == nullptr) return std::nullopt;
  if (*kindText == "click") return PageMessage{PageMessage::Kind::click, 0};
  if (*kindText != "height") return std::nullopt;
  const platform::Value* value = fields->find("value");
  const std::optional<double> height = value != nullptr ? value->asDouble() : std::nullopt;
  // An empty page can measure 0; such a height is dropped, so a caller receives only finite,
  // positive ones.
  if (!height || !std::isfinite(*height) || *height <= 0) return std::nullopt;
  return PageMessage{PageMessage::Kind::height, *height};
}

// A clicked https link gives allow false and handOut true, while a script's own redirect to the
// same address gives false for both. Nothing is opened here; the caller acts on the answer.
NavigationDecision decideNavigation(std::string_view url, bool linkActivated, bool ownLoad) {
  if (url.empty()) return {.allow = true};
  const std::string scheme = schemeOf(url);
  if (scheme == "about") return {.allow = true};
  // A data address passes only as the view's own load; a link or script in the page cannot move to
  // one.
  if (ownLoad && scheme == "data") return {.allow = true};
  return {.allow = false, .handOut = linkActivated};
}

// Finite values are raised to the minimum but have no upper limit. NaN and the infinities are
// caught first and become 1.0; std::max would turn NaN into the minimum and let positive infinity
// through.
double pageZoom(double zoom) { return std::isfinite(zoom) ? std::max(kMinimumPageZoom, zoom) : 1.0; }

}  // namespace orvin2::NotificationPage
