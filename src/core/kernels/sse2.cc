// SPDX-License-Identifier: GPL-3.0-or-later
// The kernels two bodies at a time (SSE2). Built with -msse2 only; see kernels.h
// for why nothing here may be an inline function shared with other files.
#include <emmintrin.h>

#include "core/kernels/lanes.h"

namespace sidereon::kernels {
namespace {

struct TwoLanes {
    using V = __m128d;
    using M = __m128d;  // all ones or all zeros per lane
    static constexpr int kWidth = 2;

    static V load(const double* p) { return _mm_loadu_pd(p); }
    static void store(double* p, V v) { _mm_storeu_pd(p, v); }
    static V set1(double v) { return _mm_set1_pd(v); }
    static V add(V a, V b) { return _mm_add_pd(a, b); }
    static V sub(V a, V b) { return _mm_sub_pd(a, b); }
    static V mul(V a, V b) { return _mm_mul_pd(a, b); }
    static V div(V a, V b) { return _mm_div_pd(a, b); }
    static V sqrt(V a) { return _mm_sqrt_pd(a); }
    static V min(V a, V b) { return _mm_min_pd(a, b); }
    static double smallest(V a) {
        V high = _mm_unpackhi_pd(a, a);
        return _mm_cvtsd_f64(_mm_min_sd(a, high));
    }
    static M greater(V a, V b) { return _mm_cmpgt_pd(a, b); }
    static M greaterEqual(V a, V b) { return _mm_cmpge_pd(a, b); }
    static M less(V a, V b) { return _mm_cmplt_pd(a, b); }
    static M notEqual(V a, V b) { return _mm_cmpneq_pd(a, b); }
    static M both(M a, M b) { return _mm_and_pd(a, b); }
    static M either(M a, M b) { return _mm_or_pd(a, b); }
    static M butNot(M a, M b) { return _mm_andnot_pd(b, a); }
    static M lanesBelow(int count) {
        return _mm_cmplt_pd(_mm_set_pd(1.0, 0.0), _mm_set1_pd(static_cast<double>(count)));
    }
    static bool any(M m) { return _mm_movemask_pd(m) != 0; }
    static V select(M m, V a, V b) { return _mm_or_pd(_mm_and_pd(m, a), _mm_andnot_pd(m, b)); }
    static void addInOrder(double& sum, V terms) {
        V s = _mm_add_sd(_mm_set_sd(sum), terms);
        s = _mm_add_sd(s, _mm_unpackhi_pd(terms, terms));
        sum = _mm_cvtsd_f64(s);
    }
};

}  // namespace

const KernelSet kSse2Kernels = kernelSetOf<TwoLanes>();

}  // namespace sidereon::kernels
