// What the history knows of the chain's text since the chain last held the
// text of a snapshot (a load, a push, a step through the ring), read from
// the chain's change log: where the text stayed the same (its first HEAD and
// its last TAIL characters are those of the snapshot), and, while the
// history is on, the text itself as that snapshot's list of pieces changed
// edit by edit, sharing the chunks the edits do not touch. The next push
// takes the list as it stands instead of reading the chain; edits spread all
// over a long text then cost the push nothing more than the last of them.
// The plain comparison of the chain with the snapshot stays for whatever
// the log cannot tell (a lost change, a list grown past what a snapshot may
// hold, a chain whose snapshot is not known).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/chain.h"
#include "core/undosnapshot.h"

class UNDOTRAIL {
public:
    // The chain holds the text of S now (the hand edits taken over first):
    // the marks count from here, and the list is kept from S's.
    void SUB_START(const UNDOSNAPSHOT& S);
    // No list is kept until the next start (the marks go on).
    void SUB_STOP();
    // Takes the changes the log recorded since the last time.
    void SUB_FOLLOW();
    // Whether the marks count from S's text.
    bool FUNC_HOLDS(const UNDOSNAPSHOT& S) const { return S.PIECES && MARKED.lock() == S.PIECES; }
    // The first HEAD and the last TAIL cells of the chain's text are those it
    // began and ended with at the start (at least that many; 0 after a lost
    // change). As of the last SUB_FOLLOW.
    size_t FUNC_HEAD() const { return static_cast<size_t>(HEAD); }
    size_t FUNC_TAIL() const { return static_cast<size_t>(TAIL); }
    // The pieces of the chain's text, of N characters, when they were kept
    // since the chain held BASE's text; HELD then bounds the bytes they hold
    // (counting BASE's as BASE.HELD does). Null otherwise.
    std::shared_ptr<const UNDOPIECES> FUNC_PIECES(const UNDOSNAPSHOT& BASE, size_t N, size_t& HELD) const;
    // The list as it stands (null when nothing is kept).
    const std::shared_ptr<const UNDOPIECES>& FUNC_LIST() const { return LIST; }

private:
    void SUB_TAKE(const CHAINCHANGE& C);
    void SUB_APPLY(const CHAINCHANGE& C);
    void SUB_DROPLIST();
    int32_t READER = -1;                     // the history's reader of the change log
    uint64_t SEEN = 0;                       // the changes up to this serial are taken
    std::weak_ptr<const UNDOPIECES> MARKED;  // the snapshot the marks count from
    int64_t HEAD = 0;
    int64_t TAIL = 0;
    int64_t LENGTH = 0;                      // cells of the text, while the marks know it
    std::weak_ptr<const UNDOPIECES> ORIGIN;  // the list of the snapshot the edits start from
    std::shared_ptr<const UNDOPIECES> LIST;
    size_t ORIGINHELD = 0;
    size_t ADDED = 0;  // bytes of the buffers made since the start
};

// The trail of the active tab's history (core/undotrail.cpp).
extern UNDOTRAIL THEUNDOTRAIL;
// Whether the history keeps its next step edit by edit (true), or compares
// the chain with the last snapshot at each push (false: the plain way, for
// comparisons).
extern bool UNDOTRAILON;
