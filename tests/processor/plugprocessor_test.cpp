// The processor component as a host sets it up: buses, arrangements, sample
// sizes, processing setup and activation.
#include "tools/hostkit/processoraccess.h"
#include "tools/hostkit/loudestoutput.h"
#include "tools/hostkit/processorhost.h"
#include "tools/hostkit/staterecord.h"

#include "processor/plugcids.h"

#include "base/source/fstring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zytest {

using namespace zyhost;

namespace {

// Both audio buses are checked for two channels, main type, default-active flags and their names,
// and the controller class ID the processor reports must map back to PlugControllerUID through
// FUID::fromTUID.
TEST (ProcessorComponent, OffersOneStereoMainBusEachWayAndNoEvents)
{
	auto processor = makeProcessor (44100.0, kSample32, false);
	EXPECT_EQ (processor->getBusCount (kAudio, kInput), 1);
	EXPECT_EQ (processor->getBusCount (kAudio, kOutput), 1);
	EXPECT_EQ (processor->getBusCount (kEvent, kInput), 0);
	EXPECT_EQ (processor->getBusCount (kEvent, kOutput), 0);
	const struct
	{
		BusDirection direction;
		const char* name;
	} buses[] = {{kInput, "AudioInput"}, {kOutput, "AudioOutput"}};
	for (const auto& bus : buses)
	{
		BusInfo info {};
		ASSERT_EQ (processor->getBusInfo (kAudio, bus.direction, 0, info), kResultOk);
		EXPECT_EQ (info.channelCount, 2);
		EXPECT_EQ (info.busType, kMain);
		EXPECT_EQ (info.flags, static_cast<uint32> (BusInfo::kDefaultActive));
		EXPECT_EQ (Steinberg::String (info.name), Steinberg::String (bus.name));
		SpeakerArrangement arrangement = 0;
		// The arrangement starts at 0 and the call's result is not checked, so a failed call shows
		// up as 0 against kStereo.
		processor->getBusArrangement (bus.direction, 0, arrangement);
		EXPECT_EQ (arrangement, SpeakerArr::kStereo);
	}
	TUID controller;
	EXPECT_EQ (processor->getControllerClassId (controller), kResultOk);
	EXPECT_EQ (FUID::fromTUID (controller), PlugControllerUID);
}

TEST (ProcessorComponent, SecondInitializeIsRefusedAndTerminateStartsOver)
{
	// With a host context the base refuses a second initialize itself;
	// without one, the buses of the first one must not be added twice.
	auto hostContext = owned (new MemoryStream);
	// The same sequence runs once with a memory stream as the context and once with null; any
	// FUnknown serves as a context here.
	for (FUnknown* context :
	     {static_cast<FUnknown*> (hostContext.get ()), static_cast<FUnknown*> (nullptr)})
	{
		SCOPED_TRACE (context ? "with a host context" : "without a host context");
		auto processor = makeProcessor (44100.0, kSample32, false);
		// Terminating first leaves no buses, as the check after the later terminate shows, so the
		// next initialize counts as a first one and the one after it as a second.
		processor->terminate ();
		ASSERT_EQ (processor->initialize (context), kResultOk);
		EXPECT_EQ (processor->initialize (context), kResultFalse);
		// A refused second initialize must still leave exactly one bus each way, not two.
		EXPECT_EQ (processor->getBusCount (kAudio, kInput), 1);
		EXPECT_EQ (processor->getBusCount (kAudio, kOutput), 1);
		processor->terminate ();
		EXPECT_EQ (processor->getBusCount (kAudio, kInput), 0);
		ASSERT_EQ (processor->initialize (context), kResultOk);
		EXPECT_EQ (processor->getBusCount (kAudio, kInput), 1);
		EXPECT_EQ (processor->getBusCount (kAudio, kOutput), 1);
		processor->terminate ();
	}
}

TEST (ProcessorComponent, AcceptsAnyTwoSpeakersOnly)
{
	using namespace SpeakerArr;
	// Two speaker bits that are not left and right: a pair like this is accepted, so the check
	// goes by how many speakers there are, not which ones.
	const SpeakerArrangement surroundPair = kSpeakerLs | kSpeakerRs;
	struct Case
	{
		std::vector<SpeakerArrangement> ins, outs;
		tresult result;
	};
	// Empty arrays each way are accepted, while two input buses or a bus of other than two
	// speakers are refused.
	const Case cases[] = {
	    {{kStereo}, {kStereo}, kResultTrue},
	    {{kMono}, {kStereo}, kResultFalse},
	    {{kStereo}, {kMono}, kResultFalse},
	    {{k51}, {kStereo}, kResultFalse},
	    {{kStereo}, {kEmpty}, kResultFalse},
	    {{surroundPair}, {surroundPair}, kResultTrue},
	    {{}, {}, kResultTrue},
	    {{kStereo, kStereo}, {kStereo}, kResultFalse},
	};
	for (const Case& c : cases)
	{
		auto processor = makeProcessor (44100.0, kSample32, false);
		// Copies, because setBusArrangements takes non-const pointers and the cases are const.
		auto ins = c.ins;
		auto outs = c.outs;
		EXPECT_EQ (processor->setBusArrangements (ins.data (), static_cast<int32> (ins.size ()),
		                                          outs.data (), static_cast<int32> (outs.size ())),
		           c.result);
		SpeakerArrangement in = 0;
		processor->getBusArrangement (kInput, 0, in);
		// After an accepted call with at least one input, the input bus takes its first
		// arrangement; after a refused call, or an accepted empty one, it stays stereo.
		const SpeakerArrangement expected =
		    (c.result == kResultTrue && !ins.empty ()) ? ins[0] : kStereo;
		EXPECT_EQ (in, expected);
	}
	auto processor = makeProcessor (44100.0, kSample32, false);
	SpeakerArrangement stereo = kStereo;
	// A negative count or a null array with a count of 1 gives kInvalidArgument, not kResultFalse.
	EXPECT_EQ (processor->setBusArrangements (&stereo, -1, &stereo, 1), kInvalidArgument);
	EXPECT_EQ (processor->setBusArrangements (nullptr, 1, &stereo, 1), kInvalidArgument);
}

TEST (ProcessorComponent, ProcessesThirtyTwoAndSixtyFourBitSamples)
{
	auto processor = makeProcessor (44100.0, kSample32, false);
	const struct
	{
		int32 size;
		tresult result;
	} cases[] = {
	    {kSample32, kResultTrue}, {kSample64, kResultTrue}, {2, kResultFalse}, {-1, kResultFalse}};
	for (const auto& c : cases)
		EXPECT_EQ (processor->canProcessSampleSize (c.size), c.result) << c.size;
}

TEST (ProcessorComponent, ActivationUsesTheLastSetupRate)
{
	struct Case
	{
		double rate;
		int32 sampleSize;
		tresult result;
		double rateUsed;
	};
	const double inf = std::numeric_limits<double>::infinity ();
	// Every refused setup leaves the processor at the 44100 Hz of makeProcessor; 499 Hz is refused
	// and 500 Hz is the lowest rate accepted.
	const Case cases[] = {
	    {96000.0, kSample64, kResultOk, 96000.0},
	    {22050.0, 2, kResultFalse, 44100.0}, // sample size refused: nothing taken
	    {0.0, kSample32, kResultFalse, 44100.0},
	    {-48000.0, kSample32, kResultFalse, 44100.0},
	    {inf, kSample32, kResultFalse, 44100.0},
	    {5e-324, kSample32, kResultFalse, 44100.0},
	    {499.0, kSample32, kResultFalse, 44100.0},
	    {500.0, kSample32, kResultOk, 500.0},
	};
	for (const Case& c : cases)
	{
		auto processor = makeProcessor (44100.0, kSample32, false);
		ProcessSetup setup {kRealtime, c.sampleSize, 512, c.rate};
		EXPECT_EQ (processor->setupProcessing (setup), c.result) << c.rate;
		// Activation runs even after a refused setup, so it must derive everything from the
		// earlier rate.
		processor->setActive (true);
		const double fs = c.rateUsed;
		EXPECT_EQ (inside (*processor).sampleRate, fs);
		// Each expectation rebuilds its coefficient in the same form as the processor (multiplying
		// by 1/fs rather than dividing), because EXPECT_EQ compares exactly and the two forms can
		// differ in the last bit.
		EXPECT_EQ (inside (*processor).piOverFs, 3.141592653589793 * (1.0 / fs));
		EXPECT_EQ (inside (*processor).twoPiOverFs, 6.283185307179586 * (1.0 / fs));
		// At 44100 Hz, 5 ms is 220.5 samples, so the pole is exp(-2.2/220.5), about 0.99007, and
		// the gain is about 0.00993.
		const double pole = std::exp (-2.2 / (5.0 * 0.001 * fs));
		EXPECT_EQ (inside (*processor).smootherPole, pole);
		EXPECT_EQ (inside (*processor).smootherGain, 1.0 - pole);
		// At 44100 Hz, w is about 0.002137, which gives a1 of about 0.997865 and b0 of about
		// 0.001067.
		const double w = 94.24777960769379 * (1.0 / fs);
		const double a1 = (1.0 - std::sin (w)) / std::cos (w);
		EXPECT_EQ (inside (*processor).sweepLowpassA1, a1);
		EXPECT_EQ (inside (*processor).sweepLowpassB0, 0.5 - 0.5 * a1);
		EXPECT_EQ (inside (*processor).lfoInc,
		           inside (*processor).twoPiOverFs * inside (*processor).rateHz);
		// The counter's old increment equals the new one, so the first sample needs no rescale.
		// The smoothers start at their targets, 1.0 and 0.5 with default parameters, so there is
		// no glide at the start.
		EXPECT_EQ (inside (*processor).lastLfoInc, inside (*processor).lfoInc);
		EXPECT_EQ (inside (*processor).levelSmoothed, 1.0);
		EXPECT_EQ (inside (*processor).wetSmoothed, 0.5);
		EXPECT_EQ (processor->setActive (false), kResultOk);
	}
}

// A refused setup leaves the processor as the last accepted one made it: the
// tail it reports and the sound of the next activation.
TEST (ProcessorComponent, ARefusedSetupChangesNothing)
{
	const ProcessSetup refused[] = {{kRealtime, 2, 64, 22050.0},
	                                {kOffline, -1, 8192, 8000.0},
	                                {kRealtime, kSample64, 64, 400.0}};
	for (const ProcessSetup& setup : refused)
	{
		// Two processors from the same setup; only one of them also receives the refused setup.
		// They must then report the same tail and give identical output.
		auto accepted = makeProcessor (96000.0, kSample64, false, 512);
		auto twice = makeProcessor (96000.0, kSample64, false, 512);
		ProcessSetup copy = setup;
		EXPECT_EQ (twice->setupProcessing (copy), kResultFalse) << setup.sampleRate;
		EXPECT_EQ (twice->getTailSamples (), accepted->getTailSamples ()) << setup.sampleRate;
		accepted->setActive (true);
		twice->setActive (true);
		Block a (*accepted, kSample64, 512);
		Block b (*twice, kSample64, 512);
		for (int32 i = 0; i < 512; ++i)
			for (int32 c = 0; c < 2; ++c)
			{
				a.setInput (c, i, 0.5 * std::sin (0.01 * i + c));
				b.setInput (c, i, 0.5 * std::sin (0.01 * i + c));
			}
		// Four rounds of the same block, so that state carried from block to block is compared
		// too. Because the check is an ASSERT, the first differing sample ends the whole test.
		for (int32 round = 0; round < 4; ++round)
		{
			a.run ();
			b.run ();
			for (int32 i = 0; i < 512; ++i)
				for (int32 c = 0; c < 2; ++c)
					ASSERT_EQ (a.output (c, i), b.output (c, i)) << setup.sampleRate;
		}
	}
}

// Found by fuzz_process: rates of a few hertz and less were taken, and the
// sweep lowpass then ran away (or 1 / rate overflowed) into NaN output.
TEST (ProcessorComponent, EveryAcceptedRateKeepsTheOutputFinite)
{
	const struct
	{
		double rate;
		tresult result;
	} cases[] = {{5e-324, kResultFalse}, {1e-308, kResultFalse}, {1e-300, kResultFalse},
	             {20.0, kResultFalse},   {45.0, kResultFalse},   {60.0, kResultFalse},
	             {200.0, kResultFalse},  {499.0, kResultFalse},  {500.0, kResultOk},
	             {501.0, kResultOk},     {8000.0, kResultOk},    {11025.0, kResultOk},
	             {768000.0, kResultOk},  {1e300, kResultOk}};
	for (const auto& c : cases)
	{
		auto processor = makeProcessor (44100.0, kSample64, false);
		ProcessSetup setup {kRealtime, kSample64, 1024, c.rate};
		EXPECT_EQ (processor->setupProcessing (setup), c.result) << c.rate;
		processor->setActive (true);
		// Holds the absolute index of the first non-finite sample on either channel, or -1 while
		// all are finite; both loops stop once it is set.
		int32 firstBad = -1;
		for (int32 b = 0; b < 16 && firstBad < 0; ++b)
		{
			Block block (*processor, kSample64, 1024);
			for (int32 i = 0; i < 1024; ++i)
			{
				// The index runs on across blocks as 1024 * b + i, so the sine and cosine continue
				// without a jump.
				block.setInput (0, i, 0.5 * std::sin (0.05 * (1024 * b + i)));
				block.setInput (1, i, 0.5 * std::cos (0.05 * (1024 * b + i)));
			}
			block.run ();
			for (int32 i = 0; i < 1024 && firstBad < 0; ++i)
			{
				if (!std::isfinite (block.output (0, i)) || !std::isfinite (block.output (1, i)))
					firstBad = 1024 * b + i;
			}
		}
		EXPECT_EQ (firstBad, -1) << c.rate;
	}
}

// The lowest rate that setupProcessing accepts, found through it alone, and
// at that rate the parameter corners that are loudest there. At some rates up
// to 240 Hz those corners run away (to 1e6 and far beyond within seconds; see
// tools/ratefloor), so a floor lowered into that region fails here; at the
// floor they stay below 20 for input within +-0.5, as at 44.1 and 48 kHz.
TEST (ProcessorComponent, LowestAcceptedRateKeepsTheLoudestCornersBounded)
{
	auto setupOnly = makeProcessor (44100.0, kSample64, false);
	auto accepts = [&] (double rate) {
		ProcessSetup setup {kRealtime, kSample64, 1024, rate};
		return setupOnly->setupProcessing (setup) == kResultOk;
	};
	ASSERT_TRUE (accepts (8000.0));
	// The invariant is that refused is below floor, with floor starting at the accepted 8000 Hz.
	// Each step halves the gap, and after 23 steps it is 8000 / 2^23, about 0.00095 Hz, which ends
	// the loop.
	double refused = 0.0;
	double floor = 8000.0;
	while (floor - refused > 1e-3)
	{
		const double middle = 0.5 * (refused + floor);
		(accepts (middle) ? floor : refused) = middle;
	}
	// The search finds a single boundary only if acceptance rises with the rate; this confirms at
	// least that the lower bound is still refused.
	ASSERT_FALSE (accepts (refused));

	// Full level, depth, rate, feedback and mix; frequency and degree at
	// either end.
	const struct
	{
		double frequency;
		double degree;
	} corners[] = {{0.0, 0.0}, {0.0, 1.0}, {1.0, 0.0}, {1.0, 1.0}};
	// A minute, for the slowest runaways (at 60 Hz and 150 Hz the output
	// takes some 3000 samples to pass 20).
	const int64_t samples = static_cast<int64_t> (60.0 * floor);
	for (const auto& corner : corners)
	{
		for (LoudnessInput input : {LoudnessInput::noise, LoudnessInput::square})
		{
			const double values[7] = {1.0, corner.frequency, 1.0, corner.degree, 1.0, 1.0, 1.0};
			EXPECT_LT (loudestOutput (floor, values, input, samples, 0x1234), 20.0)
			    << "at " << floor << " Hz, frequency " << corner.frequency << ", degree "
			    << corner.degree << (input == LoudnessInput::square ? ", square" : ", noise");
		}
	}
}

TEST (ProcessorComponent, AnswersAsTheSdkBaseForEverythingElse)
{
	auto processor = makeProcessor (44100.0, kSample32, false);
	// isA answers with the base class's name, so only the behaviour checked here comes from the
	// base.
	EXPECT_STREQ (processor->isA (), "AudioEffect");
	EXPECT_EQ (processor->getLatencySamples (), 0u);
	EXPECT_EQ (processor->setProcessing (true), kNotImplemented);
	// Going through the IComponent pointer, the query must find IAudioProcessor on the same
	// object.
	FUnknownPtr<IAudioProcessor> audio (static_cast<IComponent*> (processor.get ()));
	EXPECT_TRUE (audio);
}

} // namespace
} // namespace zytest
