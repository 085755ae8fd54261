// The lowest sample rate the processor accepts, shared with the tools that
// feed it so that they refuse what it would refuse.
#pragma once

namespace Steinberg {
namespace Vst {

// As measured by tools/ratefloor over every corner of the parameter ranges
// with input within +-0.5: at rates up to 240 Hz the loop can run away (to
// 1e28 and beyond), up to 300 Hz it peaks at up to 76, and from 300 Hz up its
// loudest output is that of common rates. 500 Hz keeps clear of the last
// rate that ran away.
constexpr double kLowestSampleRate = 500.0;

} // namespace Vst
} // namespace Steinberg
