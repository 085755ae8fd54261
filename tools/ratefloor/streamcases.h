// The streams that zy_ratefloor measures the loop on: steady settings (every
// corner of the parameter ranges, random settings, the widest sweep standing
// at its bottom or its top) under noise, a steady input and the input tuned
// to the loop's slowest ring; and automation of the sweep's parameters in
// squares and single steps, over parked and moving sweeps.
#pragma once

#include "tools/hostkit/streamrun.h"

#include <string>
#include <vector>

namespace zyratefloor {

struct StreamCase
{
	std::string name;
	zyhost::StreamRun run;
};

// Streams without automation at one rate and block size: corners and random
// settings under noise and a steady input, and both parks under noise, a
// steady input and the tuned input.
std::vector<StreamCase> steadyCases (double rate, int32_t blockSize, double inputSeconds,
                                     int randomSettings);

// Automation over both parks and a moving sweep: each parameter of the sweep
// and the three of the example together, in squares from a block to a
// second long and in single steps, under a loud-then-quiet input and noise;
// then randomly drawn squares.
std::vector<StreamCase> automatedCases (double rate, int32_t blockSize, double inputSeconds,
                                        int randomSquares);

// Single steps of the sweep's parameters as the input stops, on the longest
// ringing settings and on random ones: what the tail must cover besides the
// steady rings.
std::vector<StreamCase> stepAtStopCases (double rate, int32_t blockSize, int randomSteps);

// Steps of the sweep's parameters: each to either end, and Frequency, Depth
// and Degree together to every corner.
std::vector<zyhost::ParamChanges> sweepSteps ();

std::string describe (const zyhost::ParamChanges& changes);

} // namespace zyratefloor
