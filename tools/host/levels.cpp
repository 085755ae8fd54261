/*
 * Adds up stereo blocks into per-channel peaks and sums of squares, kept twice: once for the
 * samples as given and once as clamped to ±1 when the file clips. levelsOf turns either set into
 * peak and RMS, and decibels and levelsText format them for the report.
 */
#include "tools/host/levels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zyhost {

std::string decibels (double linear)
{
	// Silence or a negative value has no logarithm. For example, 0.5 gives 20 × log10 0.5 ≈ −6.02,
	// shown as "-6.0".
	if (linear <= 0.)
		return "-inf";
	char text[32];
	std::snprintf (text, sizeof (text), "%+.1f", 20. * std::log10 (linear));
	return text;
}

LevelMeter::LevelMeter (bool clipsAtFullScale) : clips (clipsAtFullScale)
{
}

void LevelMeter::add (const double* left, const double* right, int32_t frames)
{
	const double* channels[2] = {left, right};
	for (int c = 0; c < 2; ++c)
	{
		for (int32_t i = 0; i < frames; ++i)
		{
			const double s = channels[c][i];
			if (!std::isfinite (s))
			{
				// Such samples are counted but add nothing to the sums; the RMS still divides by
				// every frame.
				++nonFiniteCount;
				continue;
			}
			const double magnitude = std::fabs (s);
			peak[c] = std::max (peak[c], magnitude);
			sum[c] += s * s;
			// Counted in both channels, and whether or not the file clips.
			clippedCount += magnitude > 1.;
			const double held = clips ? std::clamp (s, -1., 1.) : s;
			heldPeak[c] = std::max (heldPeak[c], std::fabs (held));
			heldSum[c] += held * held;
		}
	}
	frameCount += frames;
}

Levels LevelMeter::levelsOf (const double (&sums)[2], const double (&peaks)[2]) const
{
	Levels levels;
	// Never below 1, so an empty meter gives an RMS of 0 rather than NaN.
	const double n = std::max<double> (1., static_cast<double> (frameCount));
	for (int c = 0; c < 2; ++c)
	{
		levels.peak[c] = peaks[c];
		levels.rms[c] = std::sqrt (sums[c] / n);
	}
	return levels;
}

std::string levelsText (const Levels& levels, const Levels* rendered)
{
	std::string text =
	    "peak " + decibels (levels.peak[0]) + " / " + decibels (levels.peak[1]) + " dBFS";
	// The rendered peaks differ only where clipping changed them.
	if (rendered && (rendered->peak[0] != levels.peak[0] || rendered->peak[1] != levels.peak[1]))
		text += " (rendered " + decibels (rendered->peak[0]) + " / " +
		        decibels (rendered->peak[1]) + ")";
	return text + ", RMS " + decibels (levels.rms[0]) + " / " + decibels (levels.rms[1]) +
	       " dBFS (L / R)";
}

} // namespace zyhost
