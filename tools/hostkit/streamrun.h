// One stream through the phaser at one sample rate: start values, an input,
// automation on top, then silence flagged as such until the processor rests.
// zy_ratefloor searches over such streams; of each it measures the loudest
// output, how loud the chains ring against the input level that their limit
// follows, and how long they ring once the input has stopped.
#pragma once

#include "tools/hostkit/noise.h"
#include "tools/hostkit/processoraccess.h"
#include "tools/hostkit/processorhost.h"
#include "tools/hostkit/staterecord.h"

#include "processor/plugchainlimit.h"
#include "processor/plugphaserconstants.h"
#include "processor/plugparams.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace zyhost {

// Parameter changes, each a tag and its normalized value.
using ParamChanges = std::vector<std::pair<ParamID, double>>;

enum class StreamInput
{
	noise,         // white, full scale
	steady,        // +1 throughout
	loudThenQuiet, // +1 for the first second, then white noise within +-0.01
	tuned,         // the input that drives the chain hardest (tunedSigns)
};

// Some parameters moved together between two values: to the high values at
// firstBlock, back to the low ones highBlocks later, and again every
// periodBlocks blocks; with periodBlocks 0 a single step to the high values.
struct AutomationSquare
{
	struct Move
	{
		ParamID tag;
		double low;
		double high;
	};
	std::vector<Move> moves;
	int64_t firstBlock = 0;
	int64_t highBlocks = 1;
	int64_t periodBlocks = 0;

	// The changes that a block starts with.
	ParamChanges changesAt (int64_t block) const
	{
		ParamChanges changes;
		if (moves.empty () || block < firstBlock)
			return changes;
		const int64_t into =
		    periodBlocks > 0 ? (block - firstBlock) % periodBlocks : block - firstBlock;
		if (into != 0 && (periodBlocks == 0 || into != highBlocks))
			return changes;
		const bool high = into == 0;
		for (const Move& move : moves)
			changes.emplace_back (move.tag, high ? move.high : move.low);
		return changes;
	}
};

struct StreamRun
{
	double rate = 48000.0;
	int32 blockSize = 512;
	StateValues values = kDefaultStateValues;
	// Where the left sweep stands still, in radians (3 pi / 2 is its bottom,
	// pi / 2 its top); negative: the sweep runs at the Rate of values.
	double parkPhase = -1.0;
	StreamInput input = StreamInput::noise;
	double inputSeconds = 1.0;
	// With input tuned: one sign a sample, from the start of the stream.
	std::vector<double> tunedSigns;
	std::vector<AutomationSquare> automation;
	// Whether the automation goes on once the input has stopped.
	bool automateSilence = true;
	// The flagged silence after the input lasts until the processor rests,
	// or this long.
	double silenceSeconds = 60.0;
	// Once the processor rests, this long more of silence, unflagged, with
	// these changes at its start: what the rested chains still give when
	// the phaser runs on them.
	double leftoverSeconds = 0.0;
	ParamChanges leftoverChanges;
	uint64_t seed = 0x1234;
	// The processor's limit factor; infinity takes the limit off.
	double limitFactor = Steinberg::Vst::kChainLimitFactor;
};

struct StreamResult
{
	double loudest = 0.0;   // the largest output magnitude
	double loudestAt = 0.0; // and when, in seconds
	// The largest chain output over the input envelope that the limit
	// follows; measured while Level and Mix rest at their start values, and
	// Mix is above 0.
	double largestRatio = 0.0;
	// Seconds of silence after the input until the processor took the silent
	// path (negative: it never did), and until its output last reached
	// -120 dBFS.
	double ringOut = -1.0;
	double audible = 0.0;
	// The loudest output of the leftover silence.
	double leftover = 0.0;
	// Whether any output was not finite.
	bool runaway = false;
};

namespace streamrun {

// A sweep that stands still at phase (radians of the left sweep): a Rate so
// slow that the counter for that phase is some 1e9, which holdPark puts back
// before every block, so that the sweep does not move on even at the
// highest rates. Once automation has changed the Rate, the sweep runs free.
constexpr double kParkCount = 1.0e9;

inline double parkRate (double phase, double rate)
{
	// lfoInc = 2 pi × 2 × Rate / fs
	return phase / kParkCount * rate / (4.0 * Steinberg::Vst::kPi);
}

inline void holdPark (PlugProcessor& processor, double phase, double rate)
{
	const double increment = inside (processor).lfoInc;
	if (inside (processor).params.value (Steinberg::Vst::kRateTag) == parkRate (phase, rate) &&
	    increment > 0.0)
		inside (processor).lfoCounter = static_cast<int32> (phase / increment);
}

inline void park (PlugProcessor& processor, double phase, StateValues& values, double rate)
{
	values[Steinberg::Vst::kRateTag] = parkRate (phase, rate);
	processor.setState (streamOf (record (0, values, 0)));
	processor.setActive (true);
	holdPark (processor, phase, rate);
}

inline double inputAt (const StreamRun& run, int64_t index, int64_t inputSamples, Noise& noise)
{
	if (index >= inputSamples)
		return 0.0;
	switch (run.input)
	{
		case StreamInput::noise: return noise.fullScale ();
		case StreamInput::steady: return 1.0;
		case StreamInput::loudThenQuiet:
			return index < static_cast<int64_t> (run.rate) ? 1.0 : 0.01 * noise.fullScale ();
		case StreamInput::tuned:
			return index < static_cast<int64_t> (run.tunedSigns.size ()) ? run.tunedSigns[index]
			                                                             : 0.0;
	}
	return 0.0;
}

// An active processor at the run's rate (set even where setupProcessing
// would refuse it), on the run's values, with its sweep parked if the run
// says so.
inline IPtr<PlugProcessor> startProcessor (const StreamRun& run)
{
	auto processor = makeProcessor (run.rate, kSample64, false, run.blockSize);
	inside (*processor).sampleRate = run.rate;
	inside (*processor).chainLimit.setFactor (run.limitFactor);
	StateValues values = run.values;
	if (run.parkPhase >= 0.0)
		park (*processor, run.parkPhase, values, run.rate);
	else
	{
		processor->setState (streamOf (record (0, values, 0)));
		processor->setActive (true);
	}
	return processor;
}

} // namespace streamrun

inline StreamResult runStream (const StreamRun& run)
{
	constexpr double kAudible = 1e-6;
	const int32 blockSize = run.blockSize;
	auto processor = streamrun::startProcessor (run);
	const auto inputSamples = static_cast<int64_t> (run.inputSeconds * run.rate);
	const auto silenceSamples = static_cast<int64_t> (run.silenceSeconds * run.rate);
	// The same limit for the envelope alone: its limits at factor 1, stretch
	// by stretch as the processor takes them.
	Steinberg::Vst::PlugChainLimit envelope;
	envelope.reset (run.rate);
	envelope.setFactor (1.0);

	Block block (*processor, kSample64, blockSize);
	AudioBusBuffers& in = block.data.inputs[0];
	AudioBusBuffers& out = block.data.outputs[0];
	Noise noise {run.seed};
	StreamResult result;
	std::vector<double> x[2] = {std::vector<double> (blockSize), std::vector<double> (blockSize)};
	for (int64_t b = 0, start = 0; start < inputSamples + silenceSamples; ++b, start += blockSize)
	{
		const bool silent = start >= inputSamples;
		if (run.parkPhase >= 0.0)
			streamrun::holdPark (*processor, run.parkPhase, run.rate);
		if (!silent || run.automateSilence)
			for (const AutomationSquare& square : run.automation)
				for (const auto& [tag, value] : square.changesAt (b))
					block.change (tag, value);
		for (int32 j = 0; j < blockSize; ++j)
			for (int32 c = 0; c < 2; ++c)
			{
				x[c][j] = streamrun::inputAt (run, start + j, inputSamples, noise);
				block.setInput (c, j, x[c][j]);
			}
		in.silenceFlags = silent ? 3 : 0;
		const double levelBefore = inside (*processor).levelSmoothed;
		const double wetBefore = inside (*processor).wetSmoothed;
		block.run ();
		if (silent && out.silenceFlags == 3)
		{
			result.ringOut = static_cast<double> (start - inputSamples) / run.rate;
			break;
		}

		// The chain output, from the output while the smoothers rest.
		const double level = inside (*processor).levelSmoothed;
		const double wet = inside (*processor).wetSmoothed;
		const bool readable = level == levelBefore && wet == wetBefore &&
		                      level == inside (*processor).levelGain &&
		                      wet == inside (*processor).wet && wet > 0.0 && level > 0.0;
		double limits[2];
		for (int32 j = 0; j < blockSize; ++j)
		{
			if (j % envelope.longestStretch () == 0)
			{
				const int32 stretch = std::min (envelope.longestStretch (), blockSize - j);
				double peaks[2] = {0.0, 0.0};
				for (int32 c = 0; c < 2; ++c)
					for (int32 i = j; i < j + stretch; ++i)
						peaks[c] = std::max (peaks[c], std::fabs (x[c][i]));
				envelope.limitsForStretch (peaks, stretch, limits);
			}
			for (int32 c = 0; c < 2; ++c)
			{
				const double o = block.output (c, j);
				const double magnitude = std::fabs (o);
				if (!std::isfinite (o))
					result.runaway = true;
				if (magnitude > result.loudest)
				{
					result.loudest = magnitude;
					result.loudestAt = static_cast<double> (start + j) / run.rate;
				}
				if (silent && magnitude >= kAudible)
					result.audible = static_cast<double> (start + j + 1 - inputSamples) / run.rate;
				if (readable)
				{
					const double chain = (o / level - (1.0 - wet) * (x[c][j] + 1e-18)) / wet;
					result.largestRatio =
					    std::max (result.largestRatio, std::fabs (chain) / limits[c]);
				}
			}
		}
	}
	if (result.ringOut >= 0.0 && run.leftoverSeconds > 0.0)
	{
		for (const auto& [tag, value] : run.leftoverChanges)
			block.change (tag, value);
		in.silenceFlags = 0;
		for (int32 j = 0; j < blockSize; ++j)
			for (int32 c = 0; c < 2; ++c)
				block.setInput (c, j, 0.0);
		const auto leftoverSamples = static_cast<int64_t> (run.leftoverSeconds * run.rate);
		for (int64_t done = 0; done < leftoverSamples; done += blockSize)
		{
			block.run ();
			for (int32 j = 0; j < blockSize; ++j)
				for (int32 c = 0; c < 2; ++c)
					result.leftover = std::max (result.leftover, std::fabs (block.output (c, j)));
		}
	}
	processor->setActive (false);
	return result;
}

// The input that drives a parked chain hardest (Level, Mix and the input
// aside): the signs of the chain's impulse response, backwards, so that the
// chain output at its end is the sum of the response's magnitudes. Its
// first second is silence, in which the sweep comes to its place; the
// response is followed for responseSeconds.
inline std::vector<double> tunedSigns (const StreamRun& run, double responseSeconds)
{
	StreamRun impulse = run;
	impulse.values[0] = 0.75; // Level 0 dB
	impulse.values[6] = 1.0;  // Mix: half chain, half dry
	impulse.automation = {};
	impulse.input = StreamInput::tuned;
	const auto settle = static_cast<int64_t> (run.rate);
	const auto length = static_cast<int64_t> (responseSeconds * run.rate);
	impulse.tunedSigns.assign (settle + 1, 0.0);
	impulse.tunedSigns[settle] = 1.0;
	impulse.inputSeconds = static_cast<double> (settle + length) / run.rate;
	impulse.silenceSeconds = 0.0;

	// The response, read from the output as runStream reads the chain.
	std::vector<double> response;
	auto processor = streamrun::startProcessor (impulse);
	Block block (*processor, kSample64, impulse.blockSize);
	Noise unused {0};
	const int64_t total = settle + length;
	for (int64_t start = 0; start < total; start += impulse.blockSize)
	{
		if (impulse.parkPhase >= 0.0)
			streamrun::holdPark (*processor, impulse.parkPhase, impulse.rate);
		for (int32 j = 0; j < impulse.blockSize; ++j)
			for (int32 c = 0; c < 2; ++c)
				block.setInput (c, j, streamrun::inputAt (impulse, start + j, total, unused));
		block.run ();
		const double level = inside (*processor).levelSmoothed;
		for (int32 j = 0; j < impulse.blockSize; ++j)
		{
			const int64_t index = start + j;
			if (index >= settle && index < total)
			{
				const double x = index == settle ? 1.0 : 0.0;
				// The left channel, whose sweep the park places.
				response.push_back (2.0 * block.output (0, j) / level - x);
			}
		}
	}
	processor->setActive (false);

	std::vector<double> signs (settle, 0.0);
	for (auto h = response.rbegin (); h != response.rend (); ++h)
		signs.push_back (*h < 0.0 ? -1.0 : 1.0);
	return signs;
}

} // namespace zyhost
