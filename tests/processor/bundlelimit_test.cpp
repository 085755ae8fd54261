// The feedback loop under automation, as a host drives it through the built
// bundle: automation that moves a sweep standing near its bottom can pump
// energy into the chains, and the loop then stays within 6 dB of the
// loudest output that the same rate reaches without automation, and dies
// out within the reported tail once the input stops, while the automation
// goes on.
#include "tests/processor/bundlehost.h"
#include "tools/hostkit/noise.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace zytest {
namespace {

struct Change
{
	ParamID tag;
	double value;
};

// A stream as a host plays it: start values in the first block, then each
// block's input and automation; once the input has ended, silence flagged
// as such.
struct PumpCase
{
	const char* name;
	double rate;
	int32 blockSize;
	std::vector<Change> start;
	int64 inputBlocks;
	// The input of sample j of a block, per channel.
	std::function<double (int64 block, int32 j, int32 channel)> input;
	std::function<std::vector<Change> (int64 block)> automation;
	// 6 dB over the loudest output that zy_ratefloor --automation measured
	// at the rate without automation.
	double bound;
};

struct PumpResult
{
	double loudest = 0.0;
	// Samples of silence after the input until the output last reached
	// -120 dBFS, and until the processor took the silent path (-1: never).
	int64 audible = 0;
	int64 rested = -1;
	int64 tail = 0;
};

class BundleLimit : public BundleProcessorTest
{
protected:
	PumpResult play (const PumpCase& c, int32 sampleSize);
};

PumpResult BundleLimit::play (const PumpCase& c, int32 sampleSize)
{
	auto component = makeProcessor (sampleSize, c.rate, c.blockSize);
	IAudioProcessor& processor = audio (*component);
	PumpResult result;
	result.tail = processor.getTailSamples ();
	HostBlock block (sampleSize, false, c.blockSize);
	for (const Change& change : c.start)
		block.change (change.tag, change.value);
	const int64 lastBlock =
	    c.inputBlocks + (result.tail + 30 * static_cast<int64> (c.rate)) / c.blockSize;
	for (int64 b = 0; b < lastBlock; ++b)
	{
		const bool silent = b >= c.inputBlocks;
		for (const Change& change : c.automation (b))
			block.change (change.tag, change.value);
		for (int32 j = 0; j < c.blockSize; ++j)
			for (int32 ch = 0; ch < 2; ++ch)
				block.setIn (ch, j, silent ? 0.0 : c.input (b, j, ch));
		block.inBus.silenceFlags = silent ? 3 : 0;
		EXPECT_EQ (block.run (processor), kResultOk);
		if (silent && block.outBus.silenceFlags == 3)
		{
			result.rested = (b - c.inputBlocks) * c.blockSize;
			break;
		}
		for (int32 j = 0; j < c.blockSize; ++j)
			for (int32 ch = 0; ch < 2; ++ch)
			{
				const double magnitude = std::fabs (block.out (ch, j));
				result.loudest = std::max (result.loudest, magnitude);
				if (silent && magnitude >= kMinus120dBFS)
					result.audible = (b - c.inputBlocks) * c.blockSize + j + 1;
			}
	}
	return result;
}

// Level +12 dB, Feedback 50 %, and a second of full-scale DC that fills the
// chains; then noise at -40 dBFS while the right sweep stands near its
// bottom (Rate almost 0) and a square of about 9 Hz moves the centre between
// 100 Hz and 440 Hz. Without the limit the right channel grows from 40 s on,
// to +94 dBFS at 60 s.
PumpCase squareNearTheBottom ()
{
	constexpr int32 kBlock = 512;
	auto noise = std::make_shared<zyhost::Noise> (zyhost::Noise {0x9a1e});
	return {"a square moving a sweep near its bottom",
	        48000.0,
	        kBlock,
	        {{kLevelTag, 1.0},
	         {kFrequencyTag, 0.3806},
	         {kDepthTag, 0.0},
	         {kDegreeTag, 0.0},
	         {kRateTag, 1.0},
	         {kFeedbackTag, 0.5}},
	        61 * 48000 / kBlock,
	        [noise] (int64 block, int32, int32) {
		        return block < 48000 / kBlock ? 1.0 : 0.01 * noise->fullScale ();
	        },
	        [] (int64 block) {
		        std::vector<Change> changes;
		        if (block == 11)
			        changes.push_back ({kRateTag, 1e-4});
		        if (block >= 93 && (block - 93) % 5 == 0)
			        changes = {{kFrequencyTag, 0.0}, {kDepthTag, 1.0}, {kDegreeTag, 1.0}};
		        if (block >= 96 && (block - 96) % 5 == 0)
			        changes.push_back ({kFrequencyTag, 0.3973});
		        return changes;
	        },
	        2.0 * 34.75};
}

// At 500 Hz, in blocks of a second: full-scale noise while the sweep runs at
// 2 Hz and then stands (Rate almost 0); as the input stops, Frequency,
// Depth and Degree step to their tops. Without the limit the chains ring up
// to +40 dBFS within the block of the step, where a check at the end of the
// block would come too late.
PumpCase stepAsTheInputStops ()
{
	constexpr int32 kBlock = 512;
	auto noise = std::make_shared<zyhost::Noise> (zyhost::Noise {0x1234});
	return {"a step as the input stops, at 500 Hz",
	        500.0,
	        kBlock,
	        {{kLevelTag, 1.0},
	         {kFrequencyTag, 0.010},
	         {kDepthTag, 0.264},
	         {kDegreeTag, 0.199},
	         {kRateTag, 1.0},
	         {kFeedbackTag, 1.0}},
	        7,
	        [noise] (int64, int32, int32) { return noise->fullScale (); },
	        [] (int64 block) {
		        std::vector<Change> changes;
		        if (block == 4)
			        changes.push_back ({kRateTag, 1e-4});
		        if (block == 7)
			        changes = {{kFrequencyTag, 1.0}, {kDepthTag, 1.0}, {kDegreeTag, 1.0}};
		        return changes;
	        },
	        2.0 * 31.35};
}

TEST_F (BundleLimit, PumpedChainsStayWithinTheBoundAndDieOutWithinTheTail)
{
	for (auto makeCase : {squareNearTheBottom, stepAsTheInputStops})
		for (int32 size : {kSample32, kSample64})
		{
			const PumpCase c = makeCase ();
			SCOPED_TRACE (c.name);
			SCOPED_TRACE (size == kSample32 ? "32-bit" : "64-bit");
			const PumpResult result = play (c, size);
			EXPECT_LE (result.loudest, c.bound);
			EXPECT_LE (result.audible, result.tail) << "still audible when the tail ends";
			EXPECT_GE (result.rested, 0) << "the processor never came to rest";
		}
}

} // namespace
} // namespace zytest
