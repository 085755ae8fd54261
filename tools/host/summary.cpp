/*
 * Prints the warnings and the summary after a render from a RenderReport, reading the RenderResult
 * and each written file's level meter through the report's pointers. printWarnings writes to
 * stderr with a 'zy_host: warning:' prefix, and printSummary writes column-aligned lines to
 * stdout. Both use counted for singular or plural counts.
 */
#include "tools/host/summary.h"

#include <cinttypes>
#include <cstdio>

namespace zyhost {

namespace {

void warn (const std::string& text)
{
	std::fprintf (stderr, "zy_host: warning: %s\n", text.c_str ());
}

void warnOfClipping (const WrittenFile& file)
{
	const LevelMeter& levels = file.output->levels ();
	// Only files holding integer samples clip; a float file keeps peaks above 0 dBFS, so it gets
	// no warning.
	if (!file.clips || levels.clipped () == 0)
		return;
	const Levels rendered = levels.rendered ();
	warn (file.path + " holds integer samples: " + std::to_string (levels.clipped ()) +
	      " samples beyond 0 dBFS were clipped (the audio peaks at " + decibels (rendered.peak[0]) +
	      " / " + decibels (rendered.peak[1]) +
	      " dBFS); lower Level, or write .wav or .aiff (32-bit float)");
}

void warnOfNonFinite (const WrittenFile& file, const char* what)
{
	const size_t count = file.output->levels ().nonFinite ();
	if (count > 0)
		warn (std::string (what) + " holds " + counted (count, "non-finite sample") +
		      " (NaN or infinite), left out of its levels; " + file.path + " holds them " +
		      (file.clips ? "as 0" : "as they are"));
}

std::string secondsText (int64_t frames, int sampleRate)
{
	char text[32];
	// Frames over rate to two decimals: 96000 frames at 48000 Hz gives '2.00 s'.
	std::snprintf (text, sizeof text, "%.2f s", static_cast<double> (frames) / sampleRate);
	return text;
}

} // namespace

std::string counted (uint64_t count, const std::string& singular)
{
	// Only a count of exactly 1 is singular: '1 block', but '0 blocks'.
	return std::to_string (count) + " " + singular + (count == 1 ? "" : "s");
}

void printWarnings (const RenderReport& report)
{
	const RenderResult& result = *report.result;
	const int64_t inputFrames = result.input.frames ();
	// The meter counts the input alone, without its tail, so it is compared directly with what the
	// input claimed.
	if (inputFrames < report.claimedFrames)
		warn (report.input + " ends after " + counted (inputFrames, "frame") + ", short of the " +
		      std::to_string (report.claimedFrames) + " it claims" +
		      (report.shortfall.empty () ? "" : " (" + report.shortfall + ")") +
		      "; the render holds what it holds");
	if (result.input.nonFinite () > 0)
		warn ("the input holds " + counted (result.input.nonFinite (), "non-finite sample") +
		      " (NaN or infinite); they went to the plug-in as they are");
	warnOfNonFinite (report.output, "the render");
	warnOfClipping (report.output);
	if (!report.savedInput.path.empty ())
	{
		warnOfNonFinite (report.savedInput, "the saved input");
		warnOfClipping (report.savedInput);
	}
	for (const AutomationPoint& point : report.automationLines)
		if (point.block >= result.blocks)
			warn (report.automationFile + ":" + std::to_string (point.line) + ": block " +
			      std::to_string (point.block) + " lies past the last block (" +
			      std::to_string (result.blocks - 1) + "); ignored");
}

void printSummary (const RenderReport& report)
{
	const RenderResult& result = *report.result;
	std::printf ("plug-in  %s\n", report.plugin.c_str ());
	std::printf ("input    %s, %s at %d Hz; %s\n", report.input.c_str (),
	             secondsText (result.input.frames (), report.sampleRate).c_str (),
	             report.sampleRate, levelsText (result.input.rendered ()).c_str ());
	if (report.tailFrames > 0)
		std::printf ("tail     %s of silence after it\n",
		             secondsText (report.tailFrames, report.sampleRate).c_str ());
	std::printf ("start    %s\n", report.startValues.c_str ());
	if (!report.automationFile.empty ())
	{
		size_t pastTheEnd = 0;
		for (const AutomationPoint& point : report.automationLines)
			pastTheEnd += point.block >= result.blocks;
		// Lines neither past the end nor applied were replaced by a later line for the same block
		// and tag: for example, 12 lines with 2 past the end and 8 points applied leave 2
		// overridden.
		const size_t overridden = report.automationLines.size () - pastTheEnd - result.points;
		std::string unused;
		if (overridden > 0)
			unused = counted (overridden, "line") + " overridden by a later one";
		if (pastTheEnd > 0)
			unused += (unused.empty () ? "" : ", ") + counted (pastTheEnd, "line") +
			          " past the last block";
		if (!unused.empty ())
			unused = " (" + unused + ")";
		std::printf ("automate %s from %s%s\n", counted (result.points, "point").c_str (),
		             report.automationFile.c_str (), unused.c_str ());
	}
	const double seconds = static_cast<double> (result.frames) / report.sampleRate;
	// Speed is rendered seconds over processing seconds: 10 s of audio in 0.5 s shows 20x; with no
	// measured time it shows 0x instead of dividing by zero.
	std::printf ("render   %s in %s of %d, %d-bit, %.3f s of processing (%.0fx real time)\n",
	             counted (result.frames, "frame").c_str (),
	             counted (result.blocks, "block").c_str (), report.blockSize, report.precision,
	             result.seconds, result.seconds > 0. ? seconds / result.seconds : 0.);
	// The saved input is skipped when its path is empty; each file shows the levels it holds next
	// to those rendered.
	for (const WrittenFile* file : {&report.output, &report.savedInput})
	{
		if (file->path.empty ())
			continue;
		const Levels rendered = file->output->levels ().rendered ();
		const Levels held = file->output->levels ().held ();
		std::printf ("%s %s; %s\n", file == &report.output ? "output  " : "saved   ",
		             (file == &report.output ? file->path : file->path + " (the input)").c_str (),
		             levelsText (held, &rendered).c_str ());
	}
}

} // namespace zyhost
