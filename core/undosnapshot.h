// One slot of the undo ring: a whole text of the active tab, held as a list
// of pieces of immutable, shared buffers. Neighbouring snapshots share the
// buffers of what they have in common, so a slot costs about the size of
// the edit that made it, not the size of the whole text. A slot reads and
// writes like a text: it is made from a text and converts back to one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A stretch of one shared buffer.
struct UNDOPIECE {
    std::shared_ptr<const std::string> BUFFER;
    size_t OFFSET;
    size_t LENGTH;
};

struct UNDOSNAPSHOT {
    // The pieces in text order; empty (no list) for a slot never written.
    std::shared_ptr<const std::vector<UNDOPIECE>> PIECES;
    size_t LENGTH = 0;
    // Bytes the pieces hold (their buffers and the list), or more: what a
    // snapshot made from this one can hold is bounded without reading every
    // buffer.
    size_t HELD = 0;
    // Which snapshot this is (a number of its own, 0 for an empty slot), the
    // snapshot it was made from (0 when none), and the stretch CHANGEFROM ..
    // CHANGETO - 1 of its text that differs from that one's: the text
    // before it and the text after it are the same in both.
    uint64_t SERIAL = 0;
    uint64_t BASESERIAL = 0;
    size_t CHANGEFROM = 0;
    size_t CHANGETO = 0;

    // A slot is set from a text and read as one (both on purpose implicit,
    // so that the ring's table reads like a table of texts).
    UNDOSNAPSHOT() = default;
    UNDOSNAPSHOT(const std::string& TEXT);
    UNDOSNAPSHOT(std::string&& TEXT);
    UNDOSNAPSHOT(const char* TEXT);
    // A slot holding the shared text BUFFER as it is (not copied).
    explicit UNDOSNAPSHOT(std::shared_ptr<const std::string> BUFFER);
    // The whole text the slot holds; the empty text for an empty slot.
    operator std::string() const;
    bool empty() const { return LENGTH == 0; }
    size_t size() const { return LENGTH; }
};

bool operator==(const UNDOSNAPSHOT& A, const std::string& B);
