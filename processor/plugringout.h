// When the feedback has rung out, and how long that can take: what lets a
// block flagged silent skip the phaser without cutting a tail, and the tail
// the host is told of.
#pragma once

#include "pluginterfaces/base/ftypes.h"

namespace Steinberg {
namespace Vst {

// The chains have rung out when every value they hold, left and right, is
// below this (-160 dB): they reach the output through at most Level's +12 dB
// and the wet share of 0.5, so what is left then lies below the last bit of
// 24-bit audio; a step of the sweep's parameters after the rest can ring it
// up again, at the lowest rates above that bit but far below hearing
// (zy_ratefloor --tail measures both). The denormal guard holds silent
// chains within 4e-18 of zero, far below this, so they always get there.
constexpr double kRungOutLevel = 1e-8;

// Whether both all-pass chains have rung out.
bool chainsRungOut (const double (&left)[12], const double (&right)[12]);

// The tail: from the last sample of input within +-1 until the chains have
// rung out, with a margin over the longest ring that zy_ratefloor --tail and
// --automation find, that of a chain that automation keeps at its limit
// (plugchainlimit.h) until the limit has released it. Louder input rings
// longer, by the logarithm of its level.
constexpr double kLongestRingOutSeconds = 50.0;

// That ring-out in samples at a sample rate, rounded up.
uint32 tailSamplesAt (double sampleRate);

} // namespace Vst
} // namespace Steinberg
