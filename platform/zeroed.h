// Memory that reads as zeros without being written: a large block comes
// from the system as untouched pages (which cost nothing until first used),
// and an element made without a value is left as it is. For element types
// whose zero bits are their empty value.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

template <class T>
struct ZEROEDALLOCATOR {
    using value_type = T;
    ZEROEDALLOCATOR() = default;
    template <class U>
    ZEROEDALLOCATOR(const ZEROEDALLOCATOR<U>&) {}
    T* allocate(size_t N) {
        if (void* P = std::calloc(N, sizeof(T))) return static_cast<T*>(P);
        throw std::bad_alloc();
    }
    void deallocate(T* P, size_t) { std::free(P); }
    template <class U>
    void construct(U* P) {
        ::new (static_cast<void*>(P)) U;
    }
    template <class U, class... ARGS>
    void construct(U* P, ARGS&&... VALUES) {
        ::new (static_cast<void*>(P)) U(std::forward<ARGS>(VALUES)...);
    }
    template <class U>
    bool operator==(const ZEROEDALLOCATOR<U>&) const {
        return true;
    }
};
