// One slot of the undo ring: a whole text of the active tab, held as a list
// of pieces of immutable, shared buffers (the list itself in shared chunks). Neighbouring snapshots share the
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

// A run of pieces in text order, shared by every list that holds it.
struct UNDOCHUNK {
    std::vector<UNDOPIECE> PIECES;
    size_t LENGTH = 0;  // characters
};

// The pieces of a snapshot, in chunks of at most CHUNKPIECES pieces that
// the snapshots made one from another share, and a tail of its own pieces
// after them: a snapshot made from another shares the chunks its change
// does not touch and copies only the pieces around the change, so that a
// step over a long list of pieces costs about a chunk, not the list. It
// reads like a table of pieces in text order (walking it forward or
// backward, piece by piece, costs no search).
class UNDOPIECES {
public:
    static constexpr size_t CHUNKPIECES = 128;
    size_t size() const { return TAILPIECE + TAIL.size(); }
    bool empty() const { return size() == 0; }
    // Characters of the text.
    size_t FUNC_LENGTH() const { return LENGTH; }
    const UNDOPIECE& operator[](size_t I) const {
        if (I >= TAILPIECE) return TAIL[I - TAILPIECE];
        if (HINT >= CHUNKS.size() || I < CHUNKS[HINT].FIRSTPIECE || I >= FUNC_PARTPIECE(HINT + 1))
            HINT = FUNC_CHUNKOF(I);
        return CHUNKS[HINT].CHUNK->PIECES[I - CHUNKS[HINT].FIRSTPIECE];
    }
    const UNDOPIECE& front() const { return FUNC_PART(0).front(); }
    const UNDOPIECE& back() const { return TAIL.empty() ? CHUNKS.back().CHUNK->PIECES.back() : TAIL.back(); }
    // The piece holding position AT of the text (AT below the length), and
    // POS, the position where it starts.
    size_t FUNC_PIECEAT(size_t AT, size_t& POS) const;
    // The shared chunks and the list's own tail.
    size_t FUNC_CHUNKCOUNT() const { return CHUNKS.size(); }
    size_t FUNC_CHUNKROOM() const { return CHUNKS.capacity(); }
    const UNDOCHUNK& FUNC_CHUNK(size_t C) const { return *CHUNKS[C].CHUNK; }
    const std::vector<UNDOPIECE>& FUNC_TAIL() const { return TAIL; }
    static constexpr size_t ENTRYBYTES = sizeof(std::shared_ptr<const UNDOCHUNK>) + 2 * sizeof(size_t);

    class const_iterator {
    public:
        const_iterator(const UNDOPIECES* L, size_t C, size_t I) : LIST(L), PART(C), INDEX(I) {}
        const UNDOPIECE& operator*() const { return LIST->FUNC_PART(PART)[INDEX]; }
        const UNDOPIECE* operator->() const { return &**this; }
        const_iterator& operator++() {
            if (++INDEX == LIST->FUNC_PART(PART).size()) {
                ++PART;
                INDEX = 0;
            }
            return *this;
        }
        bool operator==(const const_iterator& O) const { return PART == O.PART && INDEX == O.INDEX; }
        bool operator!=(const const_iterator& O) const { return !(*this == O); }

    private:
        const UNDOPIECES* LIST;
        size_t PART, INDEX;
    };
    const_iterator begin() const { return const_iterator(this, 0, 0); }
    const_iterator end() const { return const_iterator(this, FUNC_PARTS(), 0); }

private:
    friend class UNDOPIECEBUILDER;
    struct ENTRY {
        std::shared_ptr<const UNDOCHUNK> CHUNK;  // never empty
        size_t FIRSTPIECE;                       // the index of its first piece
        size_t FIRSTCHAR;                        // the position of its first character
    };
    std::vector<ENTRY> CHUNKS;
    std::vector<UNDOPIECE> TAIL;
    size_t TAILPIECE = 0;  // the index of the tail's first piece
    size_t TAILCHAR = 0;   // the position of its first character
    size_t LENGTH = 0;
    mutable size_t HINT = 0;  // the chunk read last

    // The parts: the chunks, then the tail when it has pieces.
    size_t FUNC_PARTS() const { return CHUNKS.size() + (TAIL.empty() ? 0 : 1); }
    const std::vector<UNDOPIECE>& FUNC_PART(size_t C) const {
        return C < CHUNKS.size() ? CHUNKS[C].CHUNK->PIECES : TAIL;
    }
    // The index of part C's first piece and the position of its first
    // character (for C the number of parts: the totals).
    size_t FUNC_PARTPIECE(size_t C) const {
        return C < CHUNKS.size() ? CHUNKS[C].FIRSTPIECE : C == CHUNKS.size() ? TAILPIECE : size();
    }
    size_t FUNC_PARTCHAR(size_t C) const {
        return C < CHUNKS.size() ? CHUNKS[C].FIRSTCHAR : C == CHUNKS.size() && !TAIL.empty() ? TAILCHAR : LENGTH;
    }
    size_t FUNC_CHUNKOF(size_t I) const;
    // The part holding position AT (below the length).
    size_t FUNC_PARTAT(size_t AT) const;
};

// Makes a list of pieces in text order: pieces added one by one (a piece
// that continues the one before it in the same buffer joins it), and
// stretches of another list, whose whole chunks are shared.
class UNDOPIECEBUILDER {
public:
    void SUB_ADD(UNDOPIECE P);
    // The stretch FROM .. FROM + LENGTH of the text of LIST.
    void SUB_ADDSTRETCH(const UNDOPIECES& LIST, size_t FROM, size_t LENGTH);
    // Pieces added so far, and those of them not in shared chunks.
    size_t size() const { return OUT.size() + PENDING.size(); }
    size_t FUNC_NEWPIECES() const { return NEWPIECES + PENDING.size(); }
    // The list made (the builder is empty afterwards).
    UNDOPIECES FUNC_DONE();

private:
    UNDOPIECES OUT;
    std::vector<UNDOPIECE> PENDING;  // the pieces after the last chunk, not yet in one
    size_t NEWPIECES = 0;
    // A chunk made from fewer pieces than this stands only at an end of the
    // list.
    static constexpr size_t MINPIECES = UNDOPIECES::CHUNKPIECES / 4;
    void SUB_ADDCHUNK(std::shared_ptr<const UNDOCHUNK> C);
    void SUB_FLUSH();
    // The first COUNT pending pieces as a chunk.
    void SUB_FLUSHPIECES(size_t COUNT);
    // Whether P continues the last pending piece in its buffer, which then
    // takes it in.
    bool FUNC_JOINS(const UNDOPIECE& P);
};

struct UNDOSNAPSHOT {
    // The pieces in text order; empty (no list) for a slot never written.
    std::shared_ptr<const UNDOPIECES> PIECES;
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

// ---------------------------------------------------------------- what a snapshot may hold
// A snapshot is stored whole again beyond this many pieces, or, in a long
// text, beyond one piece for every PIECESPAN characters: edits spread over a
// large text then keep sharing it for many steps, while the piece lists of
// all the slots together stay small beside the text.
constexpr size_t PIECELIMIT = 128;
constexpr size_t PIECESPAN = 4096;
inline size_t FUNC_MOSTPIECES(size_t LENGTH) { return LENGTH / PIECESPAN > PIECELIMIT ? LENGTH / PIECESPAN : PIECELIMIT; }
// Pieces of at most this many bytes are copied into the piece of a change
// next to them rather than kept apart.
constexpr size_t SMALLPIECE = 64;
// Bytes a shared text takes: its shared block and its room outside it.
size_t FUNC_BLOCKBYTES(const std::string& B);
// The text of the stretch FROM .. FROM + LENGTH of the list's text.
std::string FUNC_PIECESTEXT(const UNDOPIECES& L, size_t FROM, size_t LENGTH);
// Where the piece holding position AT - 1 starts when it is a small piece;
// otherwise AT.
size_t FUNC_SMALLPIECESTART(const UNDOPIECES& L, size_t AT);
// Where the piece holding position AT ends when it is a small piece;
// otherwise AT.
size_t FUNC_SMALLPIECEEND(const UNDOPIECES& L, size_t AT);
