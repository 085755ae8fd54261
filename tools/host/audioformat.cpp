/*
 * Picks the type zy_host writes from an output name's extension, matched case-blind, unless raw
 * floats were asked for, and tells which picked types are integer and so clip.
 */
#include "tools/host/audioformat.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>

namespace zyhost {

namespace {

// Gives the text after the last dot, lowercased, or empty when there is no dot or the last dot
// sits in a folder name: 'out.d/take' gives nothing, while 'Take.WAV' gives 'wav'.
std::string extensionOf (const std::string& path)
{
	const auto slash = path.find_last_of ('/');
	const auto dot = path.find_last_of ('.');
	if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
		return {};
	std::string ext = path.substr (dot + 1);
	std::transform (ext.begin (), ext.end (), ext.begin (),
	                [] (unsigned char c) { return static_cast<char> (std::tolower (c)); });
	return ext;
}

} // namespace

bool OutputFormat::clipsAtFullScale () const
{
	// Only raw floats and 32- or 64-bit float sound files keep levels past full scale, so FLAC's
	// 24-bit integer gives true here.
	return raw == RawFormat::none && (soundFile & SF_FORMAT_SUBMASK) != SF_FORMAT_FLOAT &&
	       (soundFile & SF_FORMAT_SUBMASK) != SF_FORMAT_DOUBLE;
}

bool outputFormatOf (const std::string& path, RawFormat raw, OutputFormat& format,
                     std::string& error)
{
	format = {raw, 0};
	if (raw != RawFormat::none)
		return true;
	const std::string ext = extensionOf (path);
	if (ext == "wav" || ext == "wave")
		format.soundFile = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
	else if (ext == "aif" || ext == "aiff")
		format.soundFile = SF_FORMAT_AIFF | SF_FORMAT_FLOAT;
	else if (ext == "flac")
		format.soundFile = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
	else
	{
		error = "cannot tell the sound file type of '" + path +
		        "': use .wav, .aiff or .flac, or --raw for raw floats";
		return false;
	}
	return true;
}

size_t bytesPerSample (RawFormat format)
{
	return format == RawFormat::float64 ? 8 : 4;
}

} // namespace zyhost
