// The text of the history's next step, kept edit by edit. From the moment
// the chain holds the text of a snapshot (a load, a push, a step through the
// ring), the chain tells the trail of every edit as it happens, and the
// trail changes that snapshot's list of pieces with it, sharing the chunks
// the edit does not touch: the next push takes the list as it stands
// instead of reading the chain. Edits spread all over a long text then
// cost the push nothing more than the last of them; the plain comparison of
// the chain with the snapshot stays for whatever the trail cannot tell (a
// rebuild, a hand edit, a list grown past what a snapshot may hold).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/chain.h"
#include "core/undosnapshot.h"

class UNDOTRAIL final : public CHAINEDITWATCHER {
public:
    // The chain holds the text of S now: the edits are kept from here on.
    void SUB_START(const UNDOSNAPSHOT& S);
    // Nothing is kept until the next start.
    void SUB_STOP();
    // The pieces of the chain's text, of N characters, when they were kept
    // since the chain held BASE's text; HELD then bounds the bytes they hold
    // (counting BASE's as BASE.HELD does). Null otherwise.
    std::shared_ptr<const UNDOPIECES> FUNC_PIECES(const UNDOSNAPSHOT& BASE, size_t N, size_t& HELD) const;
    // The list as it stands (null when nothing is kept).
    const std::shared_ptr<const UNDOPIECES>& FUNC_LIST() const { return LIST; }

    void SUB_REPLACED(int64_t AT, int64_t REMOVED, std::string&& CHARS) override;
    void SUB_LOST() override { SUB_STOP(); }

private:
    void SUB_APPLY(int64_t AT, int64_t REMOVED, std::string&& CHARS);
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
