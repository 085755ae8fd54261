// The input of a render, read block by block so that memory stays the same
// whatever its length: a sound file (through libsndfile, mono onto both
// channels), raw interleaved stereo floats, or the generated demo.
#pragma once

#include "tools/host/audioformat.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zyhost {

class AudioInput
{
public:
	virtual ~AudioInput () = default;

	// Up to frames frames of both channels into left and right; fewer only
	// where the input ends. False with a message when reading fails.
	virtual bool read (double* left, double* right, int32_t frames, int32_t& got,
	                   std::string& error) = 0;
	// Why the input ended before the length it claims, when it did.
	virtual std::string shortfallReason () const { return {}; }

	int sampleRate () const { return rate; }
	// The length the input claims to hold: a sound file's header, a raw
	// file's size, the demo's seconds.
	int64_t claimedFrames () const { return claimed; }

protected:
	AudioInput (int sampleRate, int64_t claimedFrames) : rate (sampleRate), claimed (claimedFrames)
	{
	}

private:
	int rate;
	int64_t claimed;
};

// Null with a message when path is no sound file zy_host can render: no
// regular file, not a type libsndfile reads, more than two channels, or a
// sample rate outside the range it takes.
std::unique_ptr<AudioInput> openSoundFile (const std::string& path, std::string& error);
// Null with a message when path is no regular file, holds no whole number of
// stereo frames, or is a sound file.
std::unique_ptr<AudioInput> openRawFile (const std::string& path, RawFormat format, int sampleRate,
                                         std::string& error);

} // namespace zyhost
