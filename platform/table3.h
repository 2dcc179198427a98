// A table of three indexes in one block of memory, read as TABLE[i][j][k]
// like a list of lists of lists: one allocation with its pages made at
// once, where nested lists take an allocation for every inner list and a
// page fault for every page they fill.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/platform.h"

template <class T>
class TABLE3 {
public:
    // The entries of one first index.
    struct SLICE {
        T* FIRST;
        size_t EACH, COUNT;
        std::span<T> operator[](size_t J) const { return {FIRST + J * EACH, EACH}; }
        size_t size() const { return COUNT; }
    };
    SLICE operator[](size_t I) { return {ALL.data() + I * ROWS * EACH, EACH, ROWS}; }
    size_t size() const { return COLUMNS; }
    // X by Y by K entries, each made anew (a value-initialised T).
    void SUB_SHAPE(size_t X, size_t Y, size_t K) {
        COLUMNS = X, ROWS = Y, EACH = K;
        ALL.clear();
        ReserveLargeRoom(ALL, X * Y * K);
        ALL.resize(X * Y * K);
    }

private:
    std::vector<T> ALL;
    size_t COLUMNS = 0, ROWS = 0, EACH = 0;
};
