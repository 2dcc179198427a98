// vorn_dictgen: writes the editor's word list "english.txt" from WordNet,
// a plain word list and GCIDE.
//
//   vorn_dictgen WORDNET_DIR WORD_LIST GCIDE_DIR OUTPUT
//
// WORDNET_DIR holds WordNet's index.*, data.* and *.exc files; WORD_LIST is
// one word a line in UTF-8 (such as /usr/share/dict/american-english);
// GCIDE_DIR holds gcide.index and gcide.dict.dz as Debian's dict-gcide
// installs them. Each line of the output is one entry in three
// double-quoted fields:
//
//   "word","type","definition"
//
// Every lemma of WordNet gets one line per part of speech (type "n.", "v.",
// "adj." or "adv."), its senses joined as "1. ...; 2. ...". Collocations
// ("ice_cream") are left out: the editor checks the spelling of single
// words, split at blanks, so they would only take up slots of its hash
// table, where every slot taken makes more misspellings pass unnoticed.
// Hyphenated words are kept for looking up. Words of the word list that
// WordNet does not hold for some part of speech but that are inflected
// forms of a lemma of it ("cats", "went", "happier") get a line of that type
// whose definition names the base form and repeats its definition.
//
// Every word of the word list is in the output, as the editor's typo print
// splits text into words: at its delimiters, so "don't" gives "don" and "t"
// and "cat's" gives "cat" and "s". A word that WordNet holds in no form
// ("the", "of", "and", "she") takes its type and first definition from
// GCIDE (the type "word" where GCIDE names none); the few left (parts of
// contractions such as "doesn", names) get the type "word" and name the
// words of the list they come from. Words with
// letters outside ASCII are written in code page 437, the editor's
// character set; words with characters it lacks are left out.
//
// The lines are sorted by the word in lower case; the output is the same on
// every run.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gcide.h"
#include "morphology.h"
#include "platform/raster.h"

namespace {

using vorn::dictgen::BaseForm;
using vorn::dictgen::kPosCount;
using vorn::dictgen::Lexicon;
using vorn::dictgen::Pos;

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
    std::string written;              // how the entry shows the word
    std::vector<std::string> senses;  // definitions in WordNet's sense order
};

struct Entry {
    std::string key;   // the word in lower case: the sort key
    int group;         // 0 lemma, 1 inflected form, 2 from GCIDE or the word list alone
    int pos;           // kPosCount for group 2
    std::string base;  // the base of an inflected form
    std::string word;
    std::string definition;
    std::string type;  // group 2 only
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
        if (c == '"')
            d = '\'';
        else if (c < 32 || c > 126)
            d = ' ';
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
std::map<std::string, Lemma> read_index(const std::string& path, const std::unordered_map<long, Synset>& synsets) {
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
                if (form.empty())
                    form = w;
                else if (form != w)
                    same_form = false;
                break;
            }
        }
        if (entry.senses.empty() || !is_ascii_printable(lemma) || lemma.find('_') != std::string::npos) continue;
        // The written form when every sense writes the word alike ("Paris",
        // "AIDS"), otherwise the lower-case lemma ("march": March and march).
        entry.written = same_form && !form.empty() ? form : lemma;
        if (entry.written.find('"') != std::string::npos) continue;
        lemmas.emplace(lemma, std::move(entry));
    }
    return lemmas;
}

void read_exceptions(const std::string& path, std::unordered_map<std::string, std::vector<std::string>>& out) {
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

// The characters that end a word for the editor's typo print.
constexpr std::string_view kWordDelimiters = " !@#$%^&*()-_=+[{]}\\|;:',<.>/?\"";

// A word-list line (UTF-8) in code page 437; nothing when it holds a
// character that code page 437 lacks, or bytes that are not UTF-8.
std::optional<std::string> to_cp437(const std::string& utf8) {
    static const std::map<uint32_t, char> bytes = [] {
        std::map<uint32_t, char> m;
        for (int c = 128; c < 256; ++c) m.emplace(CP437_TO_UNICODE[c], static_cast<char>(c));
        return m;
    }();
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 128) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        const std::size_t len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 0;
        if (len == 0 || i + len > utf8.size()) return std::nullopt;
        uint32_t cp = len == 2 ? c & 0x1Fu : c & 0x0Fu;
        for (std::size_t k = 1; k < len; ++k) {
            const unsigned char d = static_cast<unsigned char>(utf8[i + k]);
            if ((d & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (d & 0x3Fu);
        }
        auto it = bytes.find(cp);
        if (it == bytes.end()) return std::nullopt;
        out += it->second;
        i += len;
    }
    return out;
}

// GCIDE: the whole text of gcide.dict.dz (gzip-compatible) and, by the
// lower-case word, where its entries stand in it.
struct Gcide {
    std::string text;
    std::unordered_map<std::string, std::vector<std::pair<std::size_t, std::size_t>>> index;
};

std::size_t base64_number(const std::string& s) {
    static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::size_t v = 0;
    for (char c : s) {
        const std::size_t d = digits.find(c);
        if (d == std::string::npos) return std::string::npos;
        v = v * 64 + d;
    }
    return v;
}

Gcide read_gcide(const std::string& dir) {
    Gcide g;
    gzFile in = gzopen((dir + "/gcide.dict.dz").c_str(), "rb");
    if (!in) fail("cannot read " + dir + "/gcide.dict.dz");
    char buffer[1 << 16];
    int got;
    while ((got = gzread(in, buffer, sizeof buffer)) > 0) g.text.append(buffer, static_cast<std::size_t>(got));
    const bool failed = got < 0;
    gzclose(in);
    if (failed || g.text.empty()) fail("cannot read " + dir + "/gcide.dict.dz");
    std::ifstream index = open_input(dir + "/gcide.index");
    std::string line;
    while (std::getline(index, line)) {
        std::istringstream fields(line);
        std::string word, offset, length;
        if (!std::getline(fields, word, '\t') || !std::getline(fields, offset, '\t') || !std::getline(fields, length))
            continue;
        const std::size_t at = base64_number(offset), size = base64_number(length);
        if (at == std::string::npos || size == std::string::npos || at + size > g.text.size()) continue;
        if (word.find(' ') != std::string::npos) continue;
        g.index[lower(word)].emplace_back(at, size);
    }
    if (g.index.empty()) fail("no entries found in " + dir + "/gcide.index");
    return g;
}

// The entry of the word that gives a definition: the index also leads to
// entries of other words that mention it, and to obsolete senses. The
// first entry of the word itself, not obsolete, with a type is taken; lacking
// that, the first that comes nearest.
std::optional<vorn::dictgen::GcideSense> gcide_sense(const Gcide& g, const std::string& key) {
    auto it = g.index.find(key);
    if (it == g.index.end()) return std::nullopt;
    std::optional<vorn::dictgen::GcideSense> best;
    int best_score = -1;
    for (const auto& [at, size] : it->second) {
        auto sense = vorn::dictgen::parse_gcide_entry(std::string_view(g.text).substr(at, size));
        if (!sense) continue;
        sense->definition = clean_field(sense->definition);
        if (sense->definition.empty()) continue;
        const int score = (sense->headword == key) * 4 + (sense->definition.find("Obs.") == std::string::npos) * 2 +
                          !sense->type.empty();
        if (score > best_score) {
            best = std::move(sense);
            best_score = score;
        }
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: vorn_dictgen WORDNET_DIR WORD_LIST GCIDE_DIR OUTPUT\n";
        return 2;
    }
    const std::string wordnet = std::string(argv[1]) + "/";
    const std::string word_list = argv[2];
    const std::string gcide_dir = argv[3];
    const std::string output = argv[4];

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
            entries.push_back({lemma, 0, p, "", entry.written, join_senses(entry.senses, kMaxSenses), ""});

    // The word list: lower-case key -> how to write it (the lower-case
    // spelling when the list has it, else its first capitalised one); and
    // every word the typo print sees in it, with the lines it comes from.
    std::map<std::string, std::string> words;
    struct Piece {
        std::string written;
        std::vector<std::string> lines;  // lines of which it is only a part
    };
    std::map<std::string, Piece> pieces;
    {
        std::ifstream in = open_input(word_list);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (const auto text = to_cp437(line)) {
                for (std::size_t i = 0; i < text->size();) {
                    std::size_t j = text->find_first_of(kWordDelimiters, i);
                    if (j == std::string::npos) j = text->size();
                    if (j > i) {
                        const std::string piece = text->substr(i, j - i);
                        auto [it, added] = pieces.try_emplace(lower(piece), Piece{piece, {}});
                        if (!added && piece == lower(piece)) it->second.written = piece;
                        if (piece.size() < text->size() && it->second.lines.size() < 3)
                            it->second.lines.push_back(*text);
                    }
                    i = j + 1;
                }
            }
            if (line.empty() || line.find('\'') != std::string::npos || !is_ascii_printable(line) ||
                line.find('"') != std::string::npos || line.find(' ') != std::string::npos)
                continue;
            std::string key = lower(line);
            auto it = words.find(key);
            if (it == words.end())
                words.emplace(key, line);
            else if (line == key)
                it->second = line;
        }
    }
    std::size_t inflected = 0;
    for (const auto& [key, written] : words) {
        for (int p = 0; p < kPosCount; ++p) {
            for (const BaseForm& form : find_base_forms(lexicon, static_cast<Pos>(p), key)) {
                const Lemma& base = lemmas[p].at(form.base);
                std::string definition =
                    form.relation + " " + base.written + ": " + join_senses(base.senses, kMaxInflectedSenses);
                entries.push_back({key, 1, p, form.base, written, std::move(definition), ""});
                ++inflected;
            }
        }
    }

    // The words of the list that have no entry yet.
    std::set<std::string> known;
    for (const Entry& e : entries) known.insert(e.key);
    const Gcide gcide = read_gcide(gcide_dir);
    std::size_t from_gcide = 0, listed_only = 0;
    for (const auto& [key, piece] : pieces) {
        if (known.count(key)) continue;
        if (auto sense = gcide_sense(gcide, key)) {
            entries.push_back(
                {key, 2, kPosCount, "", piece.written, sense->definition, sense->type.empty() ? "word" : sense->type});
            ++from_gcide;
            continue;
        }
        std::string definition = "in the word list";
        if (!piece.lines.empty()) {
            definition = "as in";
            for (std::size_t i = 0; i < piece.lines.size(); ++i) definition += (i ? ", " : " ") + piece.lines[i];
        }
        entries.push_back({key, 2, kPosCount, "", piece.written, clean_field(definition), "word"});
        ++listed_only;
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
            out << '"' << e.word << "\",\"" << (e.group == 2 ? e.type : std::string(kPosType[e.pos])) << "\",\""
                << e.definition << "\"\n";
        out.flush();
        if (!out) fail("cannot write " + temporary);
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0) fail("cannot write " + output);
    std::cout << "vorn_dictgen: " << entries.size() << " entries (" << inflected << " inflected forms, " << from_gcide
              << " from GCIDE, " << listed_only << " from the word list alone) in " << output << "\n";
    return 0;
}
