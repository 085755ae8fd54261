/*
 * Readies the two channel envelopes for a sample rate, and works out the release factors that
 * limitsForStretch applies over a stretch of a given length.
 */
#include "processor/plugchainlimit.h"

#include <algorithm>
#include <cmath>

namespace Steinberg {
namespace Vst {

void PlugChainLimit::reset (double sampleRate)
{
	envelope[0] = envelope[1] = 0.0;
	samplePeriod = 1.0 / sampleRate;
	const double stretch = std::floor (kLongestStretchSeconds * sampleRate);
	// Clamped to between 1 and 1e9 samples so the int32 cast stays in range; at 48 kHz this gives
	// floor(0.125 × 48000) = 6000.
	stretchSamples = static_cast<int32> (std::min (std::max (1.0, stretch), 1.0e9));
	// -1 matches no stretch length, so the next stretch recomputes the releases for the new sample
	// period.
	releaseSamples = -1;
}

void PlugChainLimit::setReleases (int32 count)
{
	const double seconds = count * samplePeriod;
	playingRelease = std::exp (-kPlayingReleaseNepers * seconds);
	quietRelease = std::exp (-kQuietReleaseNepers * seconds);
	releaseSamples = count;
}

} // namespace Vst
} // namespace Steinberg
