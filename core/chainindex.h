// The chain's own side structures, shared by the chain routines only: the
// free-slot map and the position index. Other subsystems use core/chain.h.
#pragma once

#include <cstdint>
#include <vector>

#include "core/chain.h"

// Position index: the text cells are grouped into blocks of consecutive
// cells (in list order); each block knows its first cell, its number of
// cells and its number of CR cells. The blocks are kept in list order, with
// running sums over them, so that the position of a cell in the text and the
// number of CRs before it cost a short walk inside one block.
struct CHAINBLOCK {
    int32_t HEAD;   // first cell of the block in list order; -1 when empty
    int32_t COUNT;  // cells in the block
    int32_t CRS;    // CR cells in the block
    int32_t ORDER;  // position of the block in BLOCKORDER
};

extern std::vector<int32_t> CELLBLOCK;       // per slot: its block; -1 for no text cell
extern std::vector<CHAINBLOCK> CHAINBLOCKS;  // the blocks, by handle
extern std::vector<int32_t> BLOCKORDER;      // block handles in list order
extern int64_t TEXTCELLS;                    // cells of the text
extern int64_t TEXTCRS;                      // CR cells of the text
// Counts the changes of the chain (links, characters, slots) made through
// the chain's routines and noticed by the audit; a layout made at one count
// still holds at the same count.
extern uint64_t CHAINSERIAL;

// Walks shorter than this go cell by cell; longer ones continue through the
// index.
constexpr int32_t WALKDIRECT = 256;

// A slot index inside the array: a link that can be followed.
inline bool FUNC_INARRAY(int32_t K) { return K >= 0 && K <= EOC && static_cast<size_t>(K) < THECHAIN.size(); }

// Brings the side structures up to date before they are read or changed:
// rebuilds them when they do not fit the array, and takes over hand edits of
// the cells next to the cursors that bypassed SUB_FREECELL and SUB_WRITECELL.
void SUB_CHAINAUDIT();
// Notes the cells next to the cursors for the next audit.
void SUB_CHAINWATCH();
// True when X is a cell of the text.
bool FUNC_INTEXT(int32_t X);
// Position of the text cell X in the text (from 0) and the CR cells before
// it. False when X is no cell of the text.
bool FUNC_LOCATECELL(int32_t X, int64_t& RANK, int64_t& CRSBEFORE);
// The cell at position R of the text (0 .. TEXTCELLS - 1).
int32_t FUNC_CELLATRANK(int64_t R);
// The number of cells a chain text of TEXT takes.
int64_t FUNC_CHAINTEXTLENGTH(const std::string& TEXT);
