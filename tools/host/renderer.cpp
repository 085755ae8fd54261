#include "tools/host/renderer.h"

#include "tools/hostkit/hostbuffers.h"

#include <algorithm>
#include <chrono>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace zyhost {

namespace {

// Activation and processing bracket the render and are undone on every path.
class ActiveProcessor
{
public:
	ActiveProcessor (IComponent& component, IAudioProcessor& processor)
	: component (component), processor (processor)
	{
	}
	~ActiveProcessor ()
	{
		if (processing)
			processor.setProcessing (false);
		if (active)
			component.setActive (false);
	}
	bool start (std::string& error)
	{
		if (component.setActive (true) != kResultOk)
		{
			error = "the plug-in refused to activate";
			return false;
		}
		active = true;
		// kNotImplemented is a valid answer to setProcessing
		const tresult r = processor.setProcessing (true);
		if (r != kResultOk && r != kNotImplemented)
		{
			error = "the plug-in refused to start processing";
			return false;
		}
		processing = r == kResultOk;
		return true;
	}

private:
	IComponent& component;
	IAudioProcessor& processor;
	bool active {false};
	bool processing {false};
};

// One stereo bus in and one out, as the host's block has them.
bool hasStereoBuses (IComponent& component)
{
	for (const BusDirection direction : {kInput, kOutput})
	{
		BusInfo info {};
		if (component.getBusCount (kAudio, direction) != 1 ||
		    component.getBusInfo (kAudio, direction, 0, info) != kResultTrue ||
		    info.channelCount != 2)
			return false;
	}
	return true;
}

// The start values go in as one parameter flush (a block of no samples and
// no buses) on the active processor; activating it again then starts its
// smoothers and its sweep on them, as a DAW's loaded project does, so that
// the first sample of the render already sounds them.
bool applyStartValues (IComponent& component, IAudioProcessor& processor, HostBuffers& block,
                       const std::vector<std::pair<uint32_t, double>>& values, std::string& error)
{
	ActiveProcessor running (component, processor);
	if (!running.start (error))
		return false;
	for (const auto& [tag, value] : values)
		block.change (tag, value);
	block.data.numSamples = 0;
	block.data.numInputs = 0;
	block.data.numOutputs = 0;
	const tresult flushed = block.run (processor);
	block.data.numInputs = 1;
	block.data.numOutputs = 1;
	if (flushed != kResultOk)
	{
		error = "the plug-in refused the start values";
		return false;
	}
	return true;
}

} // namespace

bool render (IComponent& component, IAudioProcessor& processor, AudioInput& input,
             const RenderSettings& settings, AudioOutput& output, AudioOutput* savedInput,
             RenderResult& result, std::string& error)
{
	const int32 sampleSize = settings.use64Bit ? kSample64 : kSample32;
	if (processor.canProcessSampleSize (sampleSize) != kResultTrue)
	{
		error = std::string ("the plug-in cannot process ") + (settings.use64Bit ? "64" : "32") +
		        "-bit samples";
		return false;
	}
	SpeakerArrangement stereo = SpeakerArr::kStereo;
	if (processor.setBusArrangements (&stereo, 1, &stereo, 1) != kResultTrue ||
	    !hasStereoBuses (component))
	{
		error = "the plug-in has no stereo input and output bus";
		return false;
	}
	ProcessSetup setup {kOffline, sampleSize, settings.blockSize,
	                    static_cast<SampleRate> (input.sampleRate ())};
	if (processor.setupProcessing (setup) != kResultOk)
	{
		error = "the plug-in refused to run at " + std::to_string (input.sampleRate ()) +
		        " Hz with blocks of " + std::to_string (settings.blockSize) + " " +
		        (settings.use64Bit ? "64" : "32") +
		        "-bit samples; try another --block or --precision";
		return false;
	}
	HostBuffers block (sampleSize, settings.blockSize);
	// a DAW takes what the plug-in says back; none of it is used here
	ParameterChanges outputChanges;
	block.data.outputParameterChanges = &outputChanges;
	if (!settings.startValues.empty () &&
	    !applyStartValues (component, processor, block, settings.startValues, error))
		return false;
	ActiveProcessor running (component, processor);
	if (!running.start (error))
		return false;

	result = {};
	const auto blockSize = static_cast<size_t> (settings.blockSize);
	std::vector<double> in[2] = {std::vector<double> (blockSize), std::vector<double> (blockSize)};
	std::vector<double> out[2] = {std::vector<double> (blockSize), std::vector<double> (blockSize)};
	auto nextPoint = settings.automation.begin ();
	bool inputEnded = false;
	int64_t tailLeft = settings.tailFrames;
	std::chrono::steady_clock::duration busy {};
	for (;; ++result.blocks)
	{
		int32 frames = 0;
		if (!inputEnded)
		{
			if (!input.read (in[0].data (), in[1].data (), settings.blockSize, frames, error))
				return false;
			inputEnded = frames < settings.blockSize;
			result.input.add (in[0].data (), in[1].data (), frames);
		}
		// the tail takes up where the input ends, in the same block
		const auto silence =
		    static_cast<int32> (std::min<int64_t> (tailLeft, settings.blockSize - frames));
		for (auto& channel : in)
			std::fill_n (channel.begin () + frames, silence, 0.);
		frames += silence;
		tailLeft -= silence;
		if (frames == 0)
			break;
		if (savedInput && !savedInput->write (in[0].data (), in[1].data (), frames, error))
			return false;

		for (; nextPoint != settings.automation.end () && nextPoint->block == result.blocks;
		     ++nextPoint, ++result.points)
			block.change (nextPoint->tag, nextPoint->value);
		outputChanges.clearQueue ();
		block.setInputs (in[0].data (), in[1].data (), frames);
		block.data.numSamples = frames;
		block.inBus.silenceFlags = 0;

		const auto before = std::chrono::steady_clock::now ();
		const tresult processed = block.run (processor);
		busy += std::chrono::steady_clock::now () - before;
		if (processed != kResultOk)
		{
			error = "process failed in block " + std::to_string (result.blocks);
			return false;
		}
		block.getOutputs (out[0].data (), out[1].data (), frames);
		if (!output.write (out[0].data (), out[1].data (), frames, error))
			return false;
		result.frames += frames;
	}
	result.seconds = std::chrono::duration<double> (busy).count ();
	return true;
}

} // namespace zyhost
