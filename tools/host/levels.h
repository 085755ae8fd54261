// The levels zy_host reports, gathered block by block as the audio passes:
// peak and RMS per channel, of the samples as they are and of what a file of
// integer samples makes of them, with the samples such a file clips and the
// samples that are no number at all (NaN or infinite), which the levels
// leave out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zyhost {

struct Levels
{
	double peak[2] = {0., 0.};
	double rms[2] = {0., 0.};
};

class LevelMeter
{
public:
	LevelMeter () = default;
	// clipsAtFullScale: the audio goes into a file of integer samples.
	explicit LevelMeter (bool clipsAtFullScale);

	void add (const double* left, const double* right, int32_t frames);

	// The levels of the samples as they are.
	Levels rendered () const { return levelsOf (sum, peak); }
	// The levels of what the file holds: beyond full scale clipped, where it
	// clips.
	Levels held () const { return levelsOf (heldSum, heldPeak); }
	// Samples beyond full scale, of both channels.
	size_t clipped () const { return clippedCount; }
	size_t nonFinite () const { return nonFiniteCount; }
	int64_t frames () const { return frameCount; }

private:
	Levels levelsOf (const double (&sums)[2], const double (&peaks)[2]) const;

	bool clips {false};
	double peak[2] = {0., 0.};
	double sum[2] = {0., 0.};
	double heldPeak[2] = {0., 0.};
	double heldSum[2] = {0., 0.};
	size_t clippedCount {0};
	size_t nonFiniteCount {0};
	int64_t frameCount {0};
};

// "peak -6.5 / -6.6 dBFS, RMS ...", with the rendered peak beside it when
// given and not the same.
std::string levelsText (const Levels& levels, const Levels* rendered = nullptr);
std::string decibels (double linear);

} // namespace zyhost
