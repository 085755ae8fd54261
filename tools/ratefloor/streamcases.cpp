/*
 * Builds the named streams the reports run: each case pairs a label with a StreamRun filled by
 * baseRun, and automated cases add one AutomationSquare whose moves and timing describe turns into
 * text. Steady cases cover the parameter corners, random settings and the widest sweep standing at
 * either end. Automated cases cross the families below with the three parks, two inputs and the
 * half periods from halfPeriods. Step-at-stop cases turn sweepSteps into single steps at the block
 * where the input ends. The random draws come from Noise with fixed seeds; the automated and step
 * seeds are also offset by rate and block size.
 */
#include "tools/ratefloor/streamcases.h"

#include "processor/plugparams.h"
#include "processor/plugphaserconstants.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zyratefloor {

using namespace zyhost;
using Steinberg::Vst::kDegreeTag;
using Steinberg::Vst::kDepthTag;
using Steinberg::Vst::kFrequencyTag;
using Steinberg::Vst::kPi;
using Steinberg::Vst::kRateTag;

namespace {

// Where the left sweep stands: its bottom, its top, or moving (at the Rate of
// the values).
struct Park
{
	const char* name;
	// Phase in radians at which the left sweep is held. A negative value means the sweep is not
	// held and moves at the Rate in the values, which is why the loops below skip parks with a
	// phase below zero where only standing sweeps are wanted.
	double phase;
};
// Three entries, which the random cases rely on when they pick a park by scaling a unit draw by 3.
const Park kParks[] = {{"bottom", 1.5 * kPi}, {"top", 0.5 * kPi}, {"moving", -1.0}};

const char* nameOf (StreamInput input)
{
	switch (input)
	{
		case StreamInput::noise: return "noise";
		case StreamInput::steady: return "steady";
		case StreamInput::loudThenQuiet: return "loud then quiet";
		case StreamInput::tuned: return "tuned";
	}
	// Reached only for a value outside the four named inputs.
	return "";
}

const char* nameOf (ParamID tag)
{
	static const char* const names[] = {"Level", "Frequency", "Depth", "Degree",
	                                    "Rate",  "Feedback",  "Mix"};
	// The tag is used directly as the index into names, so this order must follow the tag
	// numbering; a tag of 7 or more prints as a question mark.
	return tag < 7 ? names[tag] : "?";
}

std::string describe (const StateValues& values)
{
	char text[96];
	// Seven values at two significant digits, in nameOf's order; for example, corner 5 prints as 1
	// 0 1 0 0 0 0.
	std::snprintf (text, sizeof text, "%.2g %.2g %.2g %.2g %.2g %.2g %.2g", values[0], values[1],
	               values[2], values[3], values[4], values[5], values[6]);
	return text;
}

std::string describe (const AutomationSquare& square, double rate, int32_t blockSize)
{
	std::string text;
	for (const AutomationSquare::Move& move : square.moves)
	{
		char part[64];
		// A zero period marks a single step, named by where each parameter goes ("Depth to 1"); a
		// square instead lists each parameter's low and high ("Depth 0/1").
		if (square.periodBlocks == 0)
			std::snprintf (part, sizeof part, "%s%s to %.3g", text.empty () ? "" : ", ",
			               nameOf (move.tag), move.high);
		else
			std::snprintf (part, sizeof part, "%s%s %.3g/%.3g", text.empty () ? "" : ", ",
			               nameOf (move.tag), move.low, move.high);
		text += part;
	}
	char when[96];
	// The block length in seconds turns block counts into time. At 48000 Hz with blocks of 512, a
	// block lasts about 10.7 ms, so a period of 10 blocks reads as 9.38 Hz and a step at block 94
	// reads as 1 s.
	const double blockSeconds = blockSize / rate;
	if (square.periodBlocks == 0)
		std::snprintf (when, sizeof when, " at %.3g s", square.firstBlock * blockSeconds);
	else
		std::snprintf (when, sizeof when, " every %lld blocks (%.3g Hz), %lld high",
		               static_cast<long long> (square.periodBlocks),
		               1.0 / (square.periodBlocks * blockSeconds),
		               static_cast<long long> (square.highBlocks));
	return text + when;
}

// Fills the fields every case shares. Automation, limit, silence and leftover fields keep
// StreamRun's defaults; the callers and runAll set them.
StreamRun baseRun (double rate, int32_t blockSize, const StateValues& values, double parkPhase,
                   StreamInput input, double inputSeconds)
{
	StreamRun run;
	run.rate = rate;
	run.blockSize = blockSize;
	run.values = values;
	run.parkPhase = parkPhase;
	run.input = input;
	run.inputSeconds = inputSeconds;
	return run;
}

// The widest sweep, at the lowest or the highest centre, full feedback,
// Level +12 dB, Mix 100 %.
StateValues widestSweep (double frequency)
{
	// Values are in the order Level, Frequency, Depth, Degree, Rate, Feedback, Mix, as nameOf
	// prints them. The case names call Frequency 0 and 1 "100 Hz" and "4000 Hz".
	return {1.0, frequency, 1.0, 0.0, 0.25, 1.0, 1.0};
}

// Half a square's period in blocks, from one block to half a second: the
// squares run from half the block rate down to 1 Hz.
std::vector<int64_t> halfPeriods (double rate, int32_t blockSize)
{
	// One, two and five blocks always come first, and the durations below add their block counts
	// only when new, so at low rates or large blocks most collapse onto these. At 48000 Hz with
	// blocks of 512 the list becomes 1 2 5 4 6 12 23 47, unsorted.
	std::vector<int64_t> halves = {1, 2, 5};
	for (double seconds : {1.0 / 70.0, 1.0 / 40.0, 1.0 / 24.0, 1.0 / 16.0, 1.0 / 8.0, 0.25, 0.5})
	{
		const auto blocks = std::max<int64_t> (1, std::llround (seconds * rate / blockSize));
		if (std::find (halves.begin (), halves.end (), blocks) == halves.end ())
			halves.push_back (blocks);
	}
	return halves;
}

// The sweep's parameters automated, alone and together, with the values
// they start from.
struct Family
{
	const char* name;
	StateValues start;
	std::vector<AutomationSquare::Move> moves;
};

std::vector<Family> families ()
{
	// Every family keeps Level, Feedback and Mix at 1. In every family except the example, each
	// moved parameter starts at its move's low value.
	return {
	    {"example",
	     {1.0, 0.3806, 0.0, 0.0, 0.5, 1.0, 1.0},
	     {{kFrequencyTag, 0.3973, 0.0}, {kDepthTag, 1.0, 1.0}, {kDegreeTag, 1.0, 1.0}}},
	    {"frequency", {1.0, 1.0, 1.0, 0.0, 0.5, 1.0, 1.0}, {{kFrequencyTag, 1.0, 0.0}}},
	    {"frequency near the bottom",
	     {1.0, 0.1, 1.0, 0.0, 0.5, 1.0, 1.0},
	     {{kFrequencyTag, 0.1, 0.0}}},
	    {"depth", {1.0, 0.0, 0.0, 0.0, 0.5, 1.0, 1.0}, {{kDepthTag, 0.0, 1.0}}},
	    {"degree", {1.0, 0.0, 1.0, 0.0, 0.5, 1.0, 1.0}, {{kDegreeTag, 0.0, 1.0}}},
	    {"rate", {1.0, 0.0, 1.0, 0.0, 0.0, 1.0, 1.0}, {{kRateTag, 0.0, 1.0}}},
	    {"all three",
	     {1.0, 0.4, 0.0, 0.0, 0.5, 1.0, 1.0},
	     {{kFrequencyTag, 0.4, 0.0}, {kDepthTag, 0.0, 1.0}, {kDegreeTag, 0.0, 1.0}}},
	};
}

} // namespace

std::vector<StreamCase> steadyCases (double rate, int32_t blockSize, double inputSeconds,
                                     int randomSettings)
{
	std::vector<StreamCase> cases;
	// Bit p of the corner number sets parameter p to 1. Corner 5 (binary 101) therefore has Level
	// and Depth at 1 and the rest at 0, and the 128 corners cover every combination of the seven
	// ends.
	for (int corner = 0; corner < 128; ++corner)
	{
		StateValues values;
		for (int p = 0; p < 7; ++p)
			values[p] = (corner >> p) & 1 ? 1.0 : 0.0;
		for (StreamInput input : {StreamInput::noise, StreamInput::steady})
			cases.push_back ({"corner " + describe (values) + ", " + nameOf (input),
			                  baseRun (rate, blockSize, values, -1.0, input, inputSeconds)});
	}
	// A fixed seed, so each call draws the same random settings whatever the rate and block size.
	Noise random {0x5eed};
	for (int r = 0; r < randomSettings; ++r)
	{
		StateValues values;
		for (double& value : values)
			value = random.unit ();
		cases.push_back (
		    {"random " + describe (values) + ", noise",
		     baseRun (rate, blockSize, values, -1.0, StreamInput::noise, inputSeconds)});
	}
	for (double frequency : {0.0, 1.0})
		for (const Park& park : kParks)
		{
			// Only standing sweeps are wanted here, so the moving park is skipped. That leaves two
			// frequencies by two parks by three inputs: twelve cases after the 256 corner cases
			// and the random ones.
			if (park.phase < 0.0)
				continue;
			for (StreamInput input : {StreamInput::noise, StreamInput::steady, StreamInput::tuned})
				cases.push_back ({std::string ("widest sweep at Frequency ") +
				                      (frequency > 0.0 ? "4000 Hz" : "100 Hz") +
				                      ", standing at its " + park.name + ", " + nameOf (input),
				                  baseRun (rate, blockSize, widestSweep (frequency), park.phase,
				                           input, inputSeconds)});
		}
	return cases;
}

std::vector<StreamCase> automatedCases (double rate, int32_t blockSize, double inputSeconds,
                                        int randomSquares)
{
	std::vector<StreamCase> cases;
	// Truncated to whole blocks; used only to place the single step halfway through the input.
	const auto inputBlocks = static_cast<int64_t> (inputSeconds * rate / blockSize);
	for (const Family& family : families ())
		for (const Park& park : kParks)
			for (StreamInput input : {StreamInput::loudThenQuiet, StreamInput::noise})
			{
				std::vector<AutomationSquare> squares;
				for (int64_t half : halfPeriods (rate, blockSize))
				{
					// Start a second in, once the loud input has filled the
					// chains.
					const int64_t first = std::max<int64_t> (1, std::llround (rate / blockSize));
					// High for half blocks in a period of twice that, starting one second in.
					squares.push_back ({family.moves, first, half, 2 * half});
				}
				// One block high with a zero period: the single step describe names with "to",
				// taken halfway through the input.
				squares.push_back ({family.moves, inputBlocks / 2, 1, 0});
				for (const AutomationSquare& square : squares)
				{
					StreamRun run =
					    baseRun (rate, blockSize, family.start, park.phase, input, inputSeconds);
					run.automation = {square};
					cases.push_back ({std::string (family.name) + ": " +
					                      describe (square, rate, blockSize) + "; " + park.name +
					                      ", " + nameOf (input),
					                  run});
				}
			}

	// Random squares of one to three of the sweep's parameters.
	Noise random {0xa070 + static_cast<uint64_t> (rate) + static_cast<uint64_t> (blockSize)};
	// These tags double as indices into start below, as they do in nameOf.
	const ParamID tags[] = {kFrequencyTag, kDepthTag, kDegreeTag, kRateTag};
	// Half a second in blocks, at least one; at 48000 Hz with blocks of 512 it is 46.9.
	const double longestHalf = std::max (1.0, 0.5 * rate / blockSize);
	for (int r = 0; r < randomSquares; ++r)
	{
		// Level and Mix are held at 1 and Feedback is drawn from 0.2 up, so every random square
		// runs with some feedback.
		StateValues start = {1.0,
		                     random.unit (),
		                     random.unit (),
		                     random.unit (),
		                     random.unit (),
		                     0.2 + 0.8 * random.unit (),
		                     1.0};
		AutomationSquare square;
		// Each tag moves with a chance of one half, from its start value to a random high.
		// Frequency is added when none was drawn, so every square moves at least one parameter.
		for (ParamID tag : tags)
			if (random.unit () < 0.5)
				square.moves.push_back ({tag, start[tag], random.unit ()});
		if (square.moves.empty ())
			square.moves.push_back ({kFrequencyTag, start[kFrequencyTag], random.unit ()});
		// Log-uniform between one block and longestHalf: with 46.9 and a draw of 0.5, the half
		// period is round(6.85), which is 7 blocks.
		const auto half =
		    std::max<int64_t> (1, std::llround (std::pow (longestHalf, random.unit ())));
		square.firstBlock = std::max<int64_t> (1, std::llround (rate / blockSize));
		square.periodBlocks = 2 * half;
		// High for a random share of the period, clamped to at least one block and at most one
		// less than the period, so each period has both a high and a low block. With a half of 1,
		// the period is 2 and high is always 1.
		square.highBlocks = std::max<int64_t> (1, std::llround (random.unit () * 2 * half));
		if (square.highBlocks >= square.periodBlocks)
			square.highBlocks = square.periodBlocks - 1;
		const Park& park = kParks[static_cast<int> (random.unit () * 3)];
		const StreamInput input =
		    random.unit () < 0.5 ? StreamInput::loudThenQuiet : StreamInput::noise;
		StreamRun run = baseRun (rate, blockSize, start, park.phase, input, inputSeconds);
		run.automation = {square};
		cases.push_back ({"random " + describe (start) + ": " + describe (square, rate, blockSize) +
		                      "; " + park.name + ", " + nameOf (input),
		                  run});
	}
	return cases;
}

std::vector<zyhost::ParamChanges> sweepSteps ()
{
	std::vector<zyhost::ParamChanges> steps;
	// Eight single steps first, each tag to 0 and to 1, then eight corners; stepAtStopCases relies
	// on the corners sitting at entries 8 to 15.
	for (ParamID tag : {kFrequencyTag, kDepthTag, kDegreeTag, kRateTag})
		for (double to : {0.0, 1.0})
			steps.push_back ({{tag, to}});
	for (int corner = 0; corner < 8; ++corner)
	{
		ParamChanges changes;
		// kFrequencyTag + p takes Depth and Degree to be the two tags after Frequency; bit p of
		// corner picks the end, as in steadyCases.
		for (int p = 0; p < 3; ++p)
			changes.emplace_back (static_cast<ParamID> (kFrequencyTag + p),
			                      (corner >> p) & 1 ? 1.0 : 0.0);
		steps.push_back (changes);
	}
	return steps;
}

std::string describe (const zyhost::ParamChanges& changes)
{
	std::string text;
	for (const auto& [tag, value] : changes)
	{
		char part[48];
		std::snprintf (part, sizeof part, "%s%s to %.3g", text.empty () ? "" : ", ", nameOf (tag),
		               value);
		text += part;
	}
	return text;
}

std::vector<StreamCase> stepAtStopCases (double rate, int32_t blockSize, int randomSteps)
{
	std::vector<StreamCase> cases;
	constexpr double kInputSeconds = 3.0;
	// Rounded up, so the step falls on the first block that starts after the input has stopped.
	// For example, 3 s at 44100 Hz with blocks of 4096 is 32.3 blocks, so the step lands on block
	// 33.
	const auto stopBlock = static_cast<int64_t> (std::ceil (kInputSeconds * rate / blockSize));
	std::vector<std::vector<AutomationSquare::Move>> steps;
	for (const auto& changes : sweepSteps ())
	{
		std::vector<AutomationSquare::Move> moves;
		moves.reserve (changes.size ());
		for (const auto& [tag, to] : changes)
			moves.push_back ({tag, to, to});
		steps.push_back (moves);
	}
	auto add = [&] (const std::string& start, const StateValues& values, const Park& park,
	                StreamInput input, const std::vector<AutomationSquare::Move>& moves) {
		StreamRun run = baseRun (rate, blockSize, values, park.phase, input, kInputSeconds);
		const AutomationSquare step {moves, stopBlock, 1, 0};
		run.automation = {step};
		cases.push_back ({start + ", " + park.name + ", " + nameOf (input) + "; " +
		                      describe (step, rate, blockSize),
		                  run});
	};
	// Two frequencies, two standing parks, two inputs and sixteen steps: 128 cases.
	for (double frequency : {0.0, 1.0})
		for (const Park& park : kParks)
			if (park.phase >= 0.0)
				for (StreamInput input : {StreamInput::steady, StreamInput::noise})
					for (const auto& moves : steps)
						add (std::string ("widest sweep at Frequency ") +
						         (frequency > 0.0 ? "4000 Hz" : "100 Hz"),
						     widestSweep (frequency), park, input, moves);

	// Random settings, each with the three of the sweep stepped to a random
	// corner.
	Noise random {0x57e9 + static_cast<uint64_t> (rate) + static_cast<uint64_t> (blockSize)};
	// Level, Feedback and Mix stay at 1, the park may be the moving one, and the step is drawn
	// from the eight corners, entries 8 to 15 of steps.
	for (int r = 0; r < randomSteps; ++r)
	{
		const StateValues values = {
		    1.0, random.unit (), random.unit (), random.unit (), random.unit (), 1.0, 1.0};
		const Park& park = kParks[static_cast<int> (random.unit () * 3)];
		const StreamInput input = random.unit () < 0.5 ? StreamInput::steady : StreamInput::noise;
		add ("random " + describe (values), values, park, input,
		     steps[8 + static_cast<size_t> (random.unit () * 8)]);
	}
	return cases;
}

} // namespace zyratefloor
