// TrackNameDedupe: makes track names unique before they are given to the workstation.
//
// The helper uses it when an import or organize names its tracks (against the names already in use)
// and again when the workstation refuses a rename, to pick the next free name; the panel uses it to
// number the track names it proposes for dropped files and to name the stereo pairs it detects.
//
// Names are compared ignoring letter case: by their lower-cased form (full, locale-independent case
// mapping) under canonical equivalence. The names produced keep the letter case of the name they come
// from. A name that clashes gets a counter: a bracketed one ("Vox (3)") after a name that already ends
// in a counter or in a number character, otherwise a bare one after a space ("Kick 1").
//
// Pure functions without state, safe from any thread. Ill-formed UTF-8 is kept byte for byte in the
// names produced and read as U+FFFD where a name is compared or its characters are classified.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace orvin2 {

class TrackNameDedupe final {
 public:
  TrackNameDedupe() = delete;

  // A name cut into its base and its trailing bracketed counter.
  struct Split {
    std::string base;
    std::optional<std::int64_t> number;

    friend bool operator==(const Split&, const Split&) = default;
  };

  // The endless sequence of names to try in place of a name, in order. Each next() produces the next
  // one; it never runs out. A plain value: copies continue independently.
  class Candidates {
   public:
    explicit Candidates(std::string_view name);
    std::string next();

   private:
    std::string prefix_;
    std::string suffix_;
    std::uint64_t number_ = 0;
  };

  // A set of names held by their lower-cased form, for testing whether a name is free.
  class HeldNames {
   public:
    HeldNames() = default;
    // Holds the names `names`.
    explicit HeldNames(const std::vector<std::string>& names);

    void insert(std::string_view name);
    // Whether a name equal to `name`, ignoring letter case, is held.
    bool contains(std::string_view name) const;
    bool empty() const { return keys_.empty(); }
    std::size_t size() const { return keys_.size(); }

    // The form in which names are held and compared: lower-cased, then canonically composed.
    static std::string key(std::string_view name);

   private:
    friend class TrackNameDedupe;
    std::unordered_set<std::string> keys_;
  };

  // Separates a trailing counter written exactly as " (N)" from `name`: N of one to four ASCII digits
  // without a leading zero, at least 2, after a non-empty base. The base is the text before " (",
  // kept exactly (trailing spaces included). Any other name is its own base, with no number:
  // "Vox (1)", "Vox (02)", "Vox (12345)" and " (3)" have no counter.
  static Split split(std::string_view name);

  // The names to try in place of `name`, from the first rule that applies:
  //   1. `name` has a counter N: the base followed by " (N+1)", " (N+2)", ...;
  //   2. `name` ends in a number character (anything Unicode counts as numeric, "²" included):
  //      `name` followed by " (2)", " (3)", ...;
  //   3. otherwise `name` followed by " 1", " 2", ....
  static Candidates candidates(std::string_view name) { return Candidates(name); }

  // The first candidate after `name` that is not held. `name` itself is never the answer, even when
  // it is free.
  static std::string next(std::string_view name, const HeldNames& held);

  // A unique name for every entry of `names`, in the same order, none clashing with another or with a
  // name of `taken`. First pass, in order: an entry keeps its own name when that is not held and it
  // either ends in a number character or occurs only once in `names`; a kept name is held at once.
  // Second pass, in order: every other entry gets next(entry, held), which is then held. So "Kick",
  // "Kick" gives "Kick 1", "Kick 2", and "Tom 1", "tom 1" gives "Tom 1", "tom 1 (2)".
  static std::vector<std::string> names(const std::vector<std::string>& names, const std::vector<std::string>& taken);

  // Whether the last user-perceived character of `name` is a number character; false when empty.
  static bool endsInNumber(std::string_view name);
};

}  // namespace orvin2
