// RouteCatalogueState: the rules of the settings' route catalogue without its threads: where the
// routes come from (the attached template, the open session, nothing), which route read may still
// publish, what a finished reading means, and the cached destination list of the import category
// table.
//
// The settings' route catalogue (SessionRouteCatalogue) owns one and runs the reads it asks for;
// tests drive it directly. Each read it asks for carries a ticket: a later refresh or a suspension
// makes every earlier ticket stale, and a stale reading publishes nothing.
//
// Not thread-safe: main thread only, like the catalogue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2Shared/Models/Import/ImportCategoryDefault.h"
#include "Orvin2Shared/Models/Routes/RouteDiscoveryReading.h"
#include "Orvin2Shared/Models/Routes/RouteOutput.h"

namespace orvin2 {

class RouteCatalogueState {
 public:
  struct State {
    enum class Kind {
      // Read from the open session; `count` routes.
      live,
      // The attached template's routes; `count` of them.
      usingTemplate,
      // Nothing read yet.
      idle,
      // A read of the open session runs.
      reading,
      // No session is open in Pro Tools.
      noSession,
      // The open session reported no routes.
      sessionWithoutRoutes,
      // The helper could not be asked or did not answer: nothing is known about the session.
      unreadable,
    };
    Kind kind = Kind::idle;
    std::size_t count = 0;
    friend bool operator==(const State&, const State&) = default;
  };

  // What the caller must do after a refresh.
  struct ReadTicket {
    std::uint64_t generation = 0;
  };

  explicit RouteCatalogueState(std::optional<std::string> initialSessionPath = std::nullopt)
      : sessionPath_(std::move(initialSessionPath)) {}

  const std::vector<RouteOutput>& routes() const { return routes_; }
  const State& state() const { return state_; }
  bool isSuspended() const { return suspended_; }

  // Re-establishes routes and state. Ignored while suspended. Template routes win; without them
  // and without a session, noSession; otherwise the state becomes reading and the returned ticket
  // asks for a read of the open session (earlier tickets go stale). The routes shown stay until a
  // read publishes.
  std::optional<ReadTicket> refresh(const std::vector<RouteOutput>& templateRoutes, bool sessionOpen);
  // Publishes a finished read: false (nothing changes) for a stale ticket. A reading that names
  // missing parts and holds no route is unreadable, not a session without routes.
  bool finishRead(ReadTicket ticket, const RouteDiscoveryReading<std::vector<RouteOutput>>& reading);

  // Suspension during a template read: the read in flight goes stale and refreshes are ignored.
  // Resuming does not refresh by itself.
  void suspend();
  void resume() { suspended_ = false; }

  // Whether the open session's path differs from the one last noted (the first is given at
  // construction, so the initial value never counts as a change).
  bool noteSessionPath(const std::optional<std::string>& path);

  // The import category table's destinations (ImportDefaults::routingDestinationOptions over the
  // current routes), rebuilt only when a live route name, a category route or a template route
  // name changed.
  const std::vector<RouteOutput>& destinationOptions(const std::vector<ImportCategoryDefault>& categories,
                                                     const std::vector<RouteOutput>& templateRoutes);

 private:
  struct OptionKey {
    std::vector<std::string> live;
    std::vector<std::string> custom;
    std::vector<std::string> templateNames;
    friend bool operator==(const OptionKey&, const OptionKey&) = default;
  };

  std::vector<RouteOutput> routes_;
  State state_;
  bool suspended_ = false;
  std::uint64_t generation_ = 0;
  std::optional<std::string> sessionPath_;
  std::vector<RouteOutput> cachedOptions_;
  std::optional<OptionKey> cachedKey_;
};

// The one-line caption under a settings category table that says where its destinations come
// from, with the name of its symbol; both empty for idle.
struct RouteSourceCaptionText {
  std::string text;
  std::string symbol;
  friend bool operator==(const RouteSourceCaptionText&, const RouteSourceCaptionText&) = default;
};

inline constexpr std::string_view kRoutesUnreadableCaption =
    "Couldn’t read the session’s routes: the Orvin 2 helper did not answer.";

// `presetRouteCount`: how many routes the categories themselves name; `templateRouteCount`: how many
// routes the attached template has.
RouteSourceCaptionText routeSourceCaption(const RouteCatalogueState::State& state, std::size_t presetRouteCount,
                                          std::size_t templateRouteCount);

}  // namespace orvin2
