// Reading the entries of GCIDE (the Collaborative International Dictionary
// of English, as Debian's dict-gcide ships it for dictd) for the dictionary
// generator: the word type and the first definition of one entry's text.
//
// An entry reads, for example:
//
//   Through \Through\, prep. [OE. thurgh, ...]
//      1. From end to end of, or from side to side of; ...
//         [1913 Webster]
//
// that is, the headword (and any other spellings) between backslashes, an
// optional pronunciation in parentheses, a comma, the word type, an optional
// etymology in square brackets, then the senses, each closed by a source
// mark in square brackets.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::dictgen {

struct GcideSense {
    std::string headword;    // the first spelling, in lower case, without accent and stress marks
    std::string type;        // "n.", "v.", "adj.", "adv.", "prep.", "conj." ...; "" when unknown
    std::string definition;  // the first sense, one line, without markup
};

namespace detail {

inline std::size_t skip_blanks(std::string_view s, std::size_t i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\t')) ++i;
    return i;
}

// The position after the bracket that closes the one at s[i] ("(" or "[").
inline std::size_t after_group(std::string_view s, std::size_t i) {
    const char open = s[i], close = open == '(' ? ')' : ']';
    int depth = 0;
    for (; i < s.size(); ++i) {
        if (s[i] == open) ++depth;
        if (s[i] == close && --depth == 0) return i + 1;
    }
    return s.size();
}

// GCIDE's type abbreviations, by their beginning, and the types the editor's
// dictionary shows for them; the first that matches counts.
struct TypeName {
    std::string_view raw;
    std::string_view type;
};
inline constexpr TypeName kTypes[] = {
    {"prop. n.", "n."},
    {"prop. a.", "adj."},
    {"n.", "n."},
    {"a.", "adj."},
    {"adj.", "adj."},
    {"v.", "v."},
    {"adv.", "adv."},
    {"prep.", "prep."},
    {"conj.", "conj."},
    {"pron.", "pron."},
    {"pers. pron.", "pron."},
    {"poss. pron.", "pron."},
    {"rel. pron.", "pron."},
    {"dem. pron.", "pron."},
    {"possessive pron.", "pron."},
    {"interj.", "interj."},
    {"definite article", "art."},
    {"indefinite article", "art."},
    {"p. a.", "adj."},
    {"imp.", "v."},
    {"p. p.", "v."},
    {"p. pr.", "v."},
    {"pret.", "v."},
    {"superl.", "adj."},
    {"compar.", "adj."},
};

inline std::string type_of(std::string_view raw) {
    for (const TypeName& t : kTypes)
        if (raw.starts_with(t.raw)) return std::string(t.type);
    return "";
}

// One line of plain text: markup braces dropped, runs of white space folded.
inline std::string plain(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '{' || c == '}') continue;
        if (c == '\n' || c == '\t') c = ' ';
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace detail

// The type and first definition of one entry; nothing when the text is not
// an entry of the form above or holds no definition.
inline std::optional<GcideSense> parse_gcide_entry(std::string_view e) {
    using namespace detail;
    // The headword and further spellings: "Word \Word\", ", Other \Oth"er\",
    // " or Other \Oth"er\".
    std::size_t i = e.find('\\');
    if (i == std::string_view::npos) return std::nullopt;
    std::size_t end = e.find('\\', i + 1);
    if (end == std::string_view::npos) return std::nullopt;
    std::string headword;
    for (char c : e.substr(i + 1, end - i - 1)) {
        if (c == '"' || c == '*' || c == '`' || c == '\'') continue;
        headword += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    i = end + 1;
    for (;;) {
        std::size_t j = skip_blanks(e, i);
        if (j < e.size() && e[j] == '(') j = skip_blanks(e, after_group(e, j));
        std::size_t k = j;
        if (k < e.size() && e[k] == ',') k = skip_blanks(e, k + 1);
        if (e.substr(k).starts_with("or ")) k = skip_blanks(e, k + 3);
        // Another spelling: a few words, then its own backslashes.
        const std::size_t slash = e.find('\\', k);
        const std::size_t line = e.find('\n', k);
        const std::size_t comma = e.find(',', k);
        if (slash != std::string_view::npos && slash < line && slash < comma && slash > k) {
            end = e.find('\\', slash + 1);
            if (end == std::string_view::npos) return std::nullopt;
            i = end + 1;
            continue;
        }
        i = j;
        break;
    }
    // The type: after a comma, up to the etymology, a semicolon or the line's
    // end.
    std::string type;
    if (i < e.size() && e[i] == ',') {
        i = skip_blanks(e, i + 1);
        std::size_t stop = i;
        while (stop < e.size() && e[stop] != '[' && e[stop] != ';' && e[stop] != '\n') ++stop;
        type = type_of(plain(e.substr(i, stop - i)));
        i = stop;
    }
    // The rest of the header: the etymology and whatever else stands on its
    // last line; then lines that begin with a bracket (a further etymology,
    // "[Written also ...]", a source mark).
    for (;;) {
        std::size_t j = e.find_first_of("[\n", i);
        if (j == std::string_view::npos) return std::nullopt;
        if (e[j] == '[') {
            i = after_group(e, j);
            continue;
        }
        i = j + 1;
        j = skip_blanks(e, i);
        if (j >= e.size() || e[j] != '[') break;
        i = j;
    }
    // The first sense: up to its source mark, an empty line, a note or a
    // quotation's source; a number or letter before it is dropped.
    std::string_view body = e.substr(i);
    std::size_t stop = body.size();
    for (std::string_view mark : {"[1913 Webster]", "[Webster", "[PJC]", "[WordNet", "[Century", "\n\n", "Note:", " --",
                                  "Syn:", "\n   2. ", "\n      (b) "}) {
        const std::size_t at = body.find(mark);
        if (at != std::string_view::npos && at < stop) stop = at;
    }
    std::string definition = plain(body.substr(0, stop));
    if (definition.starts_with("1. ")) definition.erase(0, 3);
    if (definition.starts_with("(a) ")) definition.erase(0, 4);
    if (definition.empty()) return std::nullopt;
    return GcideSense{headword, type, definition};
}

}  // namespace vorn::dictgen
