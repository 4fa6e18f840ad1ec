/*
 * Drives the defaults store against real files in a scratch folder: values go in through one
 * Defaults object and are checked through another, through the raw JSON document or through
 * observers. The fixture points XDG_CONFIG_HOME at a new folder for each test. Objects of one
 * domain share their values while alive, so a test that wants the document read again lets its
 * writers go out of scope first or calls reload. Later tests damage the document, kill a process
 * in the middle of writing or block the write, and check what is left on disk and in memory.
 */
#include "Platform/Defaults/Defaults.h"
#include "Platform/Defaults/DefaultsDocument.h"
#include "Platform/Defaults/DefaultsError.h"
#include "Platform/Defaults/KeptAside.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Logging/LogCapture.h"
#include "tests/Support/ScopedLocale.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The domain most tests use. Its document is this name plus ".json" in the configuration folder.
constexpr const char* kSuite = "group.com.example.product";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, so a missing file and an empty one look the same to the caller.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Overwrites the file in place, past the store, so live Defaults objects don't notice until they
// reload. The parent folder must exist already, because ofstream creates files but no folders.
void writeFile(const fs::path& path, std::string_view contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

// NaN is unequal to itself, so plain equality would fail a row that expects NaN. Zeros of either
// sign count as the same here.
bool sameDouble(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// A scratch configuration folder that XDG_CONFIG_HOME points at for the test's duration.
// Each test uses its own folder, so no two tests share a domain's in-memory store.
class DefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because the setenv below may invalidate the pointer from getenv. An empty
    // optional means the variable was unset, so TearDown removes it again instead of leaving it
    // blank.
    savedConfigHome_ = previous ? std::optional<std::string>(previous) : std::nullopt;
    std::string pattern = (fs::temp_directory_path() / "DefaultsTest.XXXXXX").string();
    // mkdtemp replaces the six X characters inside the buffer, so it needs writable storage, and
    // the pattern holds the real folder name afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // The folder is named here but not created. The first write has to make it, and a test that
    // plants a file there before any write must create it itself.
    config_ = root_ / "config";
    ::setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
  }

  void TearDown() override {
    fs::remove_all(root_);
    if (savedConfigHome_) {
      ::setenv("XDG_CONFIG_HOME", savedConfigHome_->c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
  }

  // Where the store is expected to keep a domain: document("pipe") is pipe.json in the
  // configuration folder.
  fs::path document(const std::string& domain = kSuite) const { return config_ / (domain + ".json"); }

  fs::path root_;
  fs::path config_;

 private:
  std::optional<std::string> savedConfigHome_;
};

// Values at the edges of each kind, used as one set by several tests. NaN is left out, because it
// would make the dictionary unequal to its own copy; the round trip test adds it separately.
Dictionary everyKind() {
  Data bytes;
  // Covers the byte values 0 to 255. The counter is an int because an 8-bit one would wrap from
  // 255 to 0 and the loop would not end.
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<std::uint8_t>(b));
  // The order of entries matters, since the round trip compares the key lists as well. The long
  // string needs its s suffix: without it the text would end at the embedded zero byte.
  return Dictionary{
      {"true", true},
      {"false", false},
      {"zero", 0},
      {"min", std::numeric_limits<std::int64_t>::min()},
      {"max", std::numeric_limits<std::int64_t>::max()},
      {"unsigned", std::numeric_limits<std::uint64_t>::max()},
      {"real", 0.1},
      {"negative zero", -0.0},
      {"tiny", std::numeric_limits<double>::denorm_min()},
      {"infinity", std::numeric_limits<double>::infinity()},
      {"minus infinity", -std::numeric_limits<double>::infinity()},
      {"whole real", 3.0},
      {"string", "Stems \xE2\x80\x94 \"quoted\" back\\slash\n\ttab\r\x01\x1F\x7F\0 \xF0\x9F\x8E\xB5"s},
      {"empty string", ""},
      {"data", bytes},
      {"one byte", Data{0xFF}},
      {"two bytes", Data{0xFF, 0x00}},
      {"empty data", Data{}},
      {"date", Date{712345678.125}},
      {"early date", Date{-1e9}},
      {"array", Array{1, "two", 3.5, Array{}, Array{Date{1}}}},
      // Keys that spell the format's own tags stay user keys at every level.
      {"tag-like dictionary",
       Dictionary{{"string", "not a tag"}, {"integer", Dictionary{{"data", "x"}}}, {"array", Array{}}}},
      {"empty dictionary", Dictionary{}},
      {"nested null", Array{Value(), Dictionary{{"n", Value()}}}},
      {"", "the empty key"},
  };
}

TEST_F(DefaultsTest, EveryKindRoundTripsThroughTheDocument) {
  const Dictionary values = everyKind();
  {
    Defaults writer(kSuite);
    for (const auto& [key, value] : values) writer.set(key, value);
    writer.set("not a number", std::numeric_limits<double>::quiet_NaN());
  }
  // The writer is gone, so this object loads the document afresh.
  Defaults reader(kSuite);
  Dictionary read = reader.dictionaryRepresentation();
  // NaN has to be checked by itself and then taken out, or the comparison with the original values
  // could not succeed.
  ASSERT_TRUE(read.find("not a number"));
  EXPECT_TRUE(std::isnan(read.find("not a number")->real()));
  read.erase("not a number");
  EXPECT_EQ(read, values);
  EXPECT_EQ(read.keys(), values.keys());  // order is kept
  // -0.0 == 0.0 holds, so comparing the numbers would not reveal a lost sign; the sign bit does.
  EXPECT_TRUE(std::signbit(*reader.object("negative zero")->asDouble()));
  // The largest 64-bit unsigned value does not fit a signed integer, so its kind must survive the
  // document as well as its digits.
  EXPECT_EQ(reader.object("unsigned")->kind(), Value::Kind::unsignedInteger);
  // 3.0 must not come back as the integer 3, although both give the string "3".
  EXPECT_EQ(reader.object("whole real")->kind(), Value::Kind::real);
}

TEST_F(DefaultsTest, DocumentWritesTypedNodesAndIsPrivate) {
  Defaults defaults(kSuite);
  defaults.set("count", 5);
  defaults.set("settings", Dictionary{{"string", "x"}});
  defaults.set("blob", Data{'h', 'i'});

  const auto json = nlohmann::json::parse(readFile(document()));
  // Both sides are parsed before comparing, so spacing and member order don't matter. The inner
  // "string" under settings is the user's key, and its value carries a "string" tag of its own.
  // The bytes of "hi" are 16 bits, which take three Base64 digits and one pad: aGk=.
  EXPECT_EQ(json, nlohmann::json::parse(R"({"version": 1, "values": {
      "count": {"integer": 5},
      "settings": {"dictionary": {"string": {"string": "x"}}},
      "blob": {"data": "aGk="}}})"));
  struct stat status {};
  ASSERT_EQ(::stat(document().c_str(), &status), 0);
  // The mask drops the file type bits. What remains must be read and write for the owner and
  // nothing for group or others.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(fs::directory_iterator(config_)->path(), document());  // no temporary file left
}

TEST_F(DefaultsTest, TypedGettersConvertBetweenKinds) {
  constexpr auto kInt64Max = std::numeric_limits<std::int64_t>::max();
  constexpr auto kInt64Min = std::numeric_limits<std::int64_t>::min();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // One stored value with what the four converting getters must return for it.
  struct Case {
    std::optional<Value> stored;  // nullopt: key absent
    bool boolValue;
    std::int64_t integer;
    double doubleValue;
    std::optional<std::string> string;
  };
  // Text counts as a number only if the whole of it is one, apart from spaces around it: " -3.9 "
  // gives -3, cut toward zero, while "12abc" gives 0. Integers out of range stop at the limits, so
  // 1e300 reads as the largest int64. The boolean is separate from the integer: ".5" is true
  // though its integer is 0, and "YES" is true without being a number. The largest uint64 becomes
  // 2^64 as a double, the nearest value a double can hold.
  const Case cases[] = {
      {std::nullopt, false, 0, 0.0, std::nullopt},
      {true, true, 1, 1.0, "1"},
      {false, false, 0, 0.0, "0"},
      {42, true, 42, 42.0, "42"},
      {-7, true, -7, -7.0, "-7"},
      {0, false, 0, 0.0, "0"},
      {std::numeric_limits<std::uint64_t>::max(), true, kInt64Max, 18446744073709551616.0, "18446744073709551615"},
      {2.75, true, 2, 2.75, "2.75"},
      {-2.75, true, -2, -2.75, "-2.75"},
      {3.0, true, 3, 3.0, "3"},
      {0.0, false, 0, 0.0, "0"},
      {1e300, true, kInt64Max, 1e300, "1e+300"},
      {-1e300, true, kInt64Min, -1e300, "-1e+300"},
      {kNaN, false, 0, kNaN, "nan"},
      {"12", true, 12, 12.0, "12"},
      {" -3.9 ", true, -3, -3.9, " -3.9 "},
      {"+7", true, 7, 7.0, "+7"},
      {"1e3", true, 1000, 1000.0, "1e3"},
      {".5", true, 0, 0.5, ".5"},
      {"0", false, 0, 0.0, "0"},
      {"99999999999999999999", true, kInt64Max, 1e20, "99999999999999999999"},
      {"YES", true, 0, 0.0, "YES"},
      {"True", true, 0, 0.0, "True"},
      {"no", false, 0, 0.0, "no"},
      {"12abc", false, 0, 0.0, "12abc"},
      {"+-5", false, 0, 0.0, "+-5"},
      {"nan", false, 0, 0.0, "nan"},
      {"inf", false, 0, 0.0, "inf"},
      {"", false, 0, 0.0, ""},
      {Data{1}, false, 0, 0.0, std::nullopt},
      {Date{5}, false, 0, 0.0, std::nullopt},
      {Array{1}, false, 0, 0.0, std::nullopt},
      {Dictionary{{"a", 1}}, false, 0, 0.0, std::nullopt},
  };
  Defaults defaults(kSuite);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.string.value_or("(container)") : "(absent)");
    if (c.stored) {
      defaults.set("key", *c.stored);
    } else {
      // The rows share one key, so the absent case has to clear it and cannot rely on being the
      // first row.
      defaults.remove("key");
    }
    EXPECT_EQ(defaults.boolValue("key"), c.boolValue);
    EXPECT_EQ(defaults.integer("key"), c.integer);
    EXPECT_PRED2(sameDouble, defaults.doubleValue("key"), c.doubleValue);
    EXPECT_EQ(defaults.string("key"), c.string);
  }
}

// The panel runs under the user's locale (Qt sets it at start); a German one writes 44.1 as "44,1"
// with printf. Settings must be written, read back and converted the same under it.
TEST_F(DefaultsTest, StoredNumbersIgnoreTheProcessLocale) {
  // Changes the locale until the end of the test. A machine without the German locale skips the
  // test, since nothing would be proven there.
  testsupport::ScopedLocale german(testsupport::ScopedLocale::kGerman);
  if (!german.active()) GTEST_SKIP() << german.skipReason();
  char printed[16];
  std::snprintf(printed, sizeof printed, "%.1f", 44.1);
  ASSERT_EQ(std::string(printed), "44,1");  // the locale is really in force

  Dictionary values = everyKind();
  values.set("rate", 44.1);
  values.set("rate text", "44.1");
  {
    Defaults writer(kSuite);
    for (const auto& [key, value] : values) writer.set(key, value);
  }
  // Looks at the raw text, because a writer and a reader that both used the comma would still
  // agree with each other.
  const std::string text = readFile(document());
  EXPECT_NE(text.find("44.1"), std::string::npos);
  EXPECT_EQ(text.find("44,1"), std::string::npos);

  Defaults reader(kSuite);
  EXPECT_EQ(reader.dictionaryRepresentation(), values);
  // Conversions made on request must ignore the locale too, in both directions. A parser that
  // followed it would stop "44.1" at the point and leave ".1" over, and text with a remainder
  // reads as 0.
  EXPECT_EQ(reader.string("rate"), "44.1");
  EXPECT_EQ(reader.doubleValue("rate text"), 44.1);
  EXPECT_EQ(reader.integer("rate text"), 44);
}

TEST_F(DefaultsTest, ExactKindGettersReturnOnlyTheirKind) {
  Defaults defaults(kSuite);
  defaults.set("data", Data{1, 2});
  defaults.set("date", Date{10});
  defaults.set("array", Array{"a"});
  defaults.set("dictionary", Dictionary{{"k", "v"}});
  // Numeric text, to show that these getters don't convert: integer() would give 123 here, but
  // none of the four returns a value.
  defaults.set("text", "123");

  EXPECT_EQ(defaults.data("data"), (Data{1, 2}));
  EXPECT_EQ(defaults.date("date"), Date{10});
  EXPECT_EQ(defaults.array("array"), (Array{"a"}));
  EXPECT_EQ(defaults.dictionary("dictionary"), (Dictionary{{"k", "v"}}));
  // Crosses six keys with four getters, 24 checks. The first four keys answer to the getter of
  // their own kind and no other; "text" and "absent" answer to none.
  for (const char* key : {"data", "date", "array", "dictionary", "text", "absent"}) {
    SCOPED_TRACE(key);
    const std::string k = key;
    EXPECT_EQ(defaults.data(key).has_value(), k == "data");
    EXPECT_EQ(defaults.date(key).has_value(), k == "date");
    EXPECT_EQ(defaults.array(key).has_value(), k == "array");
    EXPECT_EQ(defaults.dictionary(key).has_value(), k == "dictionary");
  }
  EXPECT_EQ(defaults.object("text"), Value("123"));
  EXPECT_EQ(defaults.object("absent"), std::nullopt);
}

TEST_F(DefaultsTest, RemoveAndSettingNullDeleteKeysFromTheDocument) {
  {
    Defaults defaults(kSuite);
    defaults.set("a", 1);
    defaults.set("b", 2);
    defaults.set("c", 3);
    defaults.set("d", 4);
    defaults.set("a", 10);  // replacing keeps the key's place
    defaults.remove("b");
    // A null as the whole value deletes the key. A null inside an array or dictionary is kept, as
    // "nested null" in the round trip shows.
    defaults.set("d", Value());
    defaults.remove("never there");
    EXPECT_EQ(defaults.dictionaryRepresentation(), (Dictionary{{"a", 10}, {"c", 3}}));
  }
  Defaults fresh(kSuite);
  // Read from the document after the writer has gone. Of a, b, c, d the second and fourth were
  // deleted, and a kept its first place although it was set again.
  EXPECT_EQ(fresh.dictionaryRepresentation().keys(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(fresh.integer("a"), 10);
}

TEST_F(DefaultsTest, ObserversHearEveryChangeAndMayUseDefaults) {
  Defaults defaults(kSuite);
  std::vector<std::string> heard;
  // The callback uses the store by reference, so the store must outlive it; being declared later,
  // the observation is destroyed first. A key already removed is noted as "-".
  Defaults::Observation observation = defaults.observe([&](const std::string& key) {
    heard.push_back(key + "=" + defaults.string(key).value_or("-"));
    // Writing from inside the observer must not deadlock, and is heard in turn.
    if (key == "trigger" && defaults.object("trigger")) defaults.set("echo", defaults.integer("trigger") + 1);
  });

  defaults.set("trigger", 1);
  defaults.set("trigger", 1);  // setting an equal value is still a change notice
  defaults.remove("trigger");
  defaults.remove("trigger");  // absent: nothing to hear
  // Setting trigger to 1 is heard first, then the callback's own write of 1 + 1 as echo=2. The
  // second, equal set repeats both. Once trigger is removed the callback finds no object and
  // writes no echo, so the list ends at five entries.
  EXPECT_EQ(heard, (std::vector<std::string>{"trigger=1", "echo=2", "trigger=1", "echo=2", "trigger=-"}));

  observation.cancel();
  defaults.set("after", true);
  EXPECT_EQ(heard.size(), 5u);
}

TEST_F(DefaultsTest, ObserverMayCancelItselfAndEndsWithItsToken) {
  Defaults defaults(kSuite);
  int selfCancelling = 0;
  int scoped = 0;
  Defaults::Observation self;
  // Declared first and assigned afterwards, because the callback needs the token by reference to
  // cancel it. The cancel happens while this very callback is running, so it must not wait for the
  // callback to finish.
  self = defaults.observe([&](const std::string&) {
    ++selfCancelling;
    self.cancel();
  });
  {
    Defaults::Observation token = defaults.observe([&](const std::string&) { ++scoped; });
    defaults.set("a", 1);
  }
  // Neither observer is left to hear this: one cancelled itself during "a", the other ended when
  // its token went out of scope. Both counts stay at 1.
  defaults.set("b", 2);
  EXPECT_EQ(selfCancelling, 1);
  EXPECT_EQ(scoped, 1);
}

TEST_F(DefaultsTest, ObjectsOfOneDomainShareValuesAndObservers) {
  Defaults first(kSuite);
  // Names explicitly the folder that the first object finds through the environment. Both lead to
  // the same document, so they must be one domain.
  Defaults second(kSuite, config_);
  Defaults standard("orvin2-panel-daemon");
  std::vector<std::string> firstHeard;
  std::vector<std::string> secondHeard;
  int standardHeard = 0;
  // The tokens have to be kept in variables, since an observation ends when its token is
  // destroyed.
  auto a = first.observe([&](const std::string& key) { firstHeard.push_back(key); });
  auto b = second.observe([&](const std::string& key) { secondHeard.push_back(key); });
  auto c = standard.observe([&](const std::string&) { ++standardHeard; });

  first.set("Orvin2.settings.theme", "dark");
  EXPECT_EQ(second.string("Orvin2.settings.theme"), "dark");
  second.remove("Orvin2.settings.theme");
  EXPECT_EQ(first.object("Orvin2.settings.theme"), std::nullopt);

  // One change was made through each object, and both observers must hear both of them.
  const std::vector<std::string> expected{"Orvin2.settings.theme", "Orvin2.settings.theme"};
  EXPECT_EQ(firstHeard, expected);
  EXPECT_EQ(secondHeard, expected);
  EXPECT_EQ(standardHeard, 0);  // another domain
  EXPECT_EQ(standard.documentPath(), document("orvin2-panel-daemon"));
}

// Without a configuration folder a domain can live in memory: it keeps its values and tells its
// observers, and no file is read or written anywhere, neither in the configuration folder nor in
// the system's temporary folder.
TEST_F(DefaultsTest, AnInMemoryDomainKeepsItsValuesAndTouchesNoFile) {
  const std::string previousTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  const fs::path tmp = root_ / "tmp";
  // Temporary files now go to an empty folder of the test's own, so a single stray file would show
  // in the check at the end.
  fs::create_directories(tmp);
  ::setenv("TMPDIR", tmp.c_str(), 1);
  // A temporary object: it writes the document and is gone by the end of the statement. The
  // in-memory domain below has the same name and must still not see "light".
  Defaults(kSuite).set("Orvin2.settings.theme", "light");
  const std::string stored = [&] {
    std::ifstream in(document());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  {
    Defaults memory = Defaults::inMemory(kSuite);
    EXPECT_TRUE(memory.documentPath().empty());
    EXPECT_EQ(memory.object("Orvin2.settings.theme"), std::nullopt) << "nothing is read from a file";
    int heard = 0;
    auto observation = memory.observe([&](const std::string&) { ++heard; });
    memory.set("Orvin2.settings.theme", "dark");
    // There is no document to load, so reload must neither drop the value nor send a notice; the
    // count of notices stays at 1.
    memory.reload();
    const Defaults copy = memory;
    EXPECT_EQ(copy.string("Orvin2.settings.theme"), "dark");
    EXPECT_EQ(heard, 1);
    Defaults file(kSuite);
    file.reload();
    EXPECT_EQ(file.string("Orvin2.settings.theme"), "light") << "the file's domain is another";
    // File-backed objects of one name share their values, but in-memory ones made separately
    // don't. The copy taken above does see the original's value.
    EXPECT_EQ(Defaults::inMemory(kSuite).object("Orvin2.settings.theme"), std::nullopt) << "each is its own";
  }
  EXPECT_TRUE(fs::is_empty(tmp));
  std::ifstream in(document());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), stored) << "the file is as it was";
  // Must be undone here: the folder is deleted with the rest of the scratch folder, and the next
  // SetUp would then try to make its own folder inside it.
  if (previousTmp.empty()) ::unsetenv("TMPDIR"); else ::setenv("TMPDIR", previousTmp.c_str(), 1);
  // The rules for domain names hold even when no file will carry the name.
  EXPECT_THROW(Defaults::inMemory("a/b"), DefaultsError);
}

TEST_F(DefaultsTest, ReloadPicksUpAnotherProcessesDocument) {
  Defaults defaults(kSuite);
  defaults.set("kept", 1);
  defaults.set("changed", 1);
  defaults.set("removed", 1);
  std::vector<std::string> heard;
  auto observation = defaults.observe([&](const std::string& key) { heard.push_back(key); });

  // What another process would write.
  writeFile(document(), DefaultsDocument::encode(Dictionary{{"kept", 1}, {"changed", 2}, {"added", 3}}));
  EXPECT_EQ(defaults.integer("changed"), 1);  // reads come from memory until reload
  defaults.reload();
  EXPECT_EQ(defaults.dictionaryRepresentation(), (Dictionary{{"kept", 1}, {"changed", 2}, {"added", 3}}));
  // Changed and added keys are told in document order, then the removed ones. "kept" has the same
  // value before and after, so unlike an equal set it gives no notice.
  EXPECT_EQ(heard, (std::vector<std::string>{"changed", "added", "removed"}));
}

TEST_F(DefaultsTest, ConcurrentWritersLoseNothing) {
  constexpr int kThreads = 8;
  constexpr int kKeys = 200;
  std::atomic<int> notices{0};
  {
    // Lives through the whole run, so the writers' own objects join its domain and its observer
    // hears their changes.
    Defaults observed(kSuite);
    auto observation = observed.observe([&](const std::string&) { notices.fetch_add(1); });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([t] {
        Defaults defaults(kSuite);
        for (int k = 0; k < kKeys; ++k) {
          defaults.set("t" + std::to_string(t) + ".k" + std::to_string(k), t * kKeys + k);
          (void)defaults.integer("t0.k0");  // readers run alongside the writers
        }
      });
    }
    for (auto& thread : threads) thread.join();
  }
  // One notice for each set: 8 threads times 200 keys makes 1600. A thread's writes and their
  // notices are over once it is joined.
  EXPECT_EQ(notices.load(), kThreads * kKeys);

  Defaults fresh(kSuite);
  const Dictionary values = fresh.dictionaryRepresentation();
  EXPECT_EQ(values.size(), static_cast<std::size_t>(kThreads * kKeys));
  for (int t = 0; t < kThreads; ++t) {
    for (int k = 0; k < kKeys; ++k) {
      const std::string key = "t" + std::to_string(t) + ".k" + std::to_string(k);
      // Each key has a number of its own, such as 3 * 200 + 5 = 605 for t3.k5, so a lost write or
      // one mixed up with another thread's would show.
      EXPECT_EQ(fresh.integer(key), t * kKeys + k) << key;
    }
  }
}

TEST_F(DefaultsTest, ProcessKilledMidWriteLeavesACompleteDocument) {
  // 262144 bytes, which makes a write long enough for the kill to have a fair chance of landing
  // inside it.
  constexpr std::size_t kPayloadSize = std::size_t{256} << 10;
  const auto payload = [&](std::int64_t generation) {
    return std::string(kPayloadSize, static_cast<char>('a' + generation % 26));
  };
  // The payload's letter follows from the generation, so 27 goes with "b". A document mixed from
  // two neighbouring writes would not match its own number.
  const auto state = [&](std::int64_t generation) {
    return Dictionary{{"generation", generation}, {"payload", payload(generation)}};
  };
  {
    Defaults initial(kSuite);
    initial.set("state", state(0));
  }

  std::int64_t lastSeen = 0;
  for (int round = 1; round <= 4; ++round) {
    SCOPED_TRACE(round);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child rewrites the document without end; it tells the parent once a few writes are
      // done, so the kill lands somewhere inside a later write.
      ::close(pipeFds[0]);
      try {
        Defaults writer(kSuite);
        for (std::int64_t generation = lastSeen + 1;; ++generation) {
          writer.set("state", state(generation));
          // Round 3, for example, signals after its third write and then goes on writing, so the
          // kill comes after a different number of finished writes in each round.
          if (generation == lastSeen + round) {
            const char ready = 'r';
            // _exit leaves without running destructors or exit handlers. If the child returned
            // instead, it would carry on as a second test run and delete the folder the parent is
            // using.
            if (::write(pipeFds[1], &ready, 1) != 1) ::_exit(2);
          }
        }
      } catch (...) {
        ::_exit(1);
      }
    }
    ::close(pipeFds[1]);
    char ready = 0;
    // Blocks until the child's byte arrives. The parent has closed its own write end, so if the
    // child dies early the read returns 0 and the test fails instead of hanging.
    ASSERT_EQ(::read(pipeFds[0], &ready, 1), 1) << "the writer died before signalling";
    ::kill(child, SIGKILL);
    int status = 0;
    // The signal takes effect in its own time. After this call the child is surely gone, and the
    // document can't change while it is being read.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    Defaults reader(kSuite);
    const auto read = reader.dictionary("state");
    ASSERT_TRUE(read.has_value()) << "the document is damaged";
    const std::int64_t generation = read->find("generation")->asInt64().value();
    // The signalled write was complete, so at least that generation must be there. The child may
    // have finished more before it was killed, hence no exact number.
    EXPECT_GE(generation, lastSeen + round);
    EXPECT_EQ(*read, state(generation));
    // The next child counts on from what is really on disk, which keeps the generations rising
    // from round to round.
    lastSeen = generation;
  }
}

TEST_F(DefaultsTest, DamagedDocumentsReadAsEmptyAndAreReplacedOnWrite) {
  const std::string valid = DefaultsDocument::encode(Dictionary{{"a", 1}, {"b", "text"}});
  struct Case {
    const char* name;
    std::string contents;
  };
  // Each row breaks one rule of the format, and a single bad value is enough to refuse the whole
  // document. 9223372036854775808 is 2^63, one more than a signed integer holds. "aGl=" differs
  // from the valid "aGk=" in its last digit: l stands for 37, binary 100101, and its two lowest
  // bits lie beyond the second byte, where they must be zero.
  const Case cases[] = {
      {"empty file", ""},
      {"not JSON", "settings = on"},
      {"cut short", valid.substr(0, valid.size() / 2)},
      {"not an object", "[1, 2]"},
      {"another version", R"({"version": 2, "values": {}})"},
      {"no version", R"({"values": {"a": {"integer": 1}}})"},
      {"untagged value", R"({"version": 1, "values": {"a": 1}})"},
      {"two tags", R"({"version": 1, "values": {"a": {"integer": 1, "string": "x"}}})"},
      {"unknown tag", R"({"version": 1, "values": {"a": {"float": 1.5}}})"},
      {"payload of the wrong type", R"({"version": 1, "values": {"a": {"integer": "1"}}})"},
      {"integer out of range", R"({"version": 1, "values": {"a": {"integer": 9223372036854775808}}})"},
      {"fractional integer", R"({"version": 1, "values": {"a": {"integer": 1.5}}})"},
      {"bad Base64", R"({"version": 1, "values": {"a": {"data": "a=b="}}})"},
      {"Base64 with stray bits", R"({"version": 1, "values": {"a": {"data": "aGl="}}})"},
      {"bad real text", R"({"version": 1, "values": {"a": {"real": "1.5"}}})"},
      {"untagged array element", R"({"version": 1, "values": {"a": {"array": [1]}}})"},
      {"deep JSON", std::string(1 << 20, '[') + std::string(1 << 20, ']')},
      {"nested too deep",
       [] {
         std::string text = R"({"version": 1, "values": {"a": )";
         for (std::size_t i = 0; i <= Defaults::kMaxNesting; ++i) text += R"({"array": [)";
         text += std::string(Defaults::kMaxNesting + 1, ']') + "}";
         for (std::size_t i = 0; i < Defaults::kMaxNesting; ++i) text += "}";
         return text + "}}";
       }()},
      {"too many values",
       [] {
         std::string text = R"({"version": 1, "values": {"a": {"array": [)";
         // Commas go between the elements, with none before the first. Each null is well formed,
         // so the refusal comes from the amount and not from the syntax.
         for (std::size_t i = 0; i < Defaults::kMaxValues; ++i) text += (i ? "," : "") + std::string(R"({"null": null})");
         return text + "]}}}";
       }()},
      {"invalid UTF-8", "{\"version\": 1, \"values\": {\"a\": {\"string\": \"\xC3\x28\"}}}"},
  };
  fs::create_directories(config_);
  // Each damage in a row is kept under the next copy name; no copy is written over.
  const auto keptCopy = [&](std::size_t index) {
    // The index counts from 0 and the copies from 1. The first copy ends in ".unreadable" without
    // a number, the second in ".unreadable-2".
    return config_ / KeptAside::name(std::string(kSuite) + ".json", static_cast<int>(index) + 1);
  };
  (void)KeptAside::takeReported();
  for (std::size_t index = 0; index < std::size(cases); ++index) {
    const auto& c = cases[index];
    const fs::path kept = keptCopy(index);
    SCOPED_TRACE(c.name);
    writeFile(document(), c.contents);
    LogCapture capture({.subsystem = "com.varda.platform", .category = "defaults"});
    {
      // Loading moves the damaged file aside and starts empty, and the set then writes a new
      // document at the old path. The scope ends here so that the next object has to read that
      // document.
      Defaults defaults(kSuite);
      EXPECT_TRUE(defaults.dictionaryRepresentation().empty());
      defaults.set("fresh", true);
    }
    Defaults reread(kSuite);
    EXPECT_EQ(reread.dictionaryRepresentation(), (Dictionary{{"fresh", true}}));
    // The damaged document survives the write beside the fresh one, and the move is logged.
    EXPECT_EQ(readFile(kept), c.contents);
    // Exactly one entry for the load, the write and the second load together: the fresh document
    // must not be reported as damaged.
    ASSERT_EQ(capture.entries().size(), 1u);
    EXPECT_EQ(capture.entries()[0].level, LogLevel::error);
    EXPECT_NE(capture.messages()[0].find(kept.string()), std::string::npos) << capture.messages()[0];
    // Reported once, for the user to be told: the document and its copy.
    EXPECT_EQ(KeptAside::takeReported(),
              (std::vector<KeptAside::Kept>{{.original = document(), .copy = kept}}));
  }
  // Checked again after the last round, when a later copy could have replaced an earlier one.
  for (std::size_t index = 0; index < std::size(cases); ++index) EXPECT_EQ(readFile(keptCopy(index)), cases[index].contents);
  EXPECT_EQ(fs::path(keptCopy(1)).filename(), std::string(kSuite) + ".json.unreadable-2");
}

TEST_F(DefaultsTest, ReloadKeepsADocumentDamagedByAnotherProcess) {
  Defaults defaults(kSuite);
  defaults.set("a", 1);
  // JSON that breaks off before the value, put in place while the store still holds a good value
  // in memory.
  writeFile(document(), "{\"version\": 1, \"values\": {\"a\": ");
  defaults.reload();
  // The old value in memory goes as well: after a reload the store shows what the document gives,
  // and a damaged one gives nothing.
  EXPECT_TRUE(defaults.dictionaryRepresentation().empty());
  EXPECT_EQ(readFile(config_ / (std::string(kSuite) + ".json.unreadable")),
            "{\"version\": 1, \"values\": {\"a\": ");
  // The damaged file was moved, not copied, and no new document appears until something is set.
  EXPECT_FALSE(fs::exists(document()));
}

TEST_F(DefaultsTest, OversizedOrSpecialFilesReadAsEmpty) {
  fs::create_directories(config_);
  {
    writeFile(document(), DefaultsDocument::encode(Dictionary{{"a", 1}}));
    // One byte over the limit. The file is kept aside at its full size, as the check below shows.
    fs::resize_file(document(), Defaults::kMaxDocumentSize + 1);  // valid start, then zero bytes
    Defaults defaults(kSuite);
    EXPECT_TRUE(defaults.dictionaryRepresentation().empty());
    EXPECT_EQ(fs::file_size(config_ / (std::string(kSuite) + ".json.unreadable")), Defaults::kMaxDocumentSize + 1);
  }
  {
    fs::remove(document("pipe"));
    // A FIFO has no contents to keep, so unlike a damaged regular file it gets no copy beside it.
    ASSERT_EQ(::mkfifo(document("pipe").c_str(), 0600), 0);
    Defaults defaults("pipe");  // must not block waiting for a writer
    EXPECT_TRUE(defaults.dictionaryRepresentation().empty());
    defaults.set("a", 1);  // the FIFO is replaced by a document
    EXPECT_TRUE(fs::is_regular_file(document("pipe")));
    EXPECT_FALSE(fs::exists(config_ / "pipe.json.unreadable"));  // no document of ours to keep
  }
}

TEST_F(DefaultsTest, FailedWriteLeavesTheDomainUnchanged) {
  Defaults defaults(kSuite);
  defaults.set("kept", 1);
  fs::remove(document());
  // rename cannot put a regular file in the place of a directory, so the write fails at its last
  // step, when a temporary file may already exist.
  fs::create_directory(document());  // a folder in the way: the rename cannot replace it
  int notices = 0;
  auto observation = defaults.observe([&](const std::string&) { ++notices; });
  try {
    defaults.set("lost", 2);
    ADD_FAILURE() << "the write succeeded";
  } catch (const DefaultsError& error) {
    EXPECT_EQ(error.kind(), DefaultsError::Kind::writeFailed);
  }
  // The failed value must not show in memory either, and no observer may hear of it: values and
  // notices change only with a write that succeeded.
  EXPECT_EQ(defaults.dictionaryRepresentation(), (Dictionary{{"kept", 1}}));
  EXPECT_EQ(notices, 0);
  // Takes the obstacle away first, so that anything still counted in the folder is a leftover of
  // the failed write.
  fs::remove(document());
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(config_)) ++entries;
  EXPECT_EQ(entries, 0u);  // no temporary file left behind
}

TEST_F(DefaultsTest, ValuesTheDocumentCannotHoldAreRefused) {
  // Wraps the number 1 in the given count of arrays: depth 0 is the bare number, depth 2 is an
  // array in an array.
  const auto nested = [](std::size_t depth) {
    Value value = 1;
    for (std::size_t i = 0; i < depth; ++i) value = Array{value};
    return value;
  };
  Defaults defaults(kSuite);
  // The limit itself is still allowed; one level more is refused.
  defaults.set("deepest", nested(Defaults::kMaxNesting));
  const Value tooDeep = nested(Defaults::kMaxNesting + 1);
  // The byte C3 opens a two-byte UTF-8 sequence, but 28 is an opening bracket and not a
  // continuation byte.
  const Value notUtf8 = std::string("\xC3\x28");
  // In the third pair the key is at fault and not the value, since FF occurs nowhere in UTF-8.
  // Writing out std::pair for the first entry fixes the element type for the other two.
  for (const auto& [key, value] : {std::pair{"too deep", tooDeep}, {"not UTF-8", notUtf8}, {"\xFF", Value(1)}}) {
    SCOPED_TRACE(key);
    try {
      defaults.set(key, value);
      ADD_FAILURE() << "stored";
    } catch (const DefaultsError& error) {
      EXPECT_EQ(error.kind(), DefaultsError::Kind::invalidValue);
    }
    EXPECT_EQ(defaults.object(key), std::nullopt);
  }
  // Spells the same folder in another way, which must still lead to the same document. The reload
  // makes the answer come from disk.
  Defaults fresh(kSuite, config_ / "." / "");
  fresh.reload();
  EXPECT_EQ(fresh.object("deepest"), nested(Defaults::kMaxNesting));
}

TEST_F(DefaultsTest, DomainNamesMustBePlainFileNames) {
  struct Case {
    std::string domain;
    bool valid;
  };
  // The longest allowed name passes and one character more fails. The name with a zero byte gets
  // its length, 3 + 1 + 4 = 8, because the string would otherwise end at that byte.
  const Case cases[] = {
      {kSuite, true},
      {"orvin2-panel-daemon", true},
      {std::string(Defaults::kMaxDomainLength, 'd'), true},
      {"", false},
      {".", false},
      {"..", false},
      {"a/b", false},
      {"../outside", false},
      {"/etc/passwd", false},
      {std::string("nul\0byte", 8), false},
      {std::string(Defaults::kMaxDomainLength + 1, 'd'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.domain);
    if (c.valid) {
      Defaults defaults(c.domain);
      EXPECT_EQ(defaults.documentPath(), document(c.domain));
      continue;
    }
    try {
      // The constructor itself must refuse the name, before any value is read or written.
      Defaults defaults(c.domain);
      ADD_FAILURE() << "accepted";
    } catch (const DefaultsError& error) {
      EXPECT_EQ(error.kind(), DefaultsError::Kind::invalidDomain);
    }
  }
  // Where "../outside" would have ended up, one level above the configuration folder.
  EXPECT_FALSE(fs::exists(root_ / "outside.json"));
}

}  // namespace
}  // namespace platform
