// A host's side of the processor loaded from the built bundle: one stereo
// block in the buffers a host would hand over, and a fixture that makes
// active processors of the bundle.
#pragma once

#include "tools/hostkit/hostbuffers.h"

#include "processor/plugparams.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "public.sdk/source/vst/hosting/module.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zytest {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr int32 kSamples = 256;
// Both channels' samples of a block, one after the other.
constexpr size_t kBlockValues = size_t {2} * kSamples;
constexpr double kMinus120dBFS = 1e-6;

// One stereo block in the buffers a host would hand over, filled with a test
// tone.
class HostBlock : public zyhost::HostBuffers
{
public:
	HostBlock (int32 sampleSize, bool inPlace, int32 samples = kSamples)
	: HostBuffers (sampleSize, samples, inPlace)
	{
	}

	// A different tone in each channel, block after block.
	void fill (int32 index)
	{
		const int32 samples = capacity ();
		for (int32 c = 0; c < 2; ++c)
			for (int32 j = 0; j < samples; ++j)
				setIn (c, j, 0.5 * std::sin ((0.03 + 0.02 * c) * (index * samples + j)));
		inBus.silenceFlags = 0;
		outBus.silenceFlags = 0x5a;
	}

	std::vector<double> outputs () const
	{
		std::vector<double> values;
		for (int32 c = 0; c < 2; ++c)
			for (int32 j = 0; j < capacity (); ++j)
				values.push_back (out (c, j));
		return values;
	}
};

class BundleProcessorTest : public ::testing::Test
{
protected:
	void SetUp () override
	{
		std::string error;
		module = VST3::Hosting::Module::create (ZY_BUNDLE_PATH, error);
		ASSERT_TRUE (module) << error;
	}

	// An active processor of the bundle.
	IPtr<IComponent> makeProcessor (int32 sampleSize, double sampleRate = 48000.0,
	                                int32 maxSamples = kSamples)
	{
		const auto factory = module->getFactory ();
		auto component = factory.createInstance<IComponent> (factory.classInfos ()[0].ID ());
		EXPECT_TRUE (component);
		FUnknownPtr<IAudioProcessor> processor (component);
		EXPECT_EQ (component->initialize (nullptr), kResultOk);
		ProcessSetup setup {kRealtime, sampleSize, maxSamples, sampleRate};
		EXPECT_EQ (processor->setupProcessing (setup), kResultOk);
		EXPECT_EQ (component->setActive (true), kResultOk);
		return component;
	}

	static IAudioProcessor& audio (IComponent& component)
	{
		IAudioProcessor* processor = nullptr;
		component.queryInterface (IAudioProcessor::iid, reinterpret_cast<void**> (&processor));
		processor->release (); // the component keeps it alive
		return *processor;
	}

	VST3::Hosting::Module::Ptr module;
};

} // namespace zytest
