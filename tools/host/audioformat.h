// What zy_host's files hold: raw interleaved stereo floats (32 or 64 bit, the
// machine's byte order) for renders that are compared byte for byte, or a
// sound file whose type follows its name's extension.
#pragma once

#include <string>

namespace zyhost {

enum class RawFormat
{
	none,
	float32,
	float64,
};

// .wav and .aiff as 32-bit float, .flac as 24-bit integer, or raw floats.
struct OutputFormat
{
	RawFormat raw {RawFormat::none};
	int soundFile {0}; // libsndfile's format, when raw is none

	// Integer samples, which cannot hold levels beyond full scale, nor NaN
	// or infinity.
	bool clipsAtFullScale () const;
};

// False with a message for a name whose extension names no type it can
// write; with raw set, every name is raw floats.
bool outputFormatOf (const std::string& path, RawFormat raw, OutputFormat& format,
                     std::string& error);

size_t bytesPerSample (RawFormat format);

} // namespace zyhost
