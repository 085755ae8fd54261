// The lowest sample rate the processor accepts, shared with the tools that
// feed it so that they refuse what it would refuse.
#pragma once

namespace Steinberg {
namespace Vst {

// Every coefficient divides by the rate, and at rates up to some 300 Hz the
// loop can run away on the loudest settings; 500 Hz keeps clear of that with
// room to spare. zy_ratefloor measures the loudest output at each rate.
constexpr double kLowestSampleRate = 500.0;

} // namespace Vst
} // namespace Steinberg
