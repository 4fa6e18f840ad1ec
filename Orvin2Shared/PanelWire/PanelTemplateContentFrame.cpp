/*
 * Moves a template's content between the reader's model and its keyed wire form. Sending runs
 * from() and then encode(); receiving runs decode() and then toTemplateContent(). Folders and
 * tracks are handed one by one to their own frames, while the routes are copied as they stand and
 * rely on RouteOutput's own coding. A new field has to be added to all four functions, or it is
 * lost on the way without an error.
 */
#include "Orvin2Shared/PanelWire/PanelTemplateContentFrame.h"

#include <filesystem>

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

PanelTemplateContentFrame PanelTemplateContentFrame::from(const ProToolsTemplateContent& content) {
  PanelTemplateContentFrame frame;
  // The path text is taken out of the file URL here, because toTemplateContent() builds a
  // std::filesystem::path from it again.
  frame.sourcePath = content.sourcePath.path().string();
  frame.sessionPath = content.sessionPath.path().string();
  frame.folders.reserve(content.folders.size());
  for (const auto& folder : content.folders) frame.folders.push_back(PanelTemplateFolderFrame::from(folder));
  frame.tracks.reserve(content.tracks.size());
  for (const auto& track : content.tracks) frame.tracks.push_back(PanelTemplateTrackFrame::from(track));
  frame.routes = content.routes;
  return frame;
}

ProToolsTemplateContent PanelTemplateContentFrame::toTemplateContent() const {
  // The values are matched by position, so this order has to follow ProToolsTemplateContent's
  // members; the two empty braces hold the places of folders and tracks, which are filled below.
  ProToolsTemplateContent content{platform::FileUrl(std::filesystem::path(sourcePath)),
                                  platform::FileUrl(std::filesystem::path(sessionPath)),
                                  {},
                                  {},
                                  routes};
  content.folders.reserve(folders.size());
  for (const auto& folder : folders) content.folders.push_back(folder.toFolder());
  content.tracks.reserve(tracks.size());
  for (const auto& track : tracks) content.tracks.push_back(track.toTemplateTrack());
  return content;
}

PanelTemplateContentFrame PanelTemplateContentFrame::decode(const platform::Decoder& decoder) {
  decoder.container();
  PanelTemplateContentFrame frame;
  frame.sourcePath = decoder.decode("sourcePath", std::string{});
  frame.sessionPath = decoder.decode("sessionPath", std::string{});
  frame.folders = decoder.decode("folders", std::vector<PanelTemplateFolderFrame>{});
  frame.tracks = decoder.decode("tracks", std::vector<PanelTemplateTrackFrame>{});
  frame.routes = decoder.decode("routes", std::vector<RouteOutput>{});
  return frame;
}

platform::Value PanelTemplateContentFrame::encode() const {
  return platform::KeyedEncoder()
      .encode("sourcePath", sourcePath)
      .encode("sessionPath", sessionPath)
      .encode("folders", folders)
      .encode("tracks", tracks)
      .encode("routes", routes)
      .value();
}

}  // namespace orvin2
