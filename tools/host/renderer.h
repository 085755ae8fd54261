// Offline rendering through a loaded plug-in's audio processor, streamed:
// the start values in place before the first sample, then block by block the
// input read, its silent tail after it, each block's parameter queues from
// the automation, the processor run, and the blocks written out, so that
// memory stays the same whatever the length.
#pragma once

#include "tools/host/audioinput.h"
#include "tools/host/audiooutput.h"
#include "tools/host/automation.h"
#include "tools/host/levels.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zyhost {

struct RenderSettings
{
	int32_t blockSize {512};
	bool use64Bit {false};
	// normalized values in place before the first block
	std::vector<std::pair<uint32_t, double>> startValues;
	// in block order, one point a block and tag (effectivePoints)
	std::vector<AutomationPoint> automation;
	int64_t tailFrames {0}; // silence after the input
};

struct RenderResult
{
	int64_t frames {0};
	int64_t blocks {0};
	size_t points {0};   // automation points that reached the processor
	double seconds {0.}; // wall-clock time of the processing calls
	LevelMeter input;    // the input alone, without its tail
};

// The render of input into output, and of input with its tail into
// savedInput when there is one.
bool render (Steinberg::Vst::IComponent& component, Steinberg::Vst::IAudioProcessor& processor,
             AudioInput& input, const RenderSettings& settings, AudioOutput& output,
             AudioOutput* savedInput, RenderResult& result, std::string& error);

} // namespace zyhost
