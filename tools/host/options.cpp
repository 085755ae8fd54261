/*
 * Turns the command line into HostOptions, and builds the usage text that states the same limits.
 * parseOptions resets the options and fills in the plug-in path from HOME. It then walks argv
 * once: each option takes its value through the value lambda and is checked against the limits
 * here and in samplerates.h. After the loop, --help and --list return at once; otherwise exactly
 * one of --input and --generate, an --output, and a rate only for raw or generated input are
 * required, and an unset precision and rate get their defaults. The first bad argument stops
 * parsing with a message in error.
 */
#include "tools/host/options.h"
#include "tools/host/numbers.h"
#include "tools/host/samplerates.h"

#include <cstdlib>

namespace zyhost {

namespace {

// Upper limit of --block, used by both the check in parseOptions and the usage text, so both state
// the same figure.
constexpr int32_t kMaxBlockSize = 65536;
// Longest --generate and --tail in seconds; the usage text and the error messages print it cut to
// a whole number.
constexpr double kMaxSeconds = 3600.;
// Rate given to raw or generated input when --rate is absent; it is applied only after the checks,
// so during them 0 still means not given.
constexpr int kDefaultSampleRate = 48000;

std::string defaultPluginPath ()
{
	// Without HOME the path becomes relative to the working directory: ./.vst3/zyPhaser.vst3.
	const char* home = std::getenv ("HOME");
	return std::string (home ? home : ".") + "/.vst3/zyPhaser.vst3";
}

} // namespace

std::string usageText ()
{
	// Formatted once for both the --generate line and the --tail line.
	const std::string seconds = std::to_string (static_cast<int> (kMaxSeconds));
	return "usage: zy_host [options]\n"
	       "Renders audio through the zy Phaser VST 3 bundle, offline.\n"
	       "  --plugin PATH        the bundle (default ~/.vst3/zyPhaser.vst3)\n"
	       "  --input FILE         a sound file (.wav, .aiff, .flac, ...), or raw floats with --raw\n"
	       "  --generate SECONDS   render the built-in demo signal instead of an input\n"
	       "                       (more than 0, up to " +
	       seconds +
	       ")\n"
	       "  --output FILE        the render: .wav or .aiff (32-bit float), .flac (24-bit),\n"
	       "                       or raw floats with --raw\n"
	       "  --save-input FILE    also write the input, in the format its own name gives\n"
	       "  --raw f32|f64        input and output are raw interleaved stereo floats\n"
	       "  --rate HZ            sample rate of raw or generated input, whole hertz from\n"
	       "                       " +
	       sampleRateRange () + " (default " + std::to_string (kDefaultSampleRate) +
	       ")\n"
	       "  --block N            block size in samples, 1 to " +
	       std::to_string (kMaxBlockSize) +
	       " (default 512)\n"
	       "  --precision 32|64    processing sample size (default 64 with --raw f64, else 32)\n"
	       "  --param KEY=VALUE    start value of a parameter (repeatable): KEY is its id or\n"
	       "                       title, VALUE normalized (0 to 1) after an id, or in the\n"
	       "                       parameter's own words: Frequency=700, 1=700Hz, Bypass=On\n"
	       "  --automation FILE    lines 'BLOCK TAG VALUE': the value of a parameter's queue\n"
	       "                       in a block (blocks count from 0)\n"
	       "  --tail SECONDS       silence rendered after the input, 0 to " +
	       seconds +
	       " (default 0)\n"
	       "  --list               list the plug-in's parameters, ranges and defaults, and exit\n"
	       "  --quiet              print no summary\n"
	       "  --help               this text\n";
}

bool parseOptions (int argc, const char* const argv[], HostOptions& options, std::string& error)
{
	// Starting from defaults means a reused HostOptions carries nothing from an earlier call;
	// pluginGiven stays false unless --plugin appears.
	options = {};
	options.plugin = defaultPluginPath ();
	// Tracks whether --generate was given, apart from generateSeconds; it is checked against
	// --input after the loop.
	bool generate = false;
	for (int i = 1; i < argc; ++i)
	{
		const std::string option = argv[i];
		// Takes the next argument as this option's value and moves i past it, so the loop does not
		// read it again as an option; at the end of argv it fails with, for example, '--block
		// needs a value'.
		auto value = [&] (std::string& out) {
			if (i + 1 >= argc)
			{
				error = option + " needs a value";
				return false;
			}
			out = argv[++i];
			return true;
		};
		// Reads a value as seconds up to kMaxSeconds; zeroAllowed separates --tail, where 0 means
		// no tail, from --generate, which needs more than 0, so '--generate 0' fails.
		auto seconds = [&] (double& out, bool zeroAllowed) {
			std::string text;
			if (!value (text))
				return false;
			if (!parseReal (text, out) || out < 0. || (!zeroAllowed && out == 0.) ||
			    out > kMaxSeconds)
			{
				error = "bad " + option + " '" + text + "' (seconds, " +
				        (zeroAllowed ? "0" : "more than 0 and up") + " to " +
				        std::to_string (static_cast<int> (kMaxSeconds)) + ")";
				return false;
			}
			return true;
		};

		// Scratch text for options whose value is checked before it is stored.
		std::string text;
		if (option == "--help" || option == "-h")
			options.help = true;
		else if (option == "--list")
			options.list = true;
		else if (option == "--quiet")
			options.quiet = true;
		else if (option == "--plugin")
		{
			// A repeated option overwrites the earlier value, so the last one wins.
			if (!value (options.plugin))
				return false;
			options.pluginGiven = true;
		}
		else if (option == "--input")
		{
			if (!value (options.input))
				return false;
		}
		else if (option == "--output")
		{
			if (!value (options.output))
				return false;
		}
		else if (option == "--save-input")
		{
			if (!value (options.saveInput))
				return false;
		}
		else if (option == "--automation")
		{
			if (!value (options.automation))
				return false;
		}
		else if (option == "--generate")
		{
			if (!seconds (options.generateSeconds, false))
				return false;
			generate = true;
		}
		else if (option == "--tail")
		{
			if (!seconds (options.tailSeconds, true))
				return false;
		}
		else if (option == "--raw")
		{
			if (!value (text))
				return false;
			if (text == "f32")
				options.raw = RawFormat::float32;
			else if (text == "f64")
				options.raw = RawFormat::float64;
			else
			{
				error = "bad --raw '" + text + "' (f32 or f64)";
				return false;
			}
		}
		else if (option == "--rate")
		{
			if (!value (text))
				return false;
			int64_t rate = 0;
			// The bounds are checked on the 64-bit value before the narrowing cast to int, so the
			// cast always fits.
			if (!parseInteger (text, rate) || rate < kLowestSampleRate || rate > kHighestSampleRate)
			{
				error = "bad --rate '" + text + "' (whole hertz, " + sampleRateRange () + ")";
				return false;
			}
			options.sampleRate = static_cast<int> (rate);
		}
		else if (option == "--block")
		{
			if (!value (text))
				return false;
			int64_t n = 0;
			// As with --rate, the range is checked in int64_t before the cast to int32_t.
			if (!parseInteger (text, n) || n < 1 || n > kMaxBlockSize)
			{
				error = "bad --block '" + text + "' (samples, 1 to " +
				        std::to_string (kMaxBlockSize) + ")";
				return false;
			}
			options.blockSize = static_cast<int32_t> (n);
		}
		else if (option == "--precision")
		{
			if (!value (text))
				return false;
			if (text != "32" && text != "64")
			{
				error = "bad --precision '" + text + "' (32 or 64)";
				return false;
			}
			// Only '32' and '64' reach this line.
			options.precision = text == "32" ? 32 : 64;
		}
		else if (option == "--param")
		{
			if (!value (text))
				return false;
			const auto equals = text.find ('=');
			// Rejects a text without '=', an empty key ('=5') and an empty value ('Bypass='). The
			// split is at the first '=', so 'a=b=c' gives key 'a' and value 'b=c'; the whole text
			// is kept for later error messages.
			if (equals == std::string::npos || equals == 0 || equals + 1 == text.size ())
			{
				error = "bad --param '" + text +
				        "' (KEY=VALUE: a parameter id or title, and a value from 0 to 1 or in "
				        "the parameter's own words)";
				return false;
			}
			options.params.push_back ({text, text.substr (0, equals), text.substr (equals + 1)});
		}
		else
		{
			// Any argument not matched above fails here, including a bare word that is not an
			// option.
			error = "unknown option '" + option + "'";
			return false;
		}
	}
	// --help and --list skip the checks below and also the defaults for precision and rate, which
	// then stay 0.
	if (options.help || options.list)
		return true;
	// True when both or neither are given: --generate together with --input, or neither of them.
	if (generate == !options.input.empty ())
	{
		error = "give either --input FILE or --generate SECONDS";
		return false;
	}
	if (options.output.empty ())
	{
		error = "--output FILE is missing";
		return false;
	}
	// A rate given with a sound file is an error rather than being ignored; only raw input, or
	// --generate with no input, may carry one.
	if (!options.input.empty () && options.raw == RawFormat::none && options.sampleRate != 0)
	{
		error = "--rate applies to raw or generated input; a sound file brings its own";
		return false;
	}
	// The default follows the raw format: --raw f64 gives 64; anything else, including no --raw,
	// gives 32.
	if (options.precision == 0)
		options.precision = options.raw == RawFormat::float64 ? 64 : 32;
	if (options.sampleRate == 0)
		options.sampleRate = kDefaultSampleRate;
	return true;
}

} // namespace zyhost
