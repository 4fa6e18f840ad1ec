// The knowledge base the kit ships (VardaRenameKit/Resources/knowledge_base.json) against the
// names engineers really give their stems. The other tests of the kit use small fixture knowledge
// bases and prove the machinery; these prove the product data: that every keyword can be found,
// that the common ambiguities come out the way an engineer means them, and that the categories of
// data/realistic-stem-names.tsv are recognised at the level the panel's recognition uses.
#include "VardaRenameKit/KBEntry.h"
#include "VardaRenameKit/KnowledgeBase.h"
#include "VardaRenameKit/Normalizer.h"
#include "VardaRenameKit/ProcessingLevel.h"
#include "VardaRenameKit/VardaClassifier.h"

#include "Platform/Coding/JsonCoding.h"
#include "Platform/Coding/Value.h"

#include "RenameTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace varda::rename {
namespace {

// The naming categories the panel knows (its recognition labels), plus OTHERS for tracks that are
// no instrument (click, guide, talkback) and INFO for words that only describe the take.
const std::set<std::string> kCategories = {
    "BASS",    "BRASS", "DRUMS",          "PERCUSSION", "GUITARS", "KEYBOARDS", "SFX",
    "STRINGS", "VOCALS", "BACKING VOCALS", "WOODWINDS",  "OTHERS",  "INFO",
};

std::filesystem::path productKnowledgeBasePath() {
  return (std::filesystem::path(ORVIN_TEST_DATA_DIR) / ".." / ".." / ".." / "VardaRenameKit" / "Resources" /
          KnowledgeBase::kResourceName)
      .lexically_normal();
}

const std::string& productJson() {
  static const std::string json = test::readText(productKnowledgeBasePath());
  return json;
}

// Built once, without cache, so the tests never write to the user's cache folder.
const VardaClassifier& productClassifier() {
  static const VardaClassifier classifier(KnowledgeBase::fromData(productJson()));
  return classifier;
}

// The category an engineer would file the name under, as the recognition reads it: the top
// category at level classify. Instrument hits of PERCUSSION are filed under DRUMS by the pipeline
// (the panel shows both as drums), so the two are compared as one.
std::string fold(const std::string& category) { return category == "PERCUSSION" ? "DRUMS" : category; }

struct Verdict {
  bool matches = false;
  std::string found;  // for the failure report
};

// INFO expects no instrument category, and at least one recognised word: such a name has a new name
// built from its general-information words.
Verdict judge(const std::string& name, const std::string& expected) {
  const auto& classifier = productClassifier();
  const auto top = classifier.classify(name, ProcessingLevel::classify).topCategory();
  Verdict verdict;
  verdict.found = top.value_or("(none)");
  if (expected == "INFO") {
    const auto renamed = classifier.classify(name, ProcessingLevel::rename).name.value_or("");
    verdict.matches = (!top || *top == "INFO") && !renamed.empty();
    if (renamed.empty()) verdict.found += ", no word recognised";
  } else {
    verdict.matches = top && fold(*top) == fold(expected);
  }
  return verdict;
}

struct StemName {
  std::string name;
  std::string category;
};

std::vector<StemName> readStemNames() {
  std::ifstream in(std::filesystem::path(ORVIN_TEST_DATA_DIR) / "realistic-stem-names.tsv");
  std::vector<StemName> rows;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    const auto tab = line.find('\t');
    if (tab == std::string::npos) {
      ADD_FAILURE() << "line without a tab: " << line;
      continue;
    }
    rows.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  return rows;
}

const platform::Array& arrayAt(const platform::Value& root, const char* key) {
  static const platform::Array empty;
  const auto* dictionary = root.dictionaryIf();
  const auto* value = dictionary ? dictionary->find(key) : nullptr;
  const auto* array = value ? value->arrayIf() : nullptr;
  return array ? *array : empty;
}

std::string stringAt(const platform::Value& object, const char* key) {
  const auto* value = object.dictionaryIf() ? object.dictionaryIf()->find(key) : nullptr;
  const auto* text = value ? value->stringIf() : nullptr;
  return text ? *text : std::string();
}

TEST(ProductKnowledgeBaseTest, EveryKeywordFormCanBeFound) {
  const auto root = platform::JsonCoding::read(productJson());
  const auto& instruments = arrayAt(root, "instruments");
  const auto& generalInfo = arrayAt(root, "generalInfo");
  ASSERT_FALSE(instruments.empty());
  ASSERT_FALSE(generalInfo.empty());

  std::size_t objects = 0;
  for (const auto* list : {&instruments, &generalInfo}) {
    for (const auto& object : *list) {
      ++objects;
      ASSERT_TRUE(object.dictionaryIf()) << "entry " << objects << " is no object";
      const auto keep = stringAt(object, "keep");
      EXPECT_TRUE(kCategories.count(stringAt(object, "category"))) << keep << ": unknown category";
      // A misspelt option silently makes a hint into an instrument entry.
      if (object.dictionaryIf()->contains("option")) {
        EXPECT_TRUE(entryOptionNamed(stringAt(object, "option"))) << keep << ": unknown option";
      }

      std::vector<std::string> forms = {keep};
      for (const auto& alternative : arrayAt(object, "alternatives")) {
        ASSERT_TRUE(alternative.stringIf()) << keep;
        forms.push_back(*alternative.stringIf());
      }
      for (const auto& form : forms) {
        // Names are matched lower-cased: a form with a capital letter would never be found.
        EXPECT_TRUE(std::none_of(form.begin(), form.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            << keep << ": form '" << form << "' has a capital letter";
        // A form that normalises to nothing, or with a separator at an edge, needs bytes no name has.
        const auto normalized = test::textOf(Normalizer::normalizeBytes(form).normalized);
        EXPECT_FALSE(normalized.empty()) << keep << ": form '" << form << "' normalises to nothing";
        EXPECT_TRUE(normalized.empty() || (normalized.front() != ' ' && normalized.back() != ' '))
            << keep << ": form '" << form << "' has a separator at an edge";
      }
    }
  }

  const auto& kb = productClassifier().knowledgeBase();
  EXPECT_EQ(kb.entries().size(), objects) << "an object without a keep makes no entry";
  // A form owned by two categories has its score divided between them; each form names one.
  for (std::size_t pattern = 0; pattern < kb.formCategoryCount().size(); ++pattern) {
    EXPECT_EQ(kb.formCategoryCount()[pattern], 1) << "pattern " << pattern << " is owned by several categories";
  }
}

TEST(ProductKnowledgeBaseTest, SettlesTheCommonAmbiguities) {
  struct Case {
    const char* name;
    std::optional<std::string> top;  // none: no instrument category
  };
  const Case cases[] = {
      {"Bass Drum", "DRUMS"},           // a drum, not the bass
      {"Kick", "DRUMS"},
      {"Kick Sub", "DRUMS"},            // a kick layer, not the sub bass
      {"Sub", "BASS"},
      {"Sub Drop", "SFX"},
      {"Sub Mix", std::nullopt},        // a mix, no instrument
      {"808", "BASS"},                  // alone it is the 808 bass
      {"808 Kick", "DRUMS"},
      {"Synth Bass", "BASS"},
      {"Double Bass", "STRINGS"},
      {"Bass Clarinet", "WOODWINDS"},
      {"Keys C#m", "KEYBOARDS"},        // keyboards in C sharp minor
      {"Key C#m", std::nullopt},        // only the song's key
      {"Room", "DRUMS"},                // alone, the drum room mics
      {"Gtr Room", "GUITARS"},          // the guitar's room mic
      {"Vox Room", "VOCALS"},
      {"DI", "BASS"},
      {"Gtr DI", "GUITARS"},
      {"Harp", "STRINGS"},
      {"Arp", "KEYBOARDS"},
      {"Harpsichord", "KEYBOARDS"},
      {"Sn Bottom", "DRUMS"},           // no tom inside "bottom"
      {"Trap Vox", "VOCALS"},           // no rap inside "trap"
      {"FX", "SFX"},
      {"Vox FX", "VOCALS"},             // effects on the vocal
      {"Backing Vox", "BACKING VOCALS"},
      {"Vox Harm", "BACKING VOCALS"},
      {"Lead Vox", "VOCALS"},
      {"Lead Synth", "KEYBOARDS"},
      {"12 String", "GUITARS"},         // a guitar, not the string section
      {"Talkback Vox", "OTHERS"},       // the producer's microphone
      {"Reverse Cymbal", "SFX"},
      {"Tenor Sax", "WOODWINDS"},
      {"English Horn", "WOODWINDS"},
      {"Horns", "BRASS"},
      {"Scratch Track", "OTHERS"},
      {"Bottom", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(productClassifier().classify(c.name, ProcessingLevel::classify).topCategory(), c.top) << c.name;
  }
}

// A short form such as "b 3" or "e bass" would otherwise be found across the end of a longer word
// ("Reverb 3", "Sine Bass"). The kit tests short forms for word boundaries only below 3 bytes, so
// such forms sit in an entry of their own with the whole-word flag, beside the entry that keeps the
// longer forms free to match inside glued names ("hammondb3"); both name the same instrument.
TEST(ProductKnowledgeBaseTest, ShortFormsCountOnlyAsWordsOfTheirOwn) {
  using Strings = std::vector<std::string>;
  struct Case {
    const char* name;
    Strings instruments;
    const char* newName;
  };
  const Case cases[] = {
      // Found inside another word: no longer.
      {"Reverb 3", {}, "VERB 3"},                      // not "b 3", a Hammond
      {"Dub 3", {}, ""},
      {"Adlib 3", {"Adlib"}, "ADLIB 3"},
      {"Gtr Verb 3", {"Guitar"}, "GUITAR VERB 3"},     // was renamed GUITAR HAMMOND
      {"Samba Gtr", {"Guitar"}, "GUITAR"},             // not "a gtr", an acoustic guitar
      {"Sine Bass", {"Bass"}, "BASS"},                 // not "e bass", a bass guitar
      {"Deep Bass", {"Bass"}, "BASS"},                 // not "p bass"
      {"Zodiac Bass", {"Bass"}, "BASS"},               // not "ac bass", an upright bass
      {"Wolf Horn", {"Horn"}, "HORN"},                 // not "f horn", a French horn
      {"Fat Bone", {}, ""},                            // not "t bone", a trombone
      {"Pad 12 Stretch", {"Pad"}, "PAD 12"},           // not "12 str", a 12-string guitar
      {"Bass Flanger", {"Bass"}, "BASS"},              // not "bass fl", a bass flute
      {"Mad Libs", {}, ""},                            // not "ad lib"
      {"Vocoder", {}, ""},                             // not "voc"
      {"Euphoric Lead", {"Lead"}, "LEAD"},             // not "euph", a euphonium
      // Standing as words: still found.
      {"B3", {"Hammond"}, "HAMMOND"},
      {"B 3", {"Hammond"}, "HAMMOND"},
      {"Hammond B3", {"Hammond"}, "HAMMOND"},
      {"hammondb3", {"Hammond"}, "HAMMOND"},
      {"B3_2", {"Hammond"}, "HAMMOND 2"},
      {"A Gtr", {"Acoustic Guitar"}, "ACOUSTIC GUITAR"},
      {"Ac Gtr", {"Acoustic Guitar"}, "ACOUSTIC GUITAR"},
      {"E Bass", {"Bass Guitar"}, "BASS GUITAR"},
      {"EBass", {"Bass Guitar"}, "BASS GUITAR"},
      {"P Bass", {"Bass Guitar"}, "BASS GUITAR"},
      {"Ac Bass", {"Upright Bass"}, "UPRIGHT BASS"},
      {"F Horn", {"French Horn"}, "FRENCH HORN"},
      {"T Bone", {"Trombone"}, "TROMBONE"},
      {"12 Str", {"12-String Guitar"}, "12 STRING"},
      {"Bass Fl", {"Bass Flute"}, "BASS FLUTE"},
      {"Ad Lib", {"Adlib"}, "ADLIB"},
      {"Voc 2", {"Vocal"}, "VOCAL 2"},
      {"LeadVoc", {"Lead Vocal"}, "LEAD VOCAL"},
      {"leadvoc", {"Lead Vocal"}, "LEAD VOCAL"},
      {"Euph", {"Euphonium"}, "EUPHONIUM"},
  };
  for (const auto& c : cases) {
    const auto result = productClassifier().classify(c.name, ProcessingLevel::rename);
    EXPECT_EQ(result.instruments, c.instruments) << c.name;
    EXPECT_EQ(result.name, c.newName) << c.name;
  }
}

// The shape of the "b 3" fault, kept out of the data: a form whose first or last word is a single
// letter ends up glued to a neighbouring word unless it must stand as a word of its own.
TEST(ProductKnowledgeBaseTest, FormsEndingInALoneLetterAreWholeWord) {
  const auto root = platform::JsonCoding::read(productJson());
  for (const auto& object : arrayAt(root, "instruments")) {
    const auto* dictionary = object.dictionaryIf();
    ASSERT_TRUE(dictionary);
    const auto* flag = dictionary->find("wholeWord");
    const bool wholeWord = flag && flag->boolIf() && *flag->boolIf();
    std::vector<std::string> forms = {stringAt(object, "keep")};
    for (const auto& alternative : arrayAt(object, "alternatives")) forms.push_back(*alternative.stringIf());
    for (const auto& form : forms) {
      const auto normalized = test::textOf(Normalizer::normalizeBytes(form).normalized);
      const auto first = normalized.find(' ');
      const auto last = normalized.rfind(' ');
      const bool loneLetter = first != std::string::npos &&
                              ((first == 1 && std::isalpha(static_cast<unsigned char>(normalized.front()))) ||
                               (last + 2 == normalized.size() && std::isalpha(static_cast<unsigned char>(normalized.back()))));
      EXPECT_TRUE(!loneLetter || wholeWord) << stringAt(object, "keep") << ": '" << normalized << "'";
    }
  }
}

TEST(ProductKnowledgeBaseTest, RecognisesTheCategoryOfRealisticStemNames) {
  const auto rows = readStemNames();
  ASSERT_EQ(rows.size(), 200u);

  std::size_t recognised = 0;
  std::ostringstream misses;
  for (const auto& row : rows) {
    ASSERT_TRUE(kCategories.count(row.category)) << row.name << ": unknown category " << row.category;
    const auto verdict = judge(row.name, row.category);
    if (verdict.matches) {
      ++recognised;
    } else {
      misses << "  '" << row.name << "': expected " << row.category << ", got " << verdict.found << "\n";
    }
  }
  std::cout << "Realistic stem names recognised: " << recognised << " of " << rows.size() << "\n" << misses.str();
  EXPECT_GE(recognised * 10, rows.size() * 9) << "fewer than 90% recognised; misses:\n" << misses.str();
}

}  // namespace
}  // namespace varda::rename
