// What zy_host tells after a render: the warnings on stderr (clipped and
// non-finite samples, an input shorter than it claimed, automation past the
// end) and the summary on stdout, each figure true to what it names: the
// input without its tail, the points that reached the processor, the files
// as they hold the audio.
#pragma once

#include "tools/host/audiooutput.h"
#include "tools/host/renderer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zyhost {

// A file the render wrote, and its levels as they passed.
struct WrittenFile
{
	std::string path;
	const AudioOutput* output;
	bool clips; // integer samples
};

struct RenderReport
{
	std::string plugin;    // "zy Phaser 3.1.0 from PATH"
	std::string input;     // a path, or "generated demo"
	int64_t claimedFrames; // what the input said it holds
	std::string shortfall; // why it held less, when it did
	int sampleRate;
	int64_t tailFrames;
	std::string startValues; // "Level 0.00 dB, ..."
	std::string automationFile;
	std::vector<AutomationPoint> automationLines; // as the file gives them
	int32_t blockSize;
	int precision;
	const RenderResult* result;
	WrittenFile output;
	WrittenFile savedInput; // path empty when none
};

void printWarnings (const RenderReport& report);
void printSummary (const RenderReport& report);

// "1 block", "2 blocks"
std::string counted (uint64_t count, const std::string& singular);

} // namespace zyhost
