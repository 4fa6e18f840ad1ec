// The walkthrough's demo material against the web application stand-in's file storage over real
// HTTP, on a Qt event loop (the GUI thread its publications reach): the states of a run over three
// packs and the sessions it offers per block, no request when everything is there, a missing pack
// falling through to another's session, hostile and corrupt archives refused with nothing written
// outside the folder, one run for three calls, a run that got nothing running again, and the
// material the demo-material tool builds installed and opened as the workstation stand-in's sessions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

#include <QCoreApplication>
#include <QTest>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Onboarding/DemoArchive.h"
#include "Orvin2PanelUI/Onboarding/DemoMaterials.h"
#include "Platform/Http/CurlHttpClient.h"
#include "StandIns/ProTools/SessionDocument.h"
#include "StandIns/WebApp/WebAppStandIn.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using Phase = DemoMaterials::Phase;
// An upper bound in milliseconds: qWaitFor returns as soon as its condition holds, so a passing
// run seldom spends it.
constexpr int kWait = 10000;

// One entry of a test archive: a file with content, a folder, or a symbolic link to `target`.
struct Entry {
  std::string path;
  std::string content;
  // The member order is what keeps the test tables short: {path, content} is already a file, a
  // folder needs a third value, and a link needs all four.
  enum Kind { file, folder, symlink } kind = file;
  std::string target;
};

// Paths go into the archive as they are given, which is how the hostile cases get absolute and
// parent-step names into one. It returns void because ASSERT_EQ needs that; a failed open leaves
// this function and marks the test failed, but the caller carries on.
void WriteZip(const fs::path& zip, const std::vector<Entry>& entries) {
  fs::create_directories(zip.parent_path());
  archive* out = archive_write_new();
  archive_write_set_format_zip(out);
  ASSERT_EQ(archive_write_open_filename(out, zip.c_str()), ARCHIVE_OK);
  for (const Entry& item : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, item.path.c_str());
    if (item.kind == Entry::symlink) {
      archive_entry_set_filetype(entry, AE_IFLNK);
      archive_entry_set_symlink(entry, item.target.c_str());
      archive_entry_set_perm(entry, 0777);
    } else {
      archive_entry_set_filetype(entry, item.kind == Entry::folder ? AE_IFDIR : AE_IFREG);
      archive_entry_set_perm(entry, item.kind == Entry::folder ? 0755 : 0644);
      // The size belongs to the header, so it is set before the header is written and has to equal
      // the bytes handed over as data below.
      archive_entry_set_size(entry, static_cast<la_int64_t>(item.content.size()));
    }
    archive_write_header(out, entry);
    // Folders and links carry no content, so their header is all that is written for them.
    if (!item.content.empty()) archive_write_data(out, item.content.data(), item.content.size());
    archive_entry_free(entry);
  }
  // Closing writes the zip's central directory; until then the file on disk is not a complete
  // archive.
  archive_write_close(out);
  archive_write_free(out);
}

// A pack as the demo-material tool makes it: a session and its audio.
std::vector<Entry> Pack(const std::string& name) {
  // The pack brings a top folder of its own name. It is unpacked into an install folder of that
  // name too, which is why the tests expect Import twice, as in v2/Import/Import/Import.ptx.
  return {{name + "/", "", Entry::folder},
          {name + "/" + name + ".ptx", "session " + name},
          {name + "/Audio Files/Kick.wav", "RIFF kick"}};
}

class DemoMaterialsTest : public ::testing::Test {
 protected:
  DemoMaterialsTest() {
    options.storage = storage.path().string();
    // Requests are counted where the server sees them, so a test can prove that none was sent. The
    // counter is atomic so that the callback may come from a thread other than the test's.
    options.onRequest = [this](const std::string&) { ++requests; };
    webApp = std::make_unique<standin::WebAppStandIn>(options);
    webApp->start();
  }
  // The tests rely on the order of kPacks: 0 is the import pack, 1 organize and 2 export.
  fs::path packPath(std::size_t index) const { return storage.path() / DemoMaterials::kPacks[index].path; }
  void offerAllPacks() {
    WriteZip(packPath(0), Pack("Import"));
    WriteZip(packPath(1), Pack("Organize"));
    WriteZip(packPath(2), Pack("Export"));
  }
  std::unique_ptr<DemoMaterials> make(std::string address = {},
                                      std::uint64_t maxPackBytes = DemoMaterials::kDefaultMaxPackBytes) {
    auto demo = std::make_unique<DemoMaterials>(DemoMaterials::Dependencies{
        .http = http,
        .storageAddress = address.empty() ? webApp->storageUrl() : address,
        .folder = home.path() / "v2",
        .bundledAudio = resources.path(),
        .post = [](std::function<void()> later) {
          // Queued onto the application object, a publication runs on the GUI thread and waits
          // there until the event loop turns, which in these tests happens inside the qWait and
          // qWaitFor calls.
          QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(later), Qt::QueuedConnection);
        },
        .maxPackBytes = maxPackBytes,
    });
    // The observer is set before any run starts, so the first state is recorded too. It holds the
    // raw pointer because ownership moves to the caller on return while the object stays at the
    // same address.
    demo->observe([this, raw = demo.get()] { states.push_back(raw->state()); });
    return demo;
  }
  // Ready means that a run has ended, not that it got anything: a run without a single pack ends
  // here as well, with fallback set. It is also true at once if an earlier run of the same object
  // has ended.
  static bool settle(const DemoMaterials& demo) {
    return QTest::qWaitFor([&] { return demo.state().phase == Phase::ready; }, kWait);
  }
  // Every file below the temporary root that is not in the material's folder or the storage.
  std::vector<fs::path> strays() const {
    // Looks in `outside`, the folder the hostile entries aim at, and counts folders as well as
    // files, so that folder has to be empty when a test begins.
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(outside.path())) found.push_back(entry.path());
    return found;
  }

  testsupport::TemporaryFolder storage{"demo-storage"};
  testsupport::TemporaryFolder home{"demo-home"};
  testsupport::TemporaryFolder resources{"demo-resources"};
  testsupport::TemporaryFolder outside{"demo-outside"};
  standin::WebAppStandIn::Options options;
  std::unique_ptr<standin::WebAppStandIn> webApp;
  std::atomic<int> requests{0};
  platform::CurlHttpClient http;
  // Filled by the observers through the fixture's pointer and not cleared between them. The
  // materials are locals of the test bodies, so they are gone before this list is.
  std::vector<DemoMaterials::State> states;
};

TEST_F(DemoMaterialsTest, ARunInstallsTheThreePacksAndEachBlockGetsItsSession) {
  offerAllPacks();
  std::ofstream(resources.path() / "01_Kick.m4a") << "kick";
  auto demo = make();
  EXPECT_FALSE(demo->session("import")) << "no session before a run took stock";
  demo->startDownloadIfNeeded();
  ASSERT_TRUE(settle(*demo));
  // The fraction is the share of packs dealt with: 0, then 1/3, then 2/3, and 0.99 instead of 1
  // after the third, since the run is not ready yet. Unpacking and ready carry 0.
  const std::vector<DemoMaterials::State> expected{
      {Phase::downloading, 0, false},       {Phase::unpacking, 0, false}, {Phase::downloading, 1.0 / 3, false},
      {Phase::unpacking, 0, false},         {Phase::downloading, 2.0 / 3, false}, {Phase::unpacking, 0, false},
      {Phase::downloading, 0.99, false},    {Phase::ready, 0, false}};
  std::vector<DemoMaterials::State> seen;
  // Neighbouring equal states are folded into one, so repeated publications do not matter. Equal
  // states further apart stay, which keeps the three unpacking steps in the list.
  for (const auto& state : states) {
    if (seen.empty() || !(seen.back() == state)) seen.push_back(state);
  }
  EXPECT_EQ(seen, expected);
  const fs::path folder = home.path() / "v2";
  EXPECT_EQ(demo->session("import"), folder / "Import" / "Import" / "Import.ptx");
  EXPECT_EQ(demo->session("organize"), folder / "Organize" / "Organize" / "Organize.ptx");
  EXPECT_EQ(demo->session("export-settings"), folder / "Export" / "Export" / "Export.ptx");
  EXPECT_EQ(demo->inventory().importAudio, std::vector<fs::path>{folder / "Audio" / "01_Kick.m4a"});
  for (const auto& entry : fs::directory_iterator(folder)) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".unpacking-")) << entry.path();
    EXPECT_NE(entry.path().extension(), ".zip") << "the archives go once unpacked";
  }

  // Everything in place: the next process's run asks for nothing.
  demo.reset();
  // The home folder keeps what the first run installed while the count starts over, so any request
  // seen below would come from the second object.
  requests = 0;
  auto again = make();
  again->startDownloadIfNeeded();
  ASSERT_TRUE(settle(*again));
  EXPECT_EQ(requests.load(), 0);
  EXPECT_FALSE(again->state().fallback);
}

TEST_F(DemoMaterialsTest, AMissingPackFallsThroughToAnotherSessionAndThreeCallsMakeOneRun) {
  WriteZip(packPath(0), Pack("Import"));
  WriteZip(packPath(2), Pack("Export"));
  auto demo = make();
  // The event loop does not turn between these three calls, so the second and third come before
  // any result of the first has been published.
  demo->startDownloadIfNeeded();
  demo->startDownloadIfNeeded();
  demo->startDownloadIfNeeded();
  ASSERT_TRUE(settle(*demo));
  EXPECT_EQ(requests.load(), 3) << "one request per pack, one run";
  EXPECT_FALSE(demo->state().fallback);
  // The order of substitutes depends on the block: organize takes the export session although the
  // import one is there, while an unknown block gets the import session.
  EXPECT_EQ(demo->session("organize"), home.path() / "v2" / "Export" / "Export" / "Export.ptx");
  EXPECT_EQ(demo->session("unknown"), home.path() / "v2" / "Import" / "Import" / "Import.ptx");
  demo->startDownloadIfNeeded();
  // That nothing is sent can only be shown by giving a request time to arrive. The organize pack
  // is still missing here and is not asked for again.
  QTest::qWait(50);
  EXPECT_EQ(requests.load(), 3) << "a run that got a pack stays done";
}

// A pack is bounded by the material's own limit, not by the HTTP client's for small answers: one of
// 17 MB (audio that does not compress) installs whole; over a limit of 1 MB it is refused, nothing
// of it stays, the other packs install and the state says which pack was refused and why.
TEST_F(DemoMaterialsTest, APackStreamsPastTheClientsLimitAndOneOverItsOwnIsRefusedWithAReason) {
  // Random bytes hardly compress, so the archive itself stays above 16 MB, which the size check
  // below confirms. The fixed seed gives the same bytes on each run.
  std::string noise(17 * 1024 * 1024, '\0');
  std::mt19937 random(7);
  for (char& byte : noise) byte = static_cast<char>(random());
  std::vector<Entry> large = Pack("Import");
  large.push_back({"Import/Audio Files/Noise.wav", noise});
  WriteZip(packPath(0), large);
  WriteZip(packPath(1), Pack("Organize"));
  WriteZip(packPath(2), Pack("Export"));
  ASSERT_GT(fs::file_size(packPath(0)), 16u * 1024 * 1024);
  {
    auto demo = make();
    demo->startDownloadIfNeeded();
    ASSERT_TRUE(settle(*demo));
    EXPECT_EQ(demo->state().refusal, "");
    EXPECT_EQ(fs::file_size(home.path() / "v2" / "Import" / "Import" / "Audio Files" / "Noise.wav"), noise.size());
  }
  // With the packs left in place the second run would find everything there and download nothing,
  // so its limit would not be tried. The first object is already destroyed by the end of its
  // block.
  fs::remove_all(home.path() / "v2");
  auto demo = make({}, 1024 * 1024);
  demo->startDownloadIfNeeded();
  ASSERT_TRUE(settle(*demo));
  EXPECT_FALSE(demo->state().fallback);
  EXPECT_EQ(demo->state().refusal,
            "\u201cOrvin_Import.zip\u201d is larger than 1 MB, the most a demo pack may be, and was not downloaded.");
  EXPECT_FALSE(fs::exists(home.path() / "v2" / "Import"));
  // The download's own file has to go as well, not just the unpacked folder.
  EXPECT_FALSE(fs::exists(home.path() / "v2" / "pack-0.zip"));
  EXPECT_TRUE(fs::exists(home.path() / "v2" / "Export" / "Export" / "Export.ptx"));
}

TEST_F(DemoMaterialsTest, HostileAndCorruptArchivesAreRefusedAndNothingLandsOutsideTheFolder) {
  const std::string escape = (outside.path() / "escaped.txt").string();
  struct Case {
    const char* what;
    std::vector<Entry> entries;
  };
  // The first three cases begin with a valid session, so a refusal can come only from the entry
  // after it. The last has nothing hostile in it: a session below Session File Backups does not
  // count as one.
  const std::vector<Case> cases{
      {"an absolute path", {{"Import/Import.ptx", "s"}, {escape, "absolute"}}},
      {"a parent step", {{"Import/Import.ptx", "s"}, {"Import/../../../" + outside.path().filename().string() + "/up.txt", "up"}}},
      {"a link out", {{"Import/Import.ptx", "s"}, {"Import/out", "", Entry::symlink, outside.path().string()}}},
      {"only a backup session", {{"Import/Session File Backups/Import.bak.ptx", "s"}}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    fs::remove_all(home.path() / "v2");
    // The other two packs are not offered, so no other session can stand in and a refusal shows as
    // fallback.
    WriteZip(packPath(0), row.entries);
    auto demo = make();
    demo->startDownloadIfNeeded();
    ASSERT_TRUE(settle(*demo));
    EXPECT_TRUE(demo->state().fallback);
    EXPECT_FALSE(demo->session("import"));
    EXPECT_TRUE(strays().empty());
    EXPECT_FALSE(fs::exists(home.path() / "v2" / "Import"));
    for (const auto& entry : fs::directory_iterator(home.path() / "v2")) {
      EXPECT_FALSE(entry.path().filename().string().starts_with(".unpacking-")) << "the staging folder is dropped";
    }
  }
  // Bytes that are no archive, and a pack past the size limit.
  std::ofstream(packPath(0), std::ios::trunc) << "this is not a zip archive";
  auto corrupt = make();
  corrupt->startDownloadIfNeeded();
  ASSERT_TRUE(settle(*corrupt));
  EXPECT_FALSE(corrupt->session("import"));
  // The limit of 1 << 20 bytes is far above this short text, so the exception comes from the
  // content and not from the size.
  EXPECT_THROW(DemoArchive::unpack(packPath(0), outside.path(), 1 << 20), DemoArchiveError);
  WriteZip(packPath(0), {{"Import/Import.ptx", std::string(4096, 'x')}});
  // With deflate, 4096 equal bytes shrink to well under 1024, so the limit has to be held against
  // the unpacked size to throw here.
  EXPECT_THROW(DemoArchive::unpack(packPath(0), home.path(), 1024), DemoArchiveError);
}

TEST_F(DemoMaterialsTest, ARunThatGotNothingRunsAgainAndClearsWhatAnInterruptedRunLeft) {
  offerAllPacks();
  // The packs are on disk, but the forced status makes each request for them fail.
  for (const auto& pack : DemoMaterials::kPacks) webApp->setStatus(std::string("/storage/") + pack.path, 503);
  // Carries the prefix of a staging folder, as a run that was cut off would leave it. It has to go
  // even though this run unpacks nothing.
  fs::create_directories(home.path() / "v2" / ".unpacking-1-STALE" / "half");
  auto demo = make();
  demo->startDownloadIfNeeded();
  ASSERT_TRUE(settle(*demo));
  EXPECT_TRUE(demo->state().fallback) << "offline: nothing to offer";
  EXPECT_FALSE(fs::exists(home.path() / "v2" / ".unpacking-1-STALE"));

  // An empty optional lifts the forced status, and the files already in the storage are served
  // again.
  for (const auto& pack : DemoMaterials::kPacks) webApp->setStatus(std::string("/storage/") + pack.path, std::nullopt);
  demo->startDownloadIfNeeded();
  // The failed run left the phase at ready, so settle could return before the new run has begun;
  // waiting for fallback to clear as well ties this to the second run.
  ASSERT_TRUE(QTest::qWaitFor([&] { return demo->state().phase == Phase::ready && !demo->state().fallback; }, kWait));
  EXPECT_TRUE(demo->session("organize"));

  // A storage that cannot be reached at all is the same as offline.
  auto unreachable = std::make_unique<DemoMaterials>(DemoMaterials::Dependencies{
      .http = http, .storageAddress = "http://127.0.0.1:1/storage", .folder = outside.path() / "v2",
      .post = [](std::function<void()> later) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(later), Qt::QueuedConnection);
      }});
  unreachable->startDownloadIfNeeded();
  ASSERT_TRUE(settle(*unreachable));
  EXPECT_TRUE(unreachable->state().fallback);
}

TEST_F(DemoMaterialsTest, TheToolsPacksInstallAsSessionsTheWorkstationOpensWithTheirAudio) {
  testsupport::TemporaryFolder built{"demo-built"};
  testsupport::ChildProcess tool(DEMO_MATERIAL_TOOL, {built.path().string()}, built.path() / "tool.log");
  ASSERT_EQ(tool.waitForExit(), 0);
  options.storage = (built.path() / "storage").string();
  webApp = std::make_unique<standin::WebAppStandIn>(options);
  webApp->start();
  auto demo = std::make_unique<DemoMaterials>(DemoMaterials::Dependencies{
      .http = http, .storageAddress = webApp->storageUrl(), .folder = home.path() / "v2",
      .bundledAudio = built.path() / "Audio",
      .post = [](std::function<void()> later) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(later), Qt::QueuedConnection);
      }});
  demo->startDownloadIfNeeded();
  ASSERT_TRUE(settle(*demo));
  ASSERT_FALSE(demo->state().fallback);
  EXPECT_EQ(demo->inventory().importAudio.size(), std::size(DemoMaterials::kAudioNames));
  // The tool's audio is .wav where the first test used .m4a, and both are taken into the
  // inventory.
  EXPECT_EQ(demo->inventory().importAudio.front().filename(), "01_Kick.wav");

  // Dereferencing the sessions relies on the fallback check above. As a missing pack would be
  // covered by another's session, the names and tracks below are what tell the three packs apart.
  const auto organize = standin::SessionDocument::load(*demo->session("organize"));
  EXPECT_EQ(organize.name, "Orvin Organize");
  ASSERT_EQ(organize.tracks.size(), std::size(DemoMaterials::kAudioNames));
  EXPECT_EQ(organize.tracks.front().name, "Audio 1");
  // The session's audio came along and is found from wherever the pack was unpacked.
  for (const auto& file : organize.files) {
    EXPECT_FALSE(file.path.is_absolute());
    EXPECT_TRUE(fs::is_regular_file(organize.folder / file.path)) << file.path;
  }
  const auto exported = standin::SessionDocument::load(*demo->session("export"));
  EXPECT_EQ(exported.tracks.front().name, "Kick");
  const auto imported = standin::SessionDocument::load(*demo->session("import"));
  EXPECT_TRUE(imported.tracks.empty());
}

}  // namespace
}  // namespace orvin2
