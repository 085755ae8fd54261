// Drives a PlugProcessor as a host does: through its VST 3 interfaces, with
// the SDK's own process data, parameter changes and memory streams. The tests,
// the benchmarks and zy_ratefloor set the processor up here alike.
#pragma once

#include "processor/plugprocessor.h"
#include "tools/hostkit/hostbuffers.h"
#include "tools/hostkit/staterecord.h"

#include "public.sdk/source/common/memorystream.h"

#include <cstring>
#include <vector>

namespace zyhost {

using namespace Steinberg;
using namespace Steinberg::Vst;

// A processor from its create function, initialized and set up; activated
// unless told otherwise.
inline IPtr<PlugProcessor> makeProcessor (double sampleRate = 48000.0, int32 sampleSize = kSample64,
                                          bool activate = true, int32 maxSamplesPerBlock = 4096)
{
	FUnknown* unknown = PlugProcessor::createInstance (nullptr);
	IPtr<PlugProcessor> processor =
	    owned (static_cast<PlugProcessor*> (static_cast<IAudioProcessor*> (unknown)));
	processor->initialize (nullptr);
	ProcessSetup setup {kRealtime, sampleSize, maxSamplesPerBlock, sampleRate};
	processor->setupProcessing (setup);
	if (activate)
		processor->setActive (true);
	return processor;
}

// One audio block of the processor: the host's stereo buffers and parameter
// changes, run on it.
class Block : public HostBuffers
{
public:
	Block (PlugProcessor& processor, int32 sampleSize, int32 samples)
	: HostBuffers (sampleSize, samples), processor (processor)
	{
	}

	void setInput (int32 channel, int32 index, double value) { setIn (channel, index, value); }
	double output (int32 channel, int32 index) const { return out (channel, index); }
	tresult run () { return HostBuffers::run (processor); }

private:
	PlugProcessor& processor;
};

// A block of no samples and no changes: the processor takes over what waits
// for it (a restored state) and touches no audio.
inline void flushParameters (PlugProcessor& processor)
{
	Block flush (processor, kSample64, 1);
	flush.data.numSamples = 0;
	flush.run ();
}

// The processor's state record as bytes.
inline std::vector<uint8> stateBytes (IComponent& component)
{
	MemoryStream stream;
	component.getState (&stream);
	auto* begin = reinterpret_cast<const uint8*> (stream.getData ());
	return {begin, begin + stream.getSize ()};
}

// The state record of a parameter block, built field by field.
inline std::vector<uint8> recordOf (const PlugParams& block)
{
	return record (0, valuesOf (block), block.bypass ? 1 : 0);
}

// A stream that holds exactly the given bytes.
inline IPtr<MemoryStream> streamOf (const std::vector<uint8>& bytes)
{
	auto stream = owned (new MemoryStream);
	int32 written = 0;
	if (!bytes.empty ())
		stream->write (const_cast<uint8*> (bytes.data ()), static_cast<int32> (bytes.size ()),
		               &written);
	stream->seek (0, IBStream::kIBSeekSet, nullptr);
	return stream;
}

} // namespace zyhost
