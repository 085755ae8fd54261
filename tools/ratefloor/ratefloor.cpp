// zy_ratefloor: how loud the phaser can get, and how long it rings, at a
// given sample rate; the measurements behind the lowest accepted sample rate,
// the limit on the feedback loop and the tail the processor reports.
//
//   zy_ratefloor [--seconds S] [--random N] [RATE ...]
//   zy_ratefloor --automation|--tail [--seconds S] [--random N]
//                [--blocks N,N,...] [RATE ...]
//
// Plainly, for each rate it runs every corner of the seven parameter ranges,
// and random values between, over input within +-0.5 (white noise and a
// square wave), and prints the largest output magnitude and the parameters
// that made it. Rates below the processor's floor are measured too: the tool
// sets the rate the loop runs at itself, and says whether setupProcessing
// accepts it.
//
// --automation searches automation for the largest growth of the loop, with
// the limit off and on, beside the loudest output and the chains' largest
// ratio to their input envelope without automation (tools/ratefloor/
// streamreport.h); --tail measures the longest rings once the input stops,
// beside the tail the processor reports.

#include "tools/hostkit/loudestoutput.h"
#include "tools/hostkit/noise.h"

#include "tools/ratefloor/streamreport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr int kCorners = 1 << 7;

const double kDefaultRates[] = {60.0,   80.0,   100.0,   150.0,   200.0,   240.0,   250.0,
                                300.0,  400.0,  500.0,   600.0,   800.0,   1000.0,  2000.0,
                                4000.0, 8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 96000.0};

struct Settings
{
	double values[7];
};

bool accepts (double rate)
{
	auto processor = zyhost::makeProcessor (44100.0, kSample64, false);
	ProcessSetup setup {kRealtime, kSample64, 4096, rate};
	return processor->setupProcessing (setup) == kResultOk;
}

int usage ()
{
	std::fprintf (stderr, "usage: zy_ratefloor [--seconds S] [--random N] [RATE ...]\n"
	                      "       zy_ratefloor --automation|--tail [--seconds S] [--random N]\n"
	                      "                    [--blocks N,N,...] [RATE ...]\n");
	return 2;
}

std::string describe (const Settings& settings)
{
	char at[64];
	int used = 0;
	for (int p = 0; p < 7; ++p)
		used +=
		    std::snprintf (at + used, sizeof at - used, "%s%.2g", p ? " " : "", settings.values[p]);
	return at;
}

const double kStreamRates[] = {500.0,   8000.0,   44100.0,  48000.0,
                               96000.0, 192000.0, 384000.0, 768000.0};
const int32_t kStreamBlockSizes[] = {1, 32, 512, 4096};

// A comma-separated list of block sizes, each from 1 to 4096.
bool readBlockSizes (const std::string& text, std::vector<int32_t>& sizes)
{
	sizes.clear ();
	size_t at = 0;
	while (at <= text.size ())
	{
		const size_t comma = std::min (text.find (',', at), text.size ());
		const int size = std::atoi (text.substr (at, comma - at).c_str ());
		if (size < 1 || size > 4096)
			return false;
		sizes.push_back (size);
		at = comma + 1;
	}
	return !sizes.empty ();
}

} // namespace

int main (int argc, char** argv)
{
	double seconds = -1.0;
	int randomSets = 64;
	bool tail = false;
	bool automation = false;
	std::vector<double> rates;
	std::vector<int32_t> blockSizes (std::begin (kStreamBlockSizes), std::end (kStreamBlockSizes));
	for (int i = 1; i < argc; ++i)
	{
		const std::string arg = argv[i];
		if (arg == "--tail")
			tail = true;
		else if (arg == "--automation")
			automation = true;
		else if (arg == "--blocks" && i + 1 < argc)
		{
			if (!readBlockSizes (argv[++i], blockSizes))
				return usage ();
		}
		else if ((arg == "--seconds" || arg == "--random") && i + 1 < argc)
		{
			const double value = std::atof (argv[++i]);
			if (!(value > 0.0) && !(arg == "--random" && value == 0.0))
				return usage ();
			if (arg == "--seconds")
				seconds = value;
			else
				randomSets = static_cast<int> (value);
		}
		else if (std::atof (arg.c_str ()) > 0.0)
			rates.push_back (std::atof (arg.c_str ()));
		else
			return usage ();
	}
	if (tail && automation)
		return usage ();
	if (tail || automation)
	{
		zyratefloor::StreamOptions options;
		options.rates = rates;
		if (options.rates.empty ())
			options.rates.assign (std::begin (kStreamRates), std::end (kStreamRates));
		options.blockSizes = blockSizes;
		options.inputSeconds = seconds > 0.0 ? seconds : (tail ? 3.0 : 20.0);
		options.randomStreams = randomSets;
		if (tail)
			zyratefloor::reportTails (options);
		else
			zyratefloor::reportAutomation (options);
		return 0;
	}
	if (seconds < 0.0)
		seconds = 20.0;
	if (rates.empty ())
		rates.assign (std::begin (kDefaultRates), std::end (kDefaultRates));

	std::vector<Settings> sets;
	for (int corner = 0; corner < kCorners; ++corner)
	{
		Settings settings;
		for (int p = 0; p < 7; ++p)
			settings.values[p] = (corner >> p) & 1 ? 1.0 : 0.0;
		sets.push_back (settings);
	}
	zyhost::Noise random {0x5eed};
	for (int r = 0; r < randomSets; ++r)
	{
		Settings settings;
		for (double& value : settings.values)
			value = random.unit ();
		sets.push_back (settings);
	}

	std::printf ("%d corners and %d random settings, %.0f s of input within +-0.5 each;\n"
	             "the largest output magnitude for each input, and where it was reached\n"
	             "(level frequency depth degree rate feedback mix)\n",
	             kCorners, randomSets, seconds);
	std::printf ("%10s  %-8s  %-38s  %-38s\n", "rate (Hz)", "setup", "noise", "square");
	for (double rate : rates)
	{
		std::printf ("%10.0f  %-8s", rate, accepts (rate) ? "accepted" : "refused");
		for (zyhost::LoudnessInput input :
		     {zyhost::LoudnessInput::noise, zyhost::LoudnessInput::square})
		{
			double worst = -1.0;
			const Settings* worstSettings = nullptr;
			for (const Settings& settings : sets)
			{
				const double peak = zyhost::loudestOutput (
				    rate, settings.values, input, static_cast<int64_t> (seconds * rate), 0x1234);
				if (peak > worst)
				{
					worst = peak;
					worstSettings = &settings;
				}
			}
			std::printf ("  %9.3g (%-26s)", worst, describe (*worstSettings).c_str ());
		}
		std::printf ("\n");
		std::fflush (stdout);
	}
	return 0;
}
