// Where a render goes, written block by block into a file that is already
// open (zy_host's temporary file), its levels gathered on the way. Every
// write and the close that finishes the file are checked: a sound file is
// written through callbacks that see each failed write, because libsndfile
// writes a FLAC's last frames, and a WAV's or AIFF's header, only when it
// closes the file.
#pragma once

#include "tools/host/audioformat.h"
#include "tools/host/levels.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zyhost {

class AudioOutput
{
public:
	virtual ~AudioOutput () = default;

	// False with a message when the file takes no more.
	virtual bool write (const double* left, const double* right, int32_t frames,
	                    std::string& error) = 0;
	// Writes what is left; false with a message when any write or the
	// close failed.
	virtual bool finish (std::string& error) = 0;

	const LevelMeter& levels () const { return meter; }

protected:
	explicit AudioOutput (bool clipsAtFullScale) : meter (clipsAtFullScale) {}
	LevelMeter meter;
};

// An output into fd (which stays open), named shownName in messages; null
// with a message when the format cannot hold the sample rate.
std::unique_ptr<AudioOutput> openAudioOutput (int fd, const std::string& shownName,
                                              const OutputFormat& format, int sampleRate,
                                              std::string& error);

} // namespace zyhost
