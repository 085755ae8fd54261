// The sample rates zy_host renders at, in whole hertz as sound files hold
// them: from the processor's lowest to the highest it has been tried at.
#pragma once

#include "processor/plugsamplerate.h"

#include <string>

namespace zyhost {

constexpr int kLowestSampleRate = static_cast<int> (Steinberg::Vst::kLowestSampleRate);
static_assert (kLowestSampleRate == Steinberg::Vst::kLowestSampleRate,
               "the processor's lowest rate in whole hertz");
constexpr int kHighestSampleRate = 768000;

// "500 to 768000"
inline std::string sampleRateRange ()
{
	return std::to_string (kLowestSampleRate) + " to " + std::to_string (kHighestSampleRate);
}

} // namespace zyhost
