// One stereo block in the buffers a host hands to process: an input and an
// output bus of two channels in either sample size, the output in buffers of
// its own or in the input's (in place), and the block's parameter changes.
// zy_host's render, the in-process processor host and the tests that load
// the bundle all drive a processor through this one block.
#pragma once

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "public.sdk/source/vst/hosting/parameterchanges.h"
#include "public.sdk/source/vst/hosting/processdata.h"

#include <algorithm>
#include <vector>

namespace zyhost {

using namespace Steinberg;
using namespace Steinberg::Vst;

class HostBuffers
{
public:
	// Every sample starts at 0.
	HostBuffers (int32 sampleSize, int32 samples, bool inPlace = false)
	: sampleSize (sampleSize), samples (samples)
	{
		for (int32 c = 0; c < 2; ++c)
		{
			input[c].assign (samples, 0.0);
			output[c].assign (samples, 0.0);
			inputChannels[c] = input[c].data ();
			outputChannels[c] = inPlace ? input[c].data () : output[c].data ();
		}
		inBus.numChannels = outBus.numChannels = 2;
		inBus.channelBuffers64 = reinterpret_cast<Sample64**> (inputChannels);
		outBus.channelBuffers64 = reinterpret_cast<Sample64**> (outputChannels);
		data.numSamples = samples;
		data.symbolicSampleSize = sampleSize;
		data.numInputs = data.numOutputs = 1;
		data.inputs = &inBus;
		data.outputs = &outBus;
		data.inputParameterChanges = &changes;
	}

	// The buses are this block's own, and HostProcessData would free what it
	// holds as if it had made it: they are taken back first.
	~HostBuffers ()
	{
		data.inputs = data.outputs = nullptr;
		data.numInputs = data.numOutputs = 0;
	}
	HostBuffers (const HostBuffers&) = delete;
	HostBuffers& operator= (const HostBuffers&) = delete;

	// From now on the output is written over the input.
	void processInPlace () { outBus.channelBuffers64 = inBus.channelBuffers64; }

	void change (ParamID id, double value, int32 offset = 0)
	{
		int32 queueIndex = 0;
		int32 pointIndex = 0;
		if (IParamValueQueue* queue = changes.addParameterData (id, queueIndex))
			queue->addPoint (offset, value, pointIndex);
	}

	void setIn (int32 c, int32 j, double value) { set (inputChannels[c], j, value); }
	double in (int32 c, int32 j) const { return get (inputChannels[c], j); }
	// Read where the output bus points, wherever a caller has pointed it.
	double out (int32 c, int32 j) const { return get (outBus.channelBuffers64[c], j); }

	// The first frames of both input channels from two runs of samples.
	void setInputs (const double* left, const double* right, int32 frames)
	{
		const double* from[2] = {left, right};
		for (int32 c = 0; c < 2; ++c)
		{
			if (sampleSize == kSample32)
				std::transform (from[c], from[c] + frames, static_cast<float*> (inputChannels[c]),
				                [] (double x) { return static_cast<float> (x); });
			else
				std::copy (from[c], from[c] + frames, static_cast<double*> (inputChannels[c]));
		}
	}
	// The first frames of both output channels into two runs of samples.
	void getOutputs (double* left, double* right, int32 frames) const
	{
		double* to[2] = {left, right};
		for (int32 c = 0; c < 2; ++c)
		{
			if (sampleSize == kSample32)
				std::copy (outBus.channelBuffers32[c], outBus.channelBuffers32[c] + frames, to[c]);
			else
				std::copy (outBus.channelBuffers64[c], outBus.channelBuffers64[c] + frames, to[c]);
		}
	}

	// One call of process; the parameter changes are then cleared.
	tresult run (IAudioProcessor& processor)
	{
		const tresult result = processor.process (data);
		changes.clearQueue ();
		return result;
	}

	int32 capacity () const { return samples; }

	HostProcessData data;
	AudioBusBuffers inBus;
	AudioBusBuffers outBus;
	ParameterChanges changes {8};

private:
	void set (void* channel, int32 j, double value) const
	{
		if (sampleSize == kSample32)
			static_cast<float*> (channel)[j] = static_cast<float> (value);
		else
			static_cast<double*> (channel)[j] = value;
	}
	double get (const void* channel, int32 j) const
	{
		if (sampleSize == kSample32)
			return static_cast<const float*> (channel)[j];
		return static_cast<const double*> (channel)[j];
	}

	int32 sampleSize;
	int32 samples;
	std::vector<double> input[2]; // big enough for either sample size
	std::vector<double> output[2];
	void* inputChannels[2];
	void* outputChannels[2];
};

} // namespace zyhost
