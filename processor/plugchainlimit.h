// The bound on the feedback loop: how loud each all-pass chain may ring
// compared with the input that feeds it.
//
// The sections' coefficient follows the sweep sample by sample, and a
// coefficient near 1 (a sweep standing near its bottom) that automation moves
// quickly, or steps far at a low sample rate, can add energy to a chain; the
// feedback carries it round again, and the chain would grow without end.
//
// Each channel follows its input with an envelope: a stretch's input peak
// (plus the denormal guard, so that silence before sound leaves room for the
// guard's own ring), released slowly while the input plays and faster once
// it has stopped. A chain whose output gets beyond kChainLimitFactor times
// its envelope is scaled, all of its values alike, back to that limit: it
// rings on, only quieter, and dies out with the envelope once the input has
// stopped.
//
// Why a stream without automation never gets there: with its settings
// standing, a chain is a filter of its input that changes no faster than the
// sweep runs, and its output stays below 18 times the largest input it
// has had (a sweep standing still is the worst); the envelope holds that input
// but for a release far slower than the filter forgets it while the input
// plays, and once the input stops, slower than the slowest ring dies away.
// So the chain's output stays below that multiple of its envelope, clear of
// the limit, and the loop computes exactly what it would without it.
#pragma once

#include "processor/plugphaserconstants.h"

#include "pluginterfaces/base/ftypes.h"

#include <algorithm>

namespace Steinberg {
namespace Vst {

// No stream without automation brings a chain to 18 times its input
// envelope: the worst is the input tuned to the loop of a sweep standing at
// its bottom at full feedback. The limit keeps a margin over that, and keeps
// the loudest automated output within 6 dB of the loudest steady one.
// zy_ratefloor --automation measures both.
constexpr double kChainLimitFactor = 24.0;

// The envelope releases at this rate (nepers per second) while the input
// plays; slowly enough that a chain still ringing from louder input a moment
// ago keeps within the limit.
constexpr double kPlayingReleaseNepers = 0.1;
// And at this rate once a stretch's input peak has fallen below kQuietShare
// of the envelope: slower than the slowest ring of the loop (some 0.52 Np/s
// at 500 Hz, 0.6 Np/s from 550 Hz up), so that a chain ringing out on its
// own never meets the limit, and fast enough that a chain that automation
// keeps at the limit dies out within the tail.
constexpr double kQuietReleaseNepers = 0.48;
constexpr double kQuietShare = 1e-3;

// The envelope holds through a block, and so a long block is taken as
// stretches of at most this length: the envelope then releases by at most
// 6 % within one, and the limit lags it by no more.
constexpr double kLongestStretchSeconds = 0.125;

// The envelopes of the two channels, owned by the audio thread (and by
// activation, which the format keeps apart from it).
class PlugChainLimit
{
public:
	// Both envelopes at rest, for a sample rate.
	void reset (double sampleRate);

	// The longest stretch of samples that one limit holds for.
	int32 longestStretch () const { return stretchSamples; }

	// The limit on each chain's output during a stretch of count samples
	// whose inputs peak at peaks; the envelopes then release over it.
	void limitsForStretch (const double (&peaks)[2], int32 count, double (&limits)[2])
	{
		// Hosts keep to one block size, so the releases are rarely worked out.
		if (count != releaseSamples)
			setReleases (count);
		for (int32 c = 0; c < 2; ++c)
		{
			const double level = std::max (peaks[c] + kDenormalGuard, envelope[c]);
			limits[c] = factor * level;
			const bool quiet = peaks[c] < kQuietShare * level;
			envelope[c] = level * (quiet ? quietRelease : playingRelease);
		}
	}

	// After a chain was cleared for input that is no audio: its envelope
	// starts over, so that the limit does not stay off for good.
	void forget (int32 channel) { envelope[channel] = 0.0; }

	// The limit's factor over the envelope; the measurements take the limit
	// off with an infinite one, to see what it catches.
	void setFactor (double newFactor) { factor = newFactor; }

private:
	void setReleases (int32 count);

	double factor = kChainLimitFactor;
	double envelope[2] = {};
	double samplePeriod = 0.0;
	int32 stretchSamples = 1;
	// The two releases over a block of releaseSamples samples, kept for the
	// next block of the same size.
	int32 releaseSamples = -1;
	double playingRelease = 1.0;
	double quietRelease = 1.0;
};

} // namespace Vst
} // namespace Steinberg
