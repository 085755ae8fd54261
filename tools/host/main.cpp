// zy_host: the project's command-line host. Loads the bundle through its
// entry points, sets parameters by id or title, renders an input (a sound
// file, raw floats or the generated demo) block by block into its output
// files and prints a summary. Every argument, input and output is checked,
// and every output's temporary file made, before the work starts; no file is
// replaced unless the whole render has been written, and none but a regular
// file.

#include "tools/host/audioinput.h"
#include "tools/host/audiooutput.h"
#include "tools/host/automation.h"
#include "tools/host/demosignal.h"
#include "tools/host/options.h"
#include "tools/host/paramvalues.h"
#include "tools/host/renderer.h"
#include "tools/host/summary.h"
#include "tools/hostkit/loadedplugin.h"
#include "tools/hostkit/outputpaths.h"
#include "tools/hostkit/pendingoutputs.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace zyhost;

namespace {

// Exit codes, as docs/host.md gives them.
constexpr int kUsageError = 2;  // arguments, files, automation, values
constexpr int kRenderError = 1; // the bundle, the render or writing its files

// One line, whatever the message: the loader's own reasons come in two.
int fail (int code, std::string message)
{
	std::replace (message.begin (), message.end (), '\n', ' ');
	std::fprintf (stderr, "zy_host: %s\n", message.c_str ());
	return code;
}

// A command line it cannot take: the reason, and where the options are told.
int failUsage (const std::string& message)
{
	std::fprintf (stderr, "zy_host: %s\nTry 'zy_host --help' for the options.\n", message.c_str ());
	return kUsageError;
}

// What went to stdout must have arrived: a listing or a summary that is lost
// is a failure.
int finishStdout (const std::string& lost)
{
	if (std::fflush (stdout) != 0 || std::ferror (stdout))
		return fail (kRenderError,
		             lost + ": cannot write to standard output: " + std::strerror (errno));
	return 0;
}

struct Output
{
	std::string option;
	std::string path;
	OutputFormat format;
	int fd {-1};
	std::unique_ptr<AudioOutput> writer;
};

// Every file the render writes, checked before any work: a type it can
// write, a place that takes a regular file, nothing inside the bundle, and
// never a file that it reads or writes twice.
bool checkOutputs (const HostOptions& options, std::vector<Output>& outputs, std::string& error)
{
	outputs.push_back ({"--output", options.output, {}, -1, nullptr});
	if (!options.saveInput.empty ())
		outputs.push_back ({"--save-input", options.saveInput, {}, -1, nullptr});
	for (Output& output : outputs)
	{
		if (!outputFormatOf (output.path, options.raw, output.format, error) ||
		    !checkOutputPath (output.path, error))
			return false;
		if (isWithin (output.path, options.plugin))
		{
			error = output.option + " '" + output.path + "' lies inside the bundle '" +
			        options.plugin + "' that renders it; write it elsewhere";
			return false;
		}
	}
	if (outputs.size () == 2 && sameFile (options.output, options.saveInput))
	{
		error = "--output and --save-input name the same file, '" + options.output +
		        "'; give each its own";
		return false;
	}
	std::vector<std::pair<std::string, std::string>> inputs;
	if (!options.input.empty ())
		inputs.emplace_back ("input", options.input);
	if (!options.automation.empty ())
		inputs.emplace_back ("automation file", options.automation);
	for (const Output& output : outputs)
		for (const auto& [what, input] : inputs)
			if (sameFile (output.path, input))
			{
				error = output.option + " '" + output.path + "' is the " + what + " '" + input +
				        "': the render would overwrite it; write to another file";
				return false;
			}
	return true;
}

std::unique_ptr<AudioInput> openInput (const HostOptions& options, std::string& error)
{
	if (options.generateSeconds > 0.)
		return makeDemoSignal (options.generateSeconds, options.sampleRate);
	if (options.raw != RawFormat::none)
		return openRawFile (options.input, options.raw, options.sampleRate, error);
	return openSoundFile (options.input, error);
}

std::unique_ptr<LoadedPlugin> loadPlugin (const HostOptions& options, std::string& error)
{
	std::error_code missing;
	if (!options.pluginGiven && !std::filesystem::exists (options.plugin, missing))
	{
		error = "no zy Phaser is installed in ~/.vst3/zyPhaser.vst3: scripts/run-demo.sh installs "
		        "one, or name a bundle with --plugin PATH";
		return nullptr;
	}
	auto plugin = LoadedPlugin::load (options.plugin, error);
	if (plugin && !plugin->syncControllerToProcessor ())
	{
		error = "the controller did not take the processor's state";
		return nullptr;
	}
	return plugin;
}

int listParameters (const HostOptions& options)
{
	std::string error;
	const auto plugin = loadPlugin (options, error);
	if (!plugin)
		return fail (kRenderError, error);
	const ParameterTable parameters (*plugin->controller ());
	std::printf ("%-4s %-10s %-22s %s\n", "id", "title", "range", "default (normalized)");
	for (const auto& [tag, entry] : parameters.all ())
		std::printf ("%-4u %-10s %-22s %s (%.6f)\n", tag, entry.title.c_str (),
		             parameters.rangeText (tag).c_str (),
		             parameters.valueText (tag, entry.defaultValue).c_str (), entry.defaultValue);
	return finishStdout ("the listing is lost");
}

// The values the render starts from, in the plug-in's words: the defaults,
// the start values over them, block 0 of the automation over those.
std::string startValuesText (const ParameterTable& parameters, IEditController& controller,
                             const RenderSettings& settings)
{
	std::map<uint32_t, double> start;
	for (const auto& [tag, entry] : parameters.all ())
		start[tag] = controller.getParamNormalized (tag);
	for (const auto& [tag, value] : settings.startValues)
		start[tag] = value;
	for (const auto& point : settings.automation)
		if (point.block == 0)
			start[point.tag] = point.value;
	std::string values;
	for (const auto& [tag, value] : start)
		values += (values.empty () ? "" : ", ") + parameters.at (tag).title + " " +
		          parameters.valueText (tag, value);
	return values;
}

int run (int argc, char* argv[])
{
	HostOptions options;
	std::string error;
	if (!parseOptions (argc, argv, options, error))
		return failUsage (error);
	if (options.help)
	{
		std::fputs (usageText ().c_str (), stdout);
		return finishStdout ("the help is lost");
	}
	if (options.list)
		return listParameters (options);

	// The writers go before the temporary files that they write.
	PendingOutputs pending ("zy_host");
	std::vector<Output> outputs;
	if (!checkOutputs (options, outputs, error))
		return fail (kUsageError, error);
	std::vector<AutomationPoint> automation;
	if (!options.automation.empty () && !readAutomationFile (options.automation, automation, error))
		return fail (kUsageError, error);
	const auto input = openInput (options, error);
	if (!input)
		return fail (kUsageError, error);
	const auto tailFrames = std::llround (options.tailSeconds * input->sampleRate ());
	if (input->claimedFrames () == 0 && tailFrames == 0)
		return fail (kUsageError, "the input holds no audio");

	// Every output is made now, so that whatever keeps it from being written
	// shows before the work; they go into place only once all is written.
	for (Output& output : outputs)
	{
		output.fd = pending.add (output.path, error);
		if (output.fd < 0)
			return fail (kUsageError, error);
		output.writer =
		    openAudioOutput (output.fd, output.path, output.format, input->sampleRate (), error);
		if (!output.writer)
			return fail (kUsageError, error);
	}
	if (!pending.checkRollback (error))
		return fail (kUsageError, error);

	const auto plugin = loadPlugin (options, error);
	if (!plugin)
		return fail (kRenderError, error);
	IEditController& controller = *plugin->controller ();
	const ParameterTable parameters (controller);

	// Values and ids in the plug-in's own terms.
	RenderSettings settings;
	for (const ParamSetting& param : options.params)
	{
		std::pair<uint32_t, double> value;
		if (!parameters.resolve (param, value, error))
			return fail (kUsageError, error);
		settings.startValues.push_back (value);
	}
	for (const auto& point : automation)
		if (!parameters.has (point.tag))
			return fail (kUsageError, options.automation + ":" + std::to_string (point.line) +
			                              ": unknown parameter tag " + std::to_string (point.tag) +
			                              "; the plug-in has " + parameters.listText ());
	settings.blockSize = options.blockSize;
	settings.use64Bit = options.precision == 64;
	settings.automation = effectivePoints (automation);
	settings.tailFrames = tailFrames;

	RenderResult result;
	AudioOutput* savedInput = outputs.size () > 1 ? outputs[1].writer.get () : nullptr;
	if (!render (*plugin->component (), *plugin->processor (), *input, settings, *outputs[0].writer,
	             savedInput, result, error))
		return fail (kRenderError, error);
	if (result.frames == 0)
		return fail (kUsageError, options.input + " holds no audio, though it claims " +
		                              counted (input->claimedFrames (), "frame"));
	for (Output& output : outputs)
		if (!output.writer->finish (error))
			return fail (kRenderError, error);
	if (!pending.commit (error))
		return fail (kRenderError, error);

	RenderReport report {
	    plugin->classInfo ().name () + " " + plugin->classInfo ().version () + " from " +
	        options.plugin,
	    options.generateSeconds > 0. ? "generated demo" : options.input,
	    input->claimedFrames (),
	    input->shortfallReason (),
	    input->sampleRate (),
	    tailFrames,
	    startValuesText (parameters, controller, settings),
	    options.automation,
	    automation,
	    options.blockSize,
	    options.precision,
	    &result,
	    {outputs[0].path, outputs[0].writer.get (), outputs[0].format.clipsAtFullScale ()},
	    {},
	};
	if (savedInput)
		report.savedInput = {outputs[1].path, savedInput, outputs[1].format.clipsAtFullScale ()};
	printWarnings (report);
	if (options.quiet)
		return 0;
	printSummary (report);
	return finishStdout ("the render is in place, but its summary is lost");
}

} // namespace

// No exception leaves: whatever fails ends in one line and its exit code, and
// the temporary files go with the objects that made them.
int main (int argc, char* argv[])
{
	try
	{
		return run (argc, argv);
	}
	catch (const std::bad_alloc&)
	{
		return fail (kRenderError, "out of memory");
	}
	catch (const std::exception& failure)
	{
		return fail (kRenderError, std::string ("unexpected failure: ") + failure.what ());
	}
	catch (...)
	{
		return fail (kRenderError, "unexpected failure");
	}
}
