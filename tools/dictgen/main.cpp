// vorn_dictgen: writes the editor's word list "english.txt" from WordNet and
// a plain word list.
//
//   vorn_dictgen WORDNET_DIR WORD_LIST OUTPUT
//
// WORDNET_DIR holds WordNet's index.*, data.* and *.exc files; WORD_LIST is
// one word a line (such as /usr/share/dict/american-english). Each line of
// the output is one entry in three double-quoted fields:
//
//   "word","type","definition"
//
// with the type "n.", "v.", "adj." or "adv.". Every lemma of WordNet gets
// one line per part of speech, its senses joined as "1. ...; 2. ...".
// Collocations ("ice_cream") are left out: the editor checks the spelling of
// single words, split at blanks, so they would only take up slots of its hash
// table, where every slot taken makes more misspellings pass unnoticed.
// Hyphenated words are kept for looking up. Words of the word list
// that WordNet does not hold for some part of speech but that are inflected
// forms of a lemma of it ("cats", "went", "happier") get a line of that type
// whose definition names the base form and repeats its definition.
// Possessives ("cat's") and words with bytes outside ASCII are left out.
// The lines are sorted by the word in lower case; the output is the same on
// every run.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "morphology.h"

namespace {

using vorn::dictgen::BaseForm;
using vorn::dictgen::Lexicon;
using vorn::dictgen::Pos;
using vorn::dictgen::kPosCount;

constexpr const char* kPosFile[kPosCount] = {"noun", "verb", "adj", "adv"};
constexpr const char* kPosType[kPosCount] = {"n.", "v.", "adj.", "adv."};

// Senses shown for one word and type; rare further senses are left out to
// keep the file (and the editor's memory) to a sensible size.
constexpr std::size_t kMaxSenses = 8;
// Senses of the base form repeated under an inflected form.
constexpr std::size_t kMaxInflectedSenses = 4;

struct Synset {
  std::vector<std::string> words;  // as written, underscores kept
  std::string gloss;               // definition only, examples removed
};

// One lemma of one part of speech.
struct Lemma {
  std::string written;                // how the entry shows the word
  std::vector<std::string> senses;    // definitions in WordNet's sense order
};

struct Entry {
  std::string key;      // the word in lower case: the sort key
  int group;            // 0 lemma, 1 inflected form
  int pos;
  std::string base;     // the base of an inflected form
  std::string word;
  std::string definition;
};

[[noreturn]] void fail(const std::string& message) {
  std::cerr << "vorn_dictgen: " << message << "\n";
  std::exit(1);
}

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string blanks_for_underscores(std::string s) {
  std::replace(s.begin(), s.end(), '_', ' ');
  return s;
}

bool is_ascii_printable(const std::string& s) {
  for (unsigned char c : s)
    if (c < 32 || c > 126) return false;
  return true;
}

// Keeps a field inside its quotes: double quotes become apostrophes and
// control or non-ASCII bytes become blanks; runs of blanks are folded.
std::string clean_field(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    char d = static_cast<char>(c);
    if (c == '"') d = '\'';
    else if (c < 32 || c > 126) d = ' ';
    if (d == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += d;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The definition part of a WordNet gloss: everything before the first
// quoted example, without trailing separators.
std::string definition_of_gloss(const std::string& gloss) {
  std::string def = gloss;
  std::size_t cut = std::string::npos;
  if (!def.empty() && def[0] == '"') {
    cut = 0;
  } else {
    for (std::size_t i = def.find('"'); i != std::string::npos; i = def.find('"', i + 1)) {
      std::size_t j = i;
      while (j > 0 && def[j - 1] == ' ') --j;
      if (j > 0 && def[j - 1] == ';') {
        cut = j - 1;
        break;
      }
    }
  }
  if (cut != std::string::npos && cut > 0) def.resize(cut);
  // A gloss made only of examples keeps them, as its only explanation.
  while (!def.empty() && (def.back() == ' ' || def.back() == ';')) def.pop_back();
  return clean_field(def);
}

std::ifstream open_input(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read " + path);
  return in;
}

// data.POS: synsets by byte offset.
std::unordered_map<long, Synset> read_data(const std::string& path) {
  std::ifstream in = open_input(path);
  std::unordered_map<long, Synset> synsets;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ' ') continue;  // licence header
    std::size_t bar = line.find(" | ");
    std::istringstream fields(line.substr(0, bar));
    long offset = 0;
    std::string lex_file, type, count_hex;
    if (!(fields >> offset >> lex_file >> type >> count_hex)) continue;
    long count = std::strtol(count_hex.c_str(), nullptr, 16);
    Synset synset;
    for (long i = 0; i < count; ++i) {
      std::string word, lex_id;
      if (!(fields >> word >> lex_id)) break;
      // Adjective position markers: "galore(ip)".
      std::size_t paren = word.find('(');
      if (paren != std::string::npos && paren > 0 && word.back() == ')') word.resize(paren);
      synset.words.push_back(word);
    }
    if (bar != std::string::npos) synset.gloss = definition_of_gloss(line.substr(bar + 3));
    synsets.emplace(offset, std::move(synset));
  }
  return synsets;
}

// index.POS: lemmas with the offsets of their senses, most frequent first.
std::map<std::string, Lemma> read_index(const std::string& path,
                                        const std::unordered_map<long, Synset>& synsets) {
  std::ifstream in = open_input(path);
  std::map<std::string, Lemma> lemmas;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ' ') continue;
    std::istringstream fields(line);
    std::string lemma, pos;
    int synset_count = 0, pointer_count = 0, sense_count = 0, tagged = 0;
    if (!(fields >> lemma >> pos >> synset_count >> pointer_count)) continue;
    std::string skip;
    for (int i = 0; i < pointer_count; ++i) fields >> skip;
    fields >> sense_count >> tagged;
    Lemma entry;
    bool same_form = true;
    std::string form;
    for (int i = 0; i < synset_count; ++i) {
      long offset = 0;
      if (!(fields >> offset)) break;
      auto it = synsets.find(offset);
      if (it == synsets.end()) continue;
      if (!it->second.gloss.empty()) entry.senses.push_back(it->second.gloss);
      for (const std::string& w : it->second.words) {
        if (lower(w) != lemma) continue;
        if (form.empty()) form = w;
        else if (form != w) same_form = false;
        break;
      }
    }
    if (entry.senses.empty() || !is_ascii_printable(lemma) ||
        lemma.find('_') != std::string::npos)
      continue;
    // The written form when every sense writes the word alike ("Paris",
    // "AIDS"), otherwise the lower-case lemma ("march": March and march).
    entry.written = same_form && !form.empty() ? form : lemma;
    if (entry.written.find('"') != std::string::npos) continue;
    lemmas.emplace(lemma, std::move(entry));
  }
  return lemmas;
}

void read_exceptions(const std::string& path,
                     std::unordered_map<std::string, std::vector<std::string>>& out) {
  std::ifstream in = open_input(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string word, base;
    if (!(fields >> word)) continue;
    std::vector<std::string>& bases = out[blanks_for_underscores(lower(word))];
    while (fields >> base) bases.push_back(blanks_for_underscores(lower(base)));
  }
}

std::string join_senses(const std::vector<std::string>& senses, std::size_t max) {
  std::size_t n = std::min(senses.size(), max);
  if (n == 1) return senses[0];
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) out += "; ";
    out += std::to_string(i + 1) + ". " + senses[i];
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: vorn_dictgen WORDNET_DIR WORD_LIST OUTPUT\n";
    return 2;
  }
  const std::string wordnet = std::string(argv[1]) + "/";
  const std::string word_list = argv[2];
  const std::string output = argv[3];

  std::array<std::map<std::string, Lemma>, kPosCount> lemmas;
  Lexicon lexicon;
  for (int p = 0; p < kPosCount; ++p) {
    auto synsets = read_data(wordnet + "data." + kPosFile[p]);
    lemmas[p] = read_index(wordnet + "index." + kPosFile[p], synsets);
    for (const auto& [lemma, entry] : lemmas[p]) lexicon.lemmas[p].insert(lemma);
    read_exceptions(wordnet + kPosFile[p] + ".exc", lexicon.exceptions[p]);
  }
  if (lexicon.lemmas[0].empty()) fail("no nouns found in " + wordnet);

  std::vector<Entry> entries;
  for (int p = 0; p < kPosCount; ++p)
    for (const auto& [lemma, entry] : lemmas[p])
      entries.push_back({lemma, 0, p, "", entry.written, join_senses(entry.senses, kMaxSenses)});

  // The word list: lower-case key -> how to write it (the lower-case
  // spelling when the list has it, else its first capitalised one).
  std::map<std::string, std::string> words;
  {
    std::ifstream in = open_input(word_list);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line.find('\'') != std::string::npos || !is_ascii_printable(line) ||
          line.find('"') != std::string::npos || line.find(' ') != std::string::npos)
        continue;
      std::string key = lower(line);
      auto it = words.find(key);
      if (it == words.end()) words.emplace(key, line);
      else if (line == key) it->second = line;
    }
  }
  std::size_t inflected = 0;
  for (const auto& [key, written] : words) {
    for (int p = 0; p < kPosCount; ++p) {
      for (const BaseForm& form : find_base_forms(lexicon, static_cast<Pos>(p), key)) {
        const Lemma& base = lemmas[p].at(form.base);
        std::string definition = form.relation + " " + base.written + ": " +
                                 join_senses(base.senses, kMaxInflectedSenses);
        entries.push_back({key, 1, p, form.base, written, std::move(definition)});
        ++inflected;
      }
    }
  }

  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.key != b.key) return a.key < b.key;
    if (a.group != b.group) return a.group < b.group;
    if (a.pos != b.pos) return a.pos < b.pos;
    return a.base < b.base;
  });

  const std::string temporary = output + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) fail("cannot write " + temporary);
    for (const Entry& e : entries)
      out << '"' << e.word << "\",\"" << kPosType[e.pos] << "\",\"" << e.definition << "\"\n";
    out.flush();
    if (!out) fail("cannot write " + temporary);
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0) fail("cannot write " + output);
  std::cout << "vorn_dictgen: " << entries.size() << " entries (" << inflected
            << " inflected forms) in " << output << "\n";
  return 0;
}
