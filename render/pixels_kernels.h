// The row loops of pixels.h written once over a vector type: V gives the
// vector T of V::PIXELS packed colours and the few operations used below.
// Included by pixels_avx2.cpp and pixels_avx512.cpp after their target
// switch, each with its own V; it includes nothing itself, so that no
// shared library code is compiled for the wider instructions.
//
// Needs uint32_t, int32_t and the glow constants of pixels.h, included
// before the target switch. Each loop does whole vectors only and returns
// where it stopped; the caller finishes the row with the portable loop.

namespace {

// V::PIXELS pixels S blended over V::PIXELS pixels D by BlendColor's rule:
// each channel (S * a + D * (255 - a) + 127) / 255, with S = 255 in the
// alpha channel. Taking 128 from both colours lets one signed multiply-add
// of byte pairs form S * a + D * (255 - a) - 128 * 255 per channel without
// saturating; the division is a multiply-high and shift, exact for every
// value the sum can take (up to 65152).
template <class V>
inline typename V::T FUNC_BLENDV(typename V::T S, typename V::T D) {
    using T = typename V::T;
    const T SIGN = V::SET32(int32_t(0x80808080u));
    const T A = V::SHUFFLEBYTES(S, V::ALPHABYTES());
    const T NA = V::XOR(A, V::SET32(-1));
    const T SS = V::XOR(V::OR(S, V::SET32(int32_t(0xFF000000u))), SIGN);
    const T DD = V::XOR(D, SIGN);
    const T OFFSET = V::SET16(128 * 255 + 127);
    const T DIVIDE = V::SET16(int16_t(0x8081));
    const T LO = V::ADD16(V::MADDUBS(V::UNPACKLO8(A, NA), V::UNPACKLO8(SS, DD)), OFFSET);
    const T HI = V::ADD16(V::MADDUBS(V::UNPACKHI8(A, NA), V::UNPACKHI8(SS, DD)), OFFSET);
    return V::PACKUS16(V::SRL16(V::MULHIU16(LO, DIVIDE), 7), V::SRL16(V::MULHIU16(HI, DIVIDE), 7));
}

// floor(N / 160) in each 16-bit lane, for N up to 41899: (N >> 5) / 5 by a
// multiply-high, exact below 16384.
template <class V>
inline typename V::T FUNC_DIV160V(typename V::T N) {
    return V::MULHIU16(V::SRL16(N, 5), V::SET16(13108));
}

template <class V>
int32_t FUNC_COMPOSEROWV(uint32_t* OUT, uint32_t BASE, const uint32_t* const* LAYERS, int32_t COUNT, int32_t N) {
    using T = typename V::T;
    const T ALPHAMASK = V::SET32(int32_t(0xFF000000u));
    const T BASEV = V::SET32(int32_t(BASE));
    int32_t I = 0;
    for (; I + V::PIXELS <= N; I += V::PIXELS) {
        T C = BASEV;
        for (int32_t L = 0; L < COUNT; L++) {
            const T S = V::LOAD(LAYERS[L] + I);
            const T ALPHA = V::AND(S, ALPHAMASK);
            if (V::ALLZERO(ALPHA)) continue;  // all transparent
            C = V::ALLEQUAL32(ALPHA, ALPHAMASK) ? S : FUNC_BLENDV<V>(S, C);
        }
        V::STORE(OUT + I, C);
    }
    return I;
}

template <class V>
int32_t FUNC_GLOWROWV(const uint32_t* ABOVE, const uint32_t* ROW, const uint32_t* BELOW, const uint32_t* PRESENT,
                      uint32_t* OUT, int32_t W) {
    using T = typename V::T;
    const T PAIRMASK = V::SET32(0x00FF00FF);
    const T GREENMASK = V::SET32(int32_t(0xFF00FF00u));
    const T LOWMASK = V::SET32(0x0000FFFF);
    const T ONE = V::SET32(1);
    const T OPAQUE = V::SET32(255);
    const T MAXCOMPONENT = V::SET16(255);
    const T GAIN = V::SET16(GLOWGAINNUMERATOR);
    const T HALFDOWN = V::SET16(GLOWGAINHALFDOWN);
    const T TIEUP = V::SET16(GLOWGAINTIEUP);
    int32_t X = 1;
    for (; X + V::PIXELS <= W - 1; X += V::PIXELS) {
        const T N1 = V::LOAD(BELOW + X), N2 = V::LOAD(ROW + X - 1);
        const T N3 = V::LOAD(ROW + X + 1), N4 = V::LOAD(ABOVE + X);
        // Channel sums of the four neighbours: red and blue side by side in
        // the halves of each 32-bit lane; green, with alpha, whose carry
        // leaves the lane, in bits 8 to 17 of another.
        const T RB = V::ADD32(V::ADD32(V::AND(N1, PAIRMASK), V::AND(N2, PAIRMASK)),
                              V::ADD32(V::AND(N3, PAIRMASK), V::AND(N4, PAIRMASK)));
        const T GW = V::SRL32(V::ADD32(V::ADD32(V::AND(N1, GREENMASK), V::AND(N2, GREENMASK)),
                                       V::ADD32(V::AND(N3, GREENMASK), V::AND(N4, GREENMASK))),
                              8);
        const T G = V::AND(GW, LOWMASK);
        // Alpha: the three sums added, over 4, rounded ties to even.
        const T SUM = V::ADD32(V::ADD32(V::SRL32(RB, 16), V::AND(RB, LOWMASK)), G);
        const T EVEN = V::AND(V::SRL32(SUM, 2), ONE);
        const T ALPHA = V::MINU32(V::SRL32(V::ADD32(V::ADD32(SUM, ONE), EVEN), 2), OPAQUE);
        if (V::ALLZERO(ALPHA)) continue;  // all results transparent: nothing changes
        // Components in the 16-bit halves (FUNC_GLOWCOMPONENT).
        const T QRB = V::SUB16(FUNC_DIV160V<V>(V::ADD16(V::MULLO16(RB, GAIN), HALFDOWN)), V::CMPEQ16(RB, TIEUP));
        const T QG = V::SUB16(FUNC_DIV160V<V>(V::ADD16(V::MULLO16(GW, GAIN), HALFDOWN)), V::CMPEQ16(GW, TIEUP));
        const T C = V::OR(V::OR(V::SLL32(ALPHA, 24), V::AND(V::MINU16(QRB, MAXCOMPONENT), PAIRMASK)),
                          V::SLL32(V::AND(V::MINU16(QG, MAXCOMPONENT), LOWMASK), 8));
        // Where every result is opaque the new colours replace the pixels.
        V::STORE(OUT + X, V::ALLEQUAL32(ALPHA, OPAQUE) ? C : FUNC_BLENDV<V>(C, V::LOAD(PRESENT + X)));
    }
    return X;
}

}  // namespace
