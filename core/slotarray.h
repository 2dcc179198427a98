// An array of plain values (numbers) whose memory grows in place: the room
// is mapped from the system and, when it must grow, moved by the system to
// a larger place without copying its contents (mremap). The chain's arrays
// that grow with the slots use it, so that a growth step of a text of many
// megabytes costs no copy of the arrays. Otherwise it reads like a
// std::vector of the same values (the functions the store uses).
#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

template <class T>
class SLOTARRAY {
    static_assert(std::is_trivially_copyable_v<T>, "the values are moved as bytes");

public:
    SLOTARRAY() = default;
    SLOTARRAY(size_t N, const T& V) { assign(N, V); }
    SLOTARRAY(const SLOTARRAY& O) {
        reserve(O.N);
        if (O.N) std::memcpy(P, O.P, O.N * sizeof(T));
        N = O.N;
    }
    SLOTARRAY(SLOTARRAY&& O) noexcept { swap(O); }
    SLOTARRAY& operator=(SLOTARRAY O) noexcept {
        swap(O);
        return *this;
    }
    ~SLOTARRAY() {
        if (P) munmap(P, ROOM);
    }

    T& operator[](size_t K) { return P[K]; }
    const T& operator[](size_t K) const { return P[K]; }
    T* data() { return P; }
    const T* data() const { return P; }
    T* begin() { return P; }
    T* end() { return P + N; }
    const T* begin() const { return P; }
    const T* end() const { return P + N; }
    size_t size() const { return N; }
    bool empty() const { return N == 0; }
    size_t capacity() const { return BYTES / sizeof(T); }

    // Room for M values, taken now (std::bad_alloc when the system has
    // none; the array is then as it was). The room mapped reaches further,
    // untouched (no memory until written): an array that grows later takes
    // the next part in place, without a move (a move of a mapping costs
    // every thread of the program a flush of its address cache).
    void reserve(size_t M) {
        if (M <= capacity()) return;
        const size_t NEED = (M * sizeof(T) + PAGE - 1) / PAGE * PAGE;
        if (NEED > ROOM) SUB_MAP(2 * NEED);
        BYTES = NEED;
    }
    void resize(size_t M, const T& V = T()) {
        reserve(M);
        if (M > N) std::fill(P + N, P + M, V);
        N = M;
    }
    void assign(size_t M, const T& V) {
        N = 0;
        resize(M, V);
    }
    void push_back(const T& V) {
        if (N == capacity()) reserve(std::max<size_t>(N + 1, N + N / 2));
        P[N++] = V;
    }
    void clear() { N = 0; }
    void swap(SLOTARRAY& O) noexcept {
        std::swap(P, O.P);
        std::swap(N, O.N);
        std::swap(BYTES, O.BYTES);
        std::swap(ROOM, O.ROOM);
    }

private:
    static constexpr size_t PAGE = 4096;
    T* P = nullptr;
    size_t N = 0;
    size_t BYTES = 0;  // the room reserved (a whole number of pages)
    size_t ROOM = 0;   // the room mapped (BYTES or more)

    // WANT bytes of room mapped (more than now), the values kept.
    void SUB_MAP(size_t WANT) {
        void* Q = P ? mremap(P, ROOM, WANT, MREMAP_MAYMOVE) : MAP_FAILED;
        if (Q == MAP_FAILED) {
            // A new place (the first, or where the room could not be moved
            // whole: advice given to a part of it, such as large pages, makes
            // it more than one piece), the values copied over.
            Q = mmap(nullptr, WANT, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (Q == MAP_FAILED) throw std::bad_alloc();
            if (P) {
                std::memcpy(Q, P, N * sizeof(T));
                munmap(P, ROOM);
            }
        }
        P = static_cast<T*>(Q);
        ROOM = WANT;
    }
};
