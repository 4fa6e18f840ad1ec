// Defaults: small typed settings kept per domain ("user defaults").
//
// A domain is either the process's standard domain, named by the composition root (usually after
// the executable), or a suite shared by several programs ("group.com.example.product"). All
// "Orvin2.settings.*" keys live in the product suite. A Defaults object reads and writes one
// domain; every Defaults object of the process that names the same document shares one in-memory
// copy of it, so each sees the others' writes at once and all their observers hear of them.
//
// Storage: one JSON document per domain, <configuration folder>/<domain>.json (the folder is
// $XDG_CONFIG_HOME, see Paths), mode 0600. The whole document is read at first use and kept in
// memory; every set/remove rewrites it at once, atomically: a new file is written beside it,
// flushed to disk and renamed over the old one, so a reader (or a process killed mid-write) only
// ever finds the complete old or the complete new document. Changes made by another process are
// picked up by reload(); concurrent writers in different processes each replace the whole
// document, and the last one wins.
//
// The document format (version 1):
//
//   {"version": 1, "values": {"<key>": <node>, ...}}
//
// where every value is written as a typed node, an object with exactly one member whose name is
// the value's type:
//
//   {"bool": true}        {"integer": -12}       {"unsigned": 18446744073709551615}
//   {"real": 2.5}         {"string": "text"}     {"data": "<standard Base64 with padding>"}
//   {"date": 7.5e8}       {"null": null}         {"array": [<node>, ...]}
//   {"dictionary": {"<key>": <node>, ...}}
//
// "unsigned" holds only integers above INT64_MAX (see Value). Reals and dates that are not finite
// are written as the strings "nan", "inf" and "-inf". Dates are seconds since the reference date
// (see Date). Keys are kept in their order. The member names of "values" and of a dictionary node
// are the user's own keys and a type tag is only looked for where a node is expected, so a user
// dictionary {"string": "x"} is written {"dictionary": {"string": {"string": "x"}}} and can never
// be taken for a string. A document that is not a regular file, is larger than
// kMaxDocumentSize, is not valid JSON, has another version or other top-level members, holds any
// malformed node, nests deeper than kMaxNesting or holds more than kMaxValues values reads as an
// empty domain. When it is a regular file it is first renamed to "<domain>.json.unreadable" (or
// "-2", "-3", ... when that name is taken: KeptAside), and the fact logged and reported
// (KeptAside::report), so the next write, which starts a fresh document, never overwrites what the
// user might still recover, and the user can be told.
//
// Typed getters convert between kinds, so that a setting stored as a number reads as text and
// one typed in as text reads as a number:
//
//   stored      | boolValue           | integer               | doubleValue | string
//   ------------+---------------------+-----------------------+-------------+---------------------
//   bool        | itself              | 0 or 1                | 0 or 1      | "0" or "1"
//   integer     | non-zero            | itself (*)            | nearest     | decimal text
//   real        | non-zero            | truncated toward 0 (*)| itself      | shortest exact text
//   string      | "true"/"yes" (any   | a numeric string's    | a numeric   | itself
//               | case) true, a       | value, truncated (*); | string's    |
//               | numeric string      | other text 0          | value, else |
//               | non-zero, else false|                       | 0           |
//   other/absent| false               | 0                     | 0           | nullopt
//
// (*) clamped to the int64 range. A NaN counts as 0 throughout. A numeric string is a decimal
// integer or real ("12", "-3.5", "1e3", "+7"), with ASCII spaces around it allowed and nothing
// else. data, date, array and dictionary return only a value of exactly their kind.
//
// Thread safety: every member may be called from any thread at any time. Reads never wait for a
// file write. Writes to one domain never overlap; changes made while a write runs are written
// together by the next one, so concurrent writers share the disk flushes. Observers are called on
// the writing thread, after the write and with no lock held, so they may read and write defaults
// themselves.
#pragma once

#include "Platform/Coding/Value.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class DefaultsStore;
struct DefaultsObserver;

class Defaults {
 public:
  // Largest document read or written, in bytes; a larger file reads as an empty domain.
  static constexpr std::size_t kMaxDocumentSize = std::size_t{16} << 20;
  // Longest domain name, in bytes (the name and the temporary file's name must both fit).
  static constexpr std::size_t kMaxDomainLength = 200;
  // Deepest nesting of arrays and dictionaries within one value.
  static constexpr std::size_t kMaxNesting = 100;
  // Most values one domain holds, counting each key's value and every element and entry nested in
  // it. Bounds the work of reading a document (dictionaries look keys up one by one).
  static constexpr std::size_t kMaxValues = 10000;

  // Called with the key that changed.
  using Observer = std::function<void(const std::string& key)>;

  // Keeps an observer registered; destroying it (or calling cancel) unregisters it. When cancel
  // returns, the observer is not running on any other thread and will not be called again; it may
  // be called from inside the observer itself. Do not cancel while holding a lock the observer
  // takes.
  class [[nodiscard]] Observation {
   public:
    Observation() = default;
    Observation(Observation&& other) noexcept = default;
    Observation& operator=(Observation&& other) noexcept;
    ~Observation();

    void cancel();

   private:
    friend class Defaults;
    Observation(std::shared_ptr<DefaultsStore> store, std::shared_ptr<DefaultsObserver> observer);

    std::shared_ptr<DefaultsStore> store_;
    std::shared_ptr<DefaultsObserver> observer_;
  };

  // The domain `domain` in Paths::configuration(), read when the environment names it (at
  // construction). Throws DefaultsError(invalidDomain) for a name that is not a plain file name
  // of at most kMaxDomainLength bytes, and PathError when there is no configuration folder.
  explicit Defaults(std::string domain);
  // The domain `domain` with its document in `folder`, which is made (mode 0700) at first write.
  Defaults(std::string domain, const std::filesystem::path& folder);
  // The domain `domain` kept in memory only, for a process that has no configuration folder: it
  // reads as empty at first, keeps every change and is never written to (or read from) a file. It
  // is shared by this object and its copies only, not by other objects naming the same domain; its
  // documentPath() is empty and reload() keeps what it holds. Throws DefaultsError(invalidDomain) as
  // the others do.
  static Defaults inMemory(std::string domain);

  const std::string& domain() const { return domain_; }
  const std::filesystem::path& documentPath() const;

  // The stored value, or nullopt when the key is absent.
  std::optional<Value> object(std::string_view key) const;
  // Converting getters: see the table at the top of this file.
  std::optional<std::string> string(std::string_view key) const;
  bool boolValue(std::string_view key) const;
  std::int64_t integer(std::string_view key) const;
  double doubleValue(std::string_view key) const;
  // Exact-kind getters: nullopt when absent or of another kind.
  std::optional<Data> data(std::string_view key) const;
  std::optional<Date> date(std::string_view key) const;
  std::optional<Array> array(std::string_view key) const;
  std::optional<Dictionary> dictionary(std::string_view key) const;
  // Every key of the domain with its value, in the order the keys were first set.
  Dictionary dictionaryRepresentation() const;

  // Stores `value` under `key` and writes the document before returning; a null value removes the
  // key. Observers are called afterwards, even when the value was already stored. Throws
  // DefaultsError(invalidValue) for a value the document cannot hold and
  // DefaultsError(writeFailed) when the write fails; the domain is unchanged after either.
  void set(std::string_view key, Value value);
  // Removes `key` and writes the document; observers are called only when the key was there.
  // Throws DefaultsError(writeFailed) as set does.
  void remove(std::string_view key);

  // Reads the document again, replacing the in-memory copy for every Defaults object of this
  // domain, and calls observers for each key whose value differs.
  void reload();

  // Registers `observer` for changes of any key of the domain, made through any Defaults object
  // of this process (and by reload).
  Observation observe(Observer observer);

 private:
  Defaults(std::string domain, std::shared_ptr<DefaultsStore> store);

  std::string domain_;
  std::shared_ptr<DefaultsStore> store_;
};

}  // namespace platform
