// What zy_ratefloor prints of the streams in streamcases.h: the search for
// the largest growth under automation (--automation) and the longest rings
// (--tail).
#pragma once

#include <cstdint>
#include <vector>

namespace zyratefloor {

struct StreamOptions
{
	std::vector<double> rates;
	std::vector<int32_t> blockSizes;
	double inputSeconds = 20.0;
	int randomStreams = 64;
};

// For each rate, over the block sizes: the loudest output and the chains'
// largest ratio to their input envelope without automation, the loudest
// output under automation with the limit off and on, and how long the
// automated streams ring once the input stops, with the automation going on.
void reportAutomation (const StreamOptions& options);

// For each rate: the longest ring after steady settings, tuned inputs and
// single steps as the input stops, to -120 dBFS and until the processor
// rests, and what the rested chains still give, beside the reported tail.
void reportTails (const StreamOptions& options);

} // namespace zyratefloor
