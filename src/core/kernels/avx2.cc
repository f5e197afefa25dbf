// SPDX-License-Identifier: GPL-3.0-or-later
// The kernels four bodies at a time (AVX2). Built with -mavx2 and never -mfma: a fused
// multiply-add would round once where the formula rounds twice. See kernels.h for
// why nothing here may be an inline function shared with other files.
#include <immintrin.h>

#include "core/kernels/lanes.h"

namespace sidereon::kernels {
namespace {

struct FourLanes {
    using V = __m256d;
    using M = __m256d;  // all ones or all zeros per lane
    static constexpr int kWidth = 4;

    static V load(const double* p) { return _mm256_loadu_pd(p); }
    static void store(double* p, V v) { _mm256_storeu_pd(p, v); }
    static V set1(double v) { return _mm256_set1_pd(v); }
    static V add(V a, V b) { return _mm256_add_pd(a, b); }
    static V sub(V a, V b) { return _mm256_sub_pd(a, b); }
    static V mul(V a, V b) { return _mm256_mul_pd(a, b); }
    static V div(V a, V b) { return _mm256_div_pd(a, b); }
    static V sqrt(V a) { return _mm256_sqrt_pd(a); }
    static V min(V a, V b) { return _mm256_min_pd(a, b); }
    static double smallest(V a) {
        __m128d m = _mm_min_pd(_mm256_castpd256_pd128(a), _mm256_extractf128_pd(a, 1));
        return _mm_cvtsd_f64(_mm_min_sd(m, _mm_unpackhi_pd(m, m)));
    }
    static M greater(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
    static M greaterEqual(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
    static M less(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
    static M notEqual(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_NEQ_UQ); }
    static M both(M a, M b) { return _mm256_and_pd(a, b); }
    static M either(M a, M b) { return _mm256_or_pd(a, b); }
    static M butNot(M a, M b) { return _mm256_andnot_pd(b, a); }
    static M lanesBelow(int count) {
        return _mm256_cmp_pd(_mm256_set_pd(3.0, 2.0, 1.0, 0.0),
                             _mm256_set1_pd(static_cast<double>(count)), _CMP_LT_OQ);
    }
    static bool any(M m) { return _mm256_movemask_pd(m) != 0; }
    static V select(M m, V a, V b) { return _mm256_blendv_pd(b, a, m); }
    static void addInOrder(double& sum, V terms) {
        const __m128d low = _mm256_castpd256_pd128(terms);
        const __m128d high = _mm256_extractf128_pd(terms, 1);
        __m128d s = _mm_add_sd(_mm_set_sd(sum), low);
        s = _mm_add_sd(s, _mm_unpackhi_pd(low, low));
        s = _mm_add_sd(s, high);
        s = _mm_add_sd(s, _mm_unpackhi_pd(high, high));
        sum = _mm_cvtsd_f64(s);
    }
};

}  // namespace

const KernelSet kAvx2Kernels = kernelSetOf<FourLanes>();

}  // namespace sidereon::kernels
