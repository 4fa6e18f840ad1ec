#include "Orvin2PanelUI/Models/Settings/InstrumentVocabulary.h"

#include <algorithm>
#include <utility>

#include "Platform/Text/CaseMapping.h"

namespace orvin2 {
namespace {

struct ListedFamily {
  std::string_view id;
  std::string_view name;
  std::string_view seedID;
  std::vector<std::string> words;  // in listed order
};

const std::vector<ListedFamily>& listedFamilies() {
  static const std::vector<ListedFamily> families{
      {"drums", "Drums", "drums",
       {"drums", "snare", "tom", "china", "clap", "crash", "cymbal", "drum machine", "hihat", "kick", "overhead",
        "ride", "sequencer", "snap"}},
      {"percussion", "Percussion", "drums",
       {"percussion", "darbuka", "afoxe",   "agogo",   "bongo",      "bombo",    "cabasa",     "cajon",
        "castanet",   "clave",   "conga",   "cowbell", "cuica",      "cunono",   "glockenspiel", "guasa",
        "guiro",      "llenties", "maraca", "maracas", "marimba",    "ocarina",  "paliteo",    "pandeirola",
        "pandero",    "shaker",  "stomps",  "tamborim", "tambourine", "timpani", "triangle",   "vibraphone",
        "woodblock",  "xylophone", "tubular bells"}},
      {"bass", "Bass", "bass", {"bass"}},
      {"guitar", "Guitar", "guitar", {"guitar", "dobro", "lap steel", "ukulele"}},
      {"keys", "Keys", "keys",
       {"keyboard", "clavinet", "grand piano", "hammond", "mellotron", "organ", "piano", "rhodes", "wurlitzer"}},
      {"synth", "Synth", "synth", {"synth", "pluck"}},
      {"vocals", "Vocals", "vocals", {"adlib", "whistle", "vocal", "whisper"}},
      {"backing-vocals", "Backing Vocals", "vocals", {"backing vocal"}},
      {"strings", "Strings", "strings",
       {"strings", "balalaika", "banjo", "cello", "double bass", "dulcimer", "erhu", "guzheng", "harp", "hurdy gurdy",
        "koto", "mandolin", "nyckelharpa", "oud", "pipa", "shamisen", "sitar", "viola", "violin"}},
      {"brass", "Brass", "brass",
       {"bass tuba", "brass", "flugelhorn", "french horn", "horn", "trombone", "trumpet", "tuba"}},
      {"woodwinds", "Woodwinds", "woodwinds",
       {"woodwind", "sax", "bagpipes", "bass flute", "clarinet", "flute", "harmonica", "oboe", "bassoon"}},
      {"sfx", "SFX", "sfx", {"sfx"}},
  };
  return families;
}

std::vector<std::string> joinedWords(std::string_view first, std::string_view second) {
  std::vector<std::string> words = InstrumentVocabulary::listedWords(first);
  const std::vector<std::string> more = InstrumentVocabulary::listedWords(second);
  words.insert(words.end(), more.begin(), more.end());
  return words;
}

}  // namespace

const std::vector<InstrumentVocabulary::Family>& InstrumentVocabulary::families() {
  static const std::vector<Family> families = [] {
    std::vector<Family> built;
    for (const ListedFamily& listed : listedFamilies()) {
      std::vector<std::string> canonicals = listed.words;
      std::sort(canonicals.begin(), canonicals.end());
      built.push_back(
          Family{std::string(listed.id), std::string(listed.name), std::string(listed.seedID), std::move(canonicals)});
    }
    return built;
  }();
  return families;
}

const std::vector<std::string>& InstrumentVocabulary::drums() {
  static const std::vector<std::string> words = joinedWords("drums", "percussion");
  return words;
}

const std::vector<std::string>& InstrumentVocabulary::vocals() {
  static const std::vector<std::string> words = joinedWords("vocals", "backing-vocals");
  return words;
}

std::vector<std::string> InstrumentVocabulary::listedWords(std::string_view id) {
  for (const ListedFamily& family : listedFamilies()) {
    if (family.id == id) return family.words;
  }
  return {};
}

std::vector<InstrumentType> InstrumentVocabulary::instruments(const std::vector<std::string>& words) {
  std::vector<InstrumentType> result;
  result.reserve(words.size());
  for (const std::string& word : words) result.push_back(InstrumentType{word, displayName(word), false});
  return result;
}

std::string InstrumentVocabulary::displayName(std::string_view word) {
  if (word == "sfx") return "SFX";
  if (word == "hihat") return "HiHat";
  return platform::CaseMapping::capitalizedWords(word);
}

}  // namespace orvin2
