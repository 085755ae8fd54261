// How the phaser loop is built: the two-lane vector it computes in, the
// flavours of its source (with the x86 specifics or without them), and the
// builds that compile it (AVX, SSE2, portable), one of which a block runs.
// Which one is chosen, and the override for tests, is in
// plugphaserbuilds.cpp; the loop itself is in plugphaser.cpp.
#pragma once

#include "processor/plugphaservariant.h"
#include "pluginterfaces/vst/vsttypes.h"

#if defined(__x86_64__) || defined(__i386__)
#define ZY_PHASER_X86 1
#include <immintrin.h>
#else
#define ZY_PHASER_X86 0
#endif

// The loop's lambdas are inlined like the loop itself. (A macro, because
// clang-format takes a lambda's attribute for the start of a block.)
#define ZY_ALWAYS_INLINE __attribute__ ((always_inline))

namespace Steinberg {
namespace Vst {
namespace PhaserBuild {

// Left and right side by side; each lane does exactly the scalar operations
// of its channel.
typedef double Pair __attribute__ ((vector_size (16)));

inline Pair pairOf (double left, double right)
{
	Pair pair = {left, right};
	return pair;
}

// The loop's source is built in two flavours: with the x86 specifics below,
// or without them, as machines without x86 build it.
struct PortableBuild
{
};
#if ZY_PHASER_X86
struct X86Build
{
};
// The x86 flavour built for processors with AVX, where a few helpers use its
// wider registers.
struct AvxBuild : X86Build
{
};
#endif

// Hides a constant from the compiler, which would otherwise rebuild it from
// a scalar in every sample instead of keeping it.
inline Pair opaque (PortableBuild, Pair value)
{
	return value;
}

#if ZY_PHASER_X86
inline Pair opaque (X86Build, Pair value)
{
	__asm__("" : "+x"(value));
	return value;
}
#endif

// Samples in and out, widened to and narrowed from doubles; on x86 the
// stores are spelled out so that the right lane goes straight to memory.
inline Pair loadFrame (PortableBuild, const Sample64* left, const Sample64* right, int32 i)
{
	return pairOf (left[i], right[i]);
}

template <typename Build>
inline Pair loadFrame (Build, const Sample32* left, const Sample32* right, int32 i)
{
	return pairOf (static_cast<double> (left[i]), static_cast<double> (right[i]));
}

inline void storeFrame (PortableBuild, Sample64* left, Sample64* right, int32 i, Pair o)
{
	left[i] = o[0];
	right[i] = o[1];
}

inline void storeFrame (PortableBuild, Sample32* left, Sample32* right, int32 i, Pair o)
{
	left[i] = static_cast<Sample32> (o[0]);
	right[i] = static_cast<Sample32> (o[1]);
}

#if ZY_PHASER_X86
inline Pair loadFrame (X86Build, const Sample64* left, const Sample64* right, int32 i)
{
	return (Pair)_mm_loadh_pd (_mm_load_sd (left + i), right + i);
}

inline void storeFrame (X86Build, Sample64* left, Sample64* right, int32 i, Pair o)
{
	_mm_storel_pd (left + i, (__m128d)o);
	_mm_storeh_pd (right + i, (__m128d)o);
}

inline void storeFrame (X86Build, Sample32* left, Sample32* right, int32 i, Pair o)
{
	// Both lanes narrowed at once, to the nearest float as a cast does.
	const __m128 narrow = _mm_cvtpd_ps ((__m128d)o);
	left[i] = narrow[0];
	right[i] = narrow[1];
}
#endif

// Whether either lane may be beyond its limit: true for every lane whose
// magnitude is beyond it, and perhaps for a few that are not (one exactly at
// it, a NaN), which the caller then tells apart.
inline bool eitherMayBeBeyond (PortableBuild, Pair value, Pair limitSquared)
{
	return value[0] * value[0] >= limitSquared[0] || value[1] * value[1] >= limitSquared[1];
}

// The largest magnitude among count samples; NaNs are passed over.
template <typename Sample>
inline double peakOf (PortableBuild, const Sample* samples, int32 count)
{
	Sample peak = 0;
	for (int32 i = 0; i < count; ++i)
	{
		const Sample magnitude = __builtin_fabs (samples[i]);
		peak = magnitude > peak ? magnitude : peak;
	}
	return peak;
}

#if ZY_PHASER_X86
// On the square the test needs no constant that would take a register; the
// difference is negative exactly where the square is below the limit's.
inline bool eitherMayBeBeyond (X86Build, Pair value, Pair limitSquared)
{
	return _mm_movemask_pd ((__m128d)(value * value - limitSquared)) != 3;
}

// Four floats or two doubles at a time; the maximum instructions answer their
// second operand, the peak so far, where the first is a NaN.
inline __m128 magnitudes (const Sample32* at)
{
	return _mm_andnot_ps (_mm_set1_ps (-0.0f), _mm_loadu_ps (at));
}
inline __m128d magnitudes (const Sample64* at)
{
	return _mm_andnot_pd (_mm_set1_pd (-0.0), _mm_loadu_pd (at));
}
inline __m128 largest (__m128 a, __m128 b)
{
	return _mm_max_ps (a, b);
}
inline __m128d largest (__m128d a, __m128d b)
{
	return _mm_max_pd (a, b);
}
inline double largestLane (__m128 v)
{
	v = _mm_max_ps (v, _mm_movehl_ps (v, v));
	v = _mm_max_ss (v, _mm_shuffle_ps (v, v, 1));
	return _mm_cvtss_f32 (v);
}
inline double largestLane (__m128d v)
{
	return _mm_cvtsd_f64 (_mm_max_sd (v, _mm_unpackhi_pd (v, v)));
}

// Eight floats or four doubles at a time.
inline __attribute__ ((target ("avx"))) __m256 magnitudes256 (const Sample32* at)
{
	return _mm256_andnot_ps (_mm256_set1_ps (-0.0f), _mm256_loadu_ps (at));
}
inline __attribute__ ((target ("avx"))) __m256d magnitudes256 (const Sample64* at)
{
	return _mm256_andnot_pd (_mm256_set1_pd (-0.0), _mm256_loadu_pd (at));
}
inline __attribute__ ((target ("avx"))) __m256 largest (__m256 a, __m256 b)
{
	return _mm256_max_ps (a, b);
}
inline __attribute__ ((target ("avx"))) __m256d largest (__m256d a, __m256d b)
{
	return _mm256_max_pd (a, b);
}
inline __attribute__ ((target ("avx"))) __m128 halves (__m256 v)
{
	return _mm_max_ps (_mm256_castps256_ps128 (v), _mm256_extractf128_ps (v, 1));
}
inline __attribute__ ((target ("avx"))) __m128d halves (__m256d v)
{
	return _mm_max_pd (_mm256_castpd256_pd128 (v), _mm256_extractf128_pd (v, 1));
}

template <typename Sample>
__attribute__ ((target ("avx"))) double peakOf (AvxBuild, const Sample* samples, int32 count)
{
	constexpr int32 kLanes = 32 / sizeof (Sample);
	decltype (magnitudes256 (samples)) peak {};
	decltype (magnitudes256 (samples)) other {};
	int32 i = 0;
	for (; i + 2 * kLanes <= count; i += 2 * kLanes)
	{
		peak = largest (magnitudes256 (samples + i), peak);
		other = largest (magnitudes256 (samples + i + kLanes), other);
	}
	const double head = largestLane (halves (largest (peak, other)));
	const double tail = peakOf (X86Build {}, samples + i, count - i);
	return tail > head ? tail : head;
}

template <typename Sample>
inline double peakOf (X86Build, const Sample* samples, int32 count)
{
	constexpr int32 kLanes = 16 / sizeof (Sample);
	decltype (magnitudes (samples)) peak {};
	int32 i = 0;
	for (; i + kLanes <= count; i += kLanes)
		peak = largest (magnitudes (samples + i), peak);
	const double head = largestLane (peak);
	const double tail = peakOf (PortableBuild {}, samples + i, count - i);
	return tail > head ? tail : head;
}
#endif

// The builds of a loop whose source is Loop::run<Build> (args...). The
// portable one is what machines without x86 run. On x86 the loop is built
// for plain x86-64 (SSE2) and for processors with AVX, whose three-operand
// forms spare the register copies of the two-operand ones; the arithmetic is
// the same instructions either way. Each build is a function of its own,
// which inlines the whole loop; the arguments pass as they are, by value.
template <typename Loop, typename... Args>
__attribute__ ((noinline)) void runPortable (Args... args)
{
	Loop::template run<PortableBuild> (args...);
}

#if ZY_PHASER_X86
template <typename Loop, typename... Args>
__attribute__ ((noinline)) void runSse2 (Args... args)
{
	Loop::template run<X86Build> (args...);
}

template <typename Loop, typename... Args>
__attribute__ ((target ("avx"), noinline)) void runAvx (Args... args)
{
	Loop::template run<AvxBuild> (args...);
}
#endif

// Runs the loop in the build of the variant (plugPhaserVariantInUse).
template <typename Loop, typename... Args>
inline void runInBuild (PlugPhaserVariant variant, Args... args)
{
	switch (variant)
	{
#if ZY_PHASER_X86
		case PlugPhaserVariant::kAvx: runAvx<Loop> (args...); return;
		case PlugPhaserVariant::kSse2: runSse2<Loop> (args...); return;
#endif
		default: runPortable<Loop> (args...); return;
	}
}

} // namespace PhaserBuild
} // namespace Vst
} // namespace Steinberg
