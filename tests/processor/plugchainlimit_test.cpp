// The limit on the chains: the envelope it follows, that no stream without
// automation ever meets it, and that input which is no audio does not take
// it off for good.
#include "tools/hostkit/processoraccess.h"
#include "tools/hostkit/processorhost.h"
#include "tools/hostkit/streamrun.h"

#include "processor/plugchainlimit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zytest {
namespace {

using namespace zyhost;

// The limits of a run of equal stretches, the inputs peaking at peak.
std::vector<double> limitsOver (PlugChainLimit& limit, double peak, int32 stretch, int stretches)
{
	std::vector<double> limits;
	for (int i = 0; i < stretches; ++i)
	{
		const double peaks[2] = {peak, peak};
		double both[2];
		limit.limitsForStretch (peaks, stretch, both);
		EXPECT_EQ (both[0], both[1]);
		limits.push_back (both[0]);
	}
	return limits;
}

TEST (ChainLimit, FollowsTheInputAndReleasesSlowlyWhilePlayingFasterOnceQuiet)
{
	PlugChainLimit limit;
	limit.reset (48000.0);
	EXPECT_EQ (limit.longestStretch (), 6000);
	const double k = kChainLimitFactor;
	// Silence before sound leaves room for the denormal guard's own ring.
	EXPECT_EQ (limitsOver (limit, 0.0, 480, 1)[0], k * 1e-18);
	// A loud stretch sets the envelope at once.
	EXPECT_EQ (limitsOver (limit, 0.5, 480, 1)[0], k * (0.5 + 1e-18));
	// Quieter input: 0.1 Np/s, 10 ms a stretch.
	const std::vector<double> playing = limitsOver (limit, 0.01, 480, 3);
	EXPECT_NEAR (playing[2] / playing[1], std::exp (-0.1 * 0.01), 1e-15);
	// Input below a thousandth of the envelope: 0.48 Np/s.
	const std::vector<double> quiet = limitsOver (limit, 1e-4, 480, 3);
	EXPECT_NEAR (quiet[2] / quiet[1], std::exp (-0.48 * 0.01), 1e-15);
	// Louder input takes over again.
	EXPECT_EQ (limitsOver (limit, 0.9, 1, 1)[0], k * (0.9 + 1e-18));
}

// The loudest streams without automation: the widest sweep standing at its
// bottom (4 Hz) or its top at full feedback, under the input that drives its
// chain hardest. They sound the same with the limit and without it, and
// their chains stay clear below it.
TEST (ChainLimit, NeverTouchesTheLoudestStreamsWithoutAutomation)
{
	const struct
	{
		double rate;
		double frequency;
		double parkPhase;
	} cases[] = {{48000.0, 0.0, 1.5 * 3.141592653589793}, {500.0, 1.0, 0.5 * 3.141592653589793}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE (c.rate);
		StreamRun run;
		run.rate = c.rate;
		run.values = {1.0, c.frequency, 1.0, 0.0, 0.25, 1.0, 1.0};
		run.parkPhase = c.parkPhase;
		run.input = StreamInput::tuned;
		run.tunedSigns = tunedSigns (run, 25.0);
		run.inputSeconds = static_cast<double> (run.tunedSigns.size ()) / run.rate;
		run.silenceSeconds = 1.0;
		const StreamResult limited = runStream (run);
		run.limitFactor = std::numeric_limits<double>::infinity ();
		const StreamResult free = runStream (run);
		EXPECT_EQ (limited.loudest, free.loudest);
		EXPECT_EQ (limited.loudestAt, free.loudestAt);
		// The tuned input drives the chain to some 15 to 17 times its
		// envelope: the case the limit must keep clear of.
		EXPECT_GT (free.largestRatio, 14.0);
		EXPECT_LT (free.largestRatio, kChainLimitFactor);
	}
}

// An infinite input is cleared from the chain with the envelope it made, so
// the limit holds for the audio after it.
TEST (ChainLimit, HoldsAgainAfterInputThatIsNoAudio)
{
	for (double bad : {std::numeric_limits<double>::infinity (), 1e300})
	{
		auto processor = makeProcessor (48000.0, kSample64, true, 256);
		inside (*processor).chainLimit.setFactor (1.0);
		Block block (*processor, kSample64, 256);
		block.change (5, 1.0); // Feedback 100 %: the chain rings well above its input
		block.setInput (0, 10, bad);
		block.run ();
		EXPECT_EQ (inside (*processor).allpassLeft[9], 0.0) << "cleared";
		for (int round = 0; round < 20; ++round)
		{
			for (int32 j = 0; j < 256; ++j)
				block.setInput (0, j, (j / 16) % 2 ? 0.25 : -0.25);
			block.run ();
			EXPECT_LE (std::fabs (inside (*processor).allpassLeft[9]), 0.25 + 1e-9) << bad;
		}
	}
}

} // namespace
} // namespace zytest
