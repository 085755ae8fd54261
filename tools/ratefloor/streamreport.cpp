/*
 * Runs the cases from streamcases.h through runStream and prints, for each rate, the largest of
 * each figure over all block sizes, with the stream that gave it. runAll spreads a case list over
 * all cores with forEachInParallel and holds a mutex around each callback, so the Largest
 * accumulators and counters in the report lambdas are touched by one thread at a time.
 * reportAutomation runs the steady cases with the chain limit, then the automated cases with the
 * limit off and on. reportTails runs the steady and step-at-stop cases twice, plain and with a
 * step applied to the rested chains, and sets the rings beside the tail the processor reports.
 */
#include "tools/ratefloor/streamreport.h"

#include "tools/ratefloor/parallel.h"
#include "tools/ratefloor/streamcases.h"

#include "processor/plugchainlimit.h"
#include "processor/plugringout.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <string>

namespace zyratefloor {

using namespace zyhost;

namespace {

// Length of the impulse response from which tunedSigns builds the tuned input.
constexpr double kResponseSeconds = 25.0;
// Silence run after the input. A ringOut below zero means the stream never rested within it; the
// reports then count the stream and take this length in its place.
constexpr double kSilenceSeconds = 60.0;

// The largest of some figure, and the stream it came from.
struct Largest
{
	double value = -std::numeric_limits<double>::infinity ();
	std::string where;

	void take (double candidate, const std::string& name)
	{
		// Strictly greater, so a tie keeps the stream taken first. runAll hands results over in
		// the order they finish, so which of several tied streams gets named can vary between
		// runs. The starting minus infinity lets the first finite figure in.
		if (candidate > value)
		{
			value = candidate;
			where = name;
		}
	}
};

double dB (double value)
{
	// Amplitude to decibels: 2.0 gives +6.0 dB, 0.5 gives -6.0 dB, and zero gives minus infinity.
	return 20.0 * std::log10 (value);
}

// The tuned input, made from the stream's own impulse response.
StreamRun prepared (StreamRun run)
{
	// Only tuned runs that carry no signs yet get them, and the input then lasts exactly as long
	// as the signs; for example, 48000 signs at 48000 Hz give 1 s. The run is taken by value, so
	// the shared case list keeps no signs and each pass recomputes them.
	if (run.input == StreamInput::tuned && run.tunedSigns.empty ())
	{
		run.tunedSigns = tunedSigns (run, kResponseSeconds);
		run.inputSeconds = static_cast<double> (run.tunedSigns.size ()) / run.rate;
	}
	return run;
}

// Runs every case, side by side, and hands each result to take, one at a
// time.
template <typename Take>
void runAll (const std::vector<StreamCase>& cases, double limitFactor, double silenceSeconds,
             const Take& take)
{
	std::mutex taking;
	forEachInParallel (cases.size (), [&] (size_t i) {
		// Each worker works on its own copy, so cases is only read across threads.
		StreamRun run = prepared (cases[i].run);
		run.limitFactor = limitFactor;
		run.silenceSeconds = silenceSeconds;
		const StreamResult result = runStream (run);
		// Only the callback is under the lock and runStream runs unlocked, so take receives
		// results in finishing order, not case order.
		std::lock_guard<std::mutex> lock (taking);
		take (cases[i], result);
	});
}

std::string blockSizesText (const std::vector<int32_t>& blockSizes)
{
	std::string text;
	// Space-separated, for example 1 32 512 4096.
	for (int32_t size : blockSizes)
		text += (text.empty () ? "" : " ") + std::to_string (size);
	return text;
}

// A figure, and the stream it came from on the line below.
void printFigure (const char* what, const std::string& figure, const Largest& largest)
{
	std::printf ("    %-32s %s\n        in: %s\n", what, figure.c_str (), largest.where.c_str ());
}

std::string format (const char* pattern, double a, double b = 0.0, double c = 0.0, double d = 0.0)
{
	char text[160];
	// Always passes four doubles, so a pattern may hold up to four conversions, all for doubles;
	// integer counts are passed as doubles and printed with %.0f.
	std::snprintf (text, sizeof text, pattern, a, b, c, d);
	return text;
}

} // namespace

void reportAutomation (const StreamOptions& options)
{
	const double factor = Steinberg::Vst::kChainLimitFactor;
	// An infinite factor, passed as the limit, stands for the limit being off.
	const double off = std::numeric_limits<double>::infinity ();
	std::printf ("Automation: the loudest output and the chains' largest ratio to their input\n"
	             "envelope, without automation and under it, the limit off and on (factor %g);\n"
	             "%.0f s of input, then silence flagged as such with the automation going on.\n",
	             factor, options.inputSeconds);
	for (double rate : options.rates)
	{
		Largest steadyLoudest, steadyRatio, steadyAudible, steadyRest;
		Largest offLoudest, onLoudest, onRatio, onAudible, onRest;
		int steadyStreams = 0, steadyTouched = 0, automated = 0, neverRested = 0;
		for (int32_t blockSize : options.blockSizes)
		{
			const std::string at = ", block " + std::to_string (blockSize);
			runAll (steadyCases (rate, blockSize, options.inputSeconds, options.randomStreams),
			        factor, kSilenceSeconds, [&] (const StreamCase& c, const StreamResult& r) {
				        ++steadyStreams;
				        // Counts the streams whose chain reached the limit factor even without
				        // automation.
				        steadyTouched += r.largestRatio >= factor;
				        steadyLoudest.take (r.loudest, c.name + at);
				        steadyRatio.take (r.largestRatio, c.name + at);
				        steadyAudible.take (r.audible, c.name + at);
				        steadyRest.take (r.ringOut < 0.0 ? kSilenceSeconds : r.ringOut,
				                         c.name + at);
			        });
			const std::vector<StreamCase> cases =
			    automatedCases (rate, blockSize, options.inputSeconds, options.randomStreams);
			// Without the limit, the growth while the input plays.
			runAll (cases, off, 0.0, [&] (const StreamCase& c, const StreamResult& r) {
				// A runaway stream counts as infinitely loud, so any runaway shows as inf in the
				// limit-off figure. The silence is zero because this pass looks only at the input.
				offLoudest.take (r.runaway ? std::numeric_limits<double>::infinity () : r.loudest,
				                 c.name + at);
			});
			runAll (cases, factor, kSilenceSeconds,
			        [&] (const StreamCase& c, const StreamResult& r) {
				        ++automated;
				        neverRested += r.ringOut < 0.0;
				        onLoudest.take (r.loudest, c.name + at);
				        onRatio.take (r.largestRatio, c.name + at);
				        onAudible.take (r.audible, c.name + at);
				        onRest.take (r.ringOut < 0.0 ? kSilenceSeconds : r.ringOut, c.name + at);
			        });
		}
		// The automated loudest output with the limit on is checked against twice the loudest
		// steady output over all block sizes; for example, a steady loudest of 1.5 gives a bound
		// of 3.0, or +9.5 dBFS.
		const double bound = 2.0 * steadyLoudest.value;
		std::printf ("\n%.0f Hz, blocks of %s\n", rate,
		             blockSizesText (options.blockSizes).c_str ());
		std::printf ("  without automation, %d streams\n", steadyStreams);
		printFigure ("loudest output",
		             format ("%.4g (%+.1f dBFS)", steadyLoudest.value, dB (steadyLoudest.value)),
		             steadyLoudest);
		// dB (factor / ratio) is the headroom left below the limit; a ratio of half the factor
		// prints 6.0 dB.
		printFigure ("chain over its envelope",
		             format ("%.4g, %.1f dB below the limit; %.0f streams reached it",
		                     steadyRatio.value, dB (factor / steadyRatio.value), steadyTouched),
		             steadyRatio);
		printFigure ("above -120 dBFS after the input", format ("%.2f s", steadyAudible.value),
		             steadyAudible);
		printFigure ("resting after the input", format ("%.2f s", steadyRest.value), steadyRest);
		std::printf ("  automated, %d streams\n", automated);
		printFigure ("loudest output, limit off",
		             format ("%.4g (%+.1f dBFS)", offLoudest.value, dB (offLoudest.value)),
		             offLoudest);
		printFigure ("loudest output, limit on",
		             format ("%.4g (%+.1f dBFS), ", onLoudest.value, dB (onLoudest.value)) +
		                 (onLoudest.value <= bound ? "within" : "BEYOND") +
		                 format (" the bound %.4g (%+.1f dBFS)", bound, dB (bound)),
		             onLoudest);
		printFigure ("chain over its envelope", format ("%.4g", onRatio.value), onRatio);
		printFigure ("above -120 dBFS after the input", format ("%.2f s", onAudible.value),
		             onAudible);
		printFigure ("resting after the input",
		             format ("%.2f s (never within %.0f s: %.0f streams)", onRest.value,
		                     kSilenceSeconds, neverRested),
		             onRest);
		std::fflush (stdout);
	}
}

void reportTails (const StreamOptions& options)
{
	std::printf ("Tails: after every corner and random settings (noise, steady input), the\n"
	             "widest sweep standing at its bottom and its top (noise, steady, tuned\n"
	             "input), and steps of the sweep's parameters as the input stops: the\n"
	             "longest ring above -120 dBFS and until the processor rests, and the loudest\n"
	             "output of the rested chains, as they are and after a step of the sweep's\n"
	             "parameters (each stream another).\n");
	// Sixteen steps, shared by every rate and block size.
	const std::vector<zyhost::ParamChanges> changes = sweepSteps ();
	for (double rate : options.rates)
	{
		Largest audible, rest, leftover, changedLeftover;
		int never = 0;
		for (int32_t blockSize : options.blockSizes)
		{
			const std::string at = ", block " + std::to_string (blockSize);
			std::vector<StreamCase> cases =
			    steadyCases (rate, blockSize, options.inputSeconds, options.randomStreams);
			for (StreamCase& c : stepAtStopCases (rate, blockSize, options.randomStreams))
				cases.push_back (std::move (c));
			for (bool changed : {false, true})
			{
				// Each pass copies the whole list, so the names and leftover changes of the
				// changed pass never reach the plain one.
				std::vector<StreamCase> runs = cases;
				for (size_t i = 0; i < runs.size (); ++i)
				{
					runs[i].run.leftoverSeconds = 2.0;
					if (changed)
					{
						// Streams take the sixteen steps in turn by index, so the seventeenth
						// stream gets the first step again; each stream gets exactly one step.
						runs[i].run.leftoverChanges = changes[i % changes.size ()];
						runs[i].name += "; then " + describe (runs[i].run.leftoverChanges);
					}
				}
				runAll (runs, Steinberg::Vst::kChainLimitFactor, kSilenceSeconds,
				        [&] (const StreamCase& c, const StreamResult& r) {
					        (changed ? changedLeftover : leftover).take (r.leftover, c.name + at);
					        // The changed pass adds only its leftover. The ring figures and the
					        // count of never-rested streams come from the plain pass alone, so
					        // each stream is counted once.
					        if (changed)
						        return;
					        never += r.ringOut < 0.0;
					        audible.take (r.audible, c.name + at);
					        rest.take (r.ringOut < 0.0 ? kSilenceSeconds : r.ringOut, c.name + at);
				        });
			}
		}
		std::printf ("\n%.0f Hz, blocks of %s; the tail reported: %.3f s\n", rate,
		             blockSizesText (options.blockSizes).c_str (),
		             static_cast<double> (Steinberg::Vst::tailSamplesAt (rate)) / rate);
		printFigure ("above -120 dBFS after the input", format ("%.3f s", audible.value), audible);
		printFigure ("resting after the input",
		             format ("%.3f s (never within %.0f s: %.0f streams)", rest.value,
		                     kSilenceSeconds, never),
		             rest);
		printFigure ("the rested chains give", format ("%+.1f dBFS", dB (leftover.value)),
		             leftover);
		printFigure ("and after a step", format ("%+.1f dBFS", dB (changedLeftover.value)),
		             changedLeftover);
		std::fflush (stdout);
	}
}

} // namespace zyratefloor
