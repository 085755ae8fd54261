// zy_editorshot: opens the plug-in's editor in an X11 window, lets it draw,
// and saves the window's pixels as a PNG.
//     zy_editorshot [--plugin PATH] [--scale FACTOR] OUT.png
// Needs an X display (DISPLAY); under CI, run it inside xvfb-run. The picture
// goes through a temporary file beside OUT.png, as zy_host's outputs do: the
// old picture stays until the whole new one is on the disk.

#include "tools/hostkit/editorwindow.h"
#include "tools/hostkit/loadedplugin.h"
#include "tools/hostkit/outputpaths.h"
#include "tools/hostkit/pendingoutputs.h"
#include "tools/hostkit/runloop.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace Steinberg;
using namespace zyhost;

namespace {

// Exit codes: 0 written (or helped), 1 no display, bundle, editor or
// picture, 2 a bad argument or output path.
constexpr int kFailed = 1;
constexpr int kBadArgument = 2;
constexpr float kSmallestScale = 1.f;
constexpr float kLargestScale = 4.f;

const char* const kUsage = "usage: zy_editorshot [--plugin PATH] [--scale FACTOR] OUT.png\n"
                           "Saves a picture of the zy Phaser editor.\n"
                           "  --plugin PATH    the bundle (default ~/.vst3/zyPhaser.vst3)\n"
                           "  --scale FACTOR   the editor's content scale, 1 to 4 (default 1)\n"
                           "  --help           this text\n";

// One line, whatever the message: the loader's own reasons come in two.
int fail (int code, std::string message)
{
	std::replace (message.begin (), message.end (), '\n', ' ');
	std::fprintf (stderr, "zy_editorshot: %s\n", message.c_str ());
	return code;
}

int failUsage (const std::string& message)
{
	std::fprintf (stderr, "zy_editorshot: %s\nTry 'zy_editorshot --help' for the options.\n",
	              message.c_str ());
	return kBadArgument;
}

// The whole text a number, and a finite one.
bool parseScale (const char* text, float& scale)
{
	char* end = nullptr;
	errno = 0;
	scale = std::strtof (text, &end);
	return end != text && *end == '\0' && errno == 0 && std::isfinite (scale) &&
	       scale >= kSmallestScale && scale <= kLargestScale;
}

struct ShotOptions
{
	std::string plugin;
	std::string output;
	float scale {1.f};
	bool help {false};
};

bool parseArguments (int argc, char* argv[], ShotOptions& options, std::string& error)
{
	const char* home = std::getenv ("HOME");
	options.plugin = std::string (home ? home : ".") + "/.vst3/zyPhaser.vst3";
	for (int i = 1; i < argc; ++i)
	{
		const std::string arg = argv[i];
		const bool takesValue = arg == "--plugin" || arg == "--scale";
		if (takesValue && i + 1 >= argc)
			error = arg + " needs a value";
		else if (arg == "--help" || arg == "-h")
			options.help = true;
		else if (arg == "--plugin")
			options.plugin = argv[++i];
		else if (arg == "--scale")
		{
			const char* text = argv[++i];
			if (!parseScale (text, options.scale))
				error = std::string ("bad --scale '") + text + "' (a factor from 1 to 4)";
		}
		else if (!arg.empty () && arg[0] == '-')
			error = "unknown option '" + arg + "'";
		else if (!options.output.empty ())
			error = "one picture at a time: '" + options.output + "' and '" + arg + "'";
		else
			options.output = arg;
		if (!error.empty ())
			return false;
	}
	if (options.output.empty () && !options.help)
		error = "give the picture's file, OUT.png";
	return error.empty ();
}

// A window larger than the screen is cropped on it, and so would be its
// picture.
bool fitsTheScreen (Display* display, const EditorWindow& window, float scale, std::string& error)
{
	const int screen = DefaultScreen (display);
	const int width = window.size ().getWidth ();
	const int height = window.size ().getHeight ();
	if (width <= DisplayWidth (display, screen) && height <= DisplayHeight (display, screen))
		return true;
	char text[256];
	std::snprintf (text, sizeof text,
	               "the editor at scale %g is %d x %d, larger than the screen (%d x %d), which "
	               "would crop it; under xvfb-run, give a screen that holds it: "
	               "xvfb-run -a -s \"-screen 0 %dx%dx24\" zy_editorshot ...",
	               scale, width, height, DisplayWidth (display, screen),
	               DisplayHeight (display, screen), width, height);
	error = text;
	return false;
}

// The editor's picture into fd, and its size; or a message.
bool shoot (Display* display, const ShotOptions& options, int fd, Capture& capture,
            std::string& error)
{
	auto plugin = LoadedPlugin::load (options.plugin, error);
	if (!plugin)
		return false;
	if (!plugin->syncControllerToProcessor ())
	{
		error = "the controller did not take the processor's state";
		return false;
	}
	auto view = owned (plugin->controller ()->createView (Vst::ViewType::kEditor));
	auto runLoop = owned (new RunLoop ());
	auto window = owned (new EditorWindow (display, runLoop));
	if (!view)
	{
		error = "the controller made no editor";
		return false;
	}
	if (!window->open (view, error, 0, 0, options.scale))
		return false;
	bool written = false;
	if (fitsTheScreen (display, *window, options.scale, error))
	{
		runLoop->runFor (std::chrono::milliseconds (600));
		int failure = 0;
		const auto write = [&] (const unsigned char* bytes, unsigned size) {
			if (writeFully (fd, bytes, size))
				return true;
			failure = errno;
			return false;
		};
		written = window->capture (capture, error) && capture.encodePng (write, error);
		if (failure != 0)
			error = "writing '" + options.output + "' failed: " + std::strerror (failure);
	}
	window->close ();
	runLoop->runFor (std::chrono::milliseconds (50));
	return written;
}

int run (int argc, char* argv[])
{
	ShotOptions options;
	std::string error;
	if (!parseArguments (argc, argv, options, error))
		return failUsage (error);
	if (options.help)
	{
		std::fputs (kUsage, stdout);
		if (std::fflush (stdout) != 0)
			return fail (kFailed,
			             std::string ("the help is lost: cannot write to standard output: ") +
			                 std::strerror (errno));
		return 0;
	}
	if (!checkOutputPath (options.output, error))
		return fail (kBadArgument, error);
	if (isWithin (options.output, options.plugin))
		return fail (kBadArgument, "'" + options.output + "' lies inside the bundle '" +
		                               options.plugin + "'; write it elsewhere");
	PendingOutputs pending ("zy_editorshot");
	const int fd = pending.add (options.output, error);
	if (fd < 0)
		return fail (kBadArgument, error);

	Display* display = XOpenDisplay (nullptr);
	if (!display)
		return fail (kFailed, "no X display (is DISPLAY set?)");
	Capture capture;
	const bool shot = shoot (display, options, fd, capture, error);
	XCloseDisplay (display);
	if (!shot || !pending.commit (error))
		return fail (kFailed, error);
	std::printf ("%s: %d x %d\n", options.output.c_str (), capture.width, capture.height);
	return 0;
}

} // namespace

int main (int argc, char* argv[])
{
	try
	{
		return run (argc, argv);
	}
	catch (const std::exception& failure)
	{
		return fail (kFailed, std::string ("unexpected failure: ") + failure.what ());
	}
	catch (...)
	{
		return fail (kFailed, "unexpected failure");
	}
}
