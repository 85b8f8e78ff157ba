#pragma once

// The ways the contact search's loops over lists can run: plainly, one element
// after another, four elements at once with AVX2, or eight with AVX-512 (F,
// VL and DQ) where a loop gains from it and four elsewhere; x86-64 only.
// Debian's amd64 baseline has neither, so the way is chosen at run time, once,
// for the processor; every way gives the same bits.
enum class WidePath { plain, avx2, avx512 };

// Whether this processor can run the path.
bool widePathAvailable(WidePath path);

// The fastest path this processor has, which the program takes throughout.
WidePath fastestWidePath();
