#include "Orvin2PanelUI/Screens/Notifications/NotificationPage.h"

#include <cstdlib>
#include <memory>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

namespace orvin2::NotificationPage {

namespace {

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

}  // namespace

std::string renderMarkdown(std::string_view markdown) {
  registerExtensions();
  // Without CMARK_OPT_UNSAFE raw HTML and dangerous link schemes are left out of the output.
  const int options = CMARK_OPT_SMART;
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
  cmark_get_default_mem_allocator()->free(rendered);
  return fragment;
}

std::string html(const InAppNotification::Custom& custom) {
  if (custom.format == InAppNotification::CustomFormat::html) return custom.source;
  std::string page = "<!doctype html>\n<html><head><meta charset=\"utf-8\"><style>";
  page += kStyleSheet;
  page += "</style></head>\n<body>";
  page += renderMarkdown(custom.source);
  page += "</body></html>";
  return page;
}

}  // namespace orvin2::NotificationPage
