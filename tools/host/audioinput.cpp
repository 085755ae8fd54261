/*
 * Opens zy_host's input either as a sound file through libsndfile or as raw interleaved stereo
 * floats, each behind AudioInput, which is given the sample rate and frame count. Both openers
 * first refuse folders, devices, pipes and missing paths. A sound file must then be mono or
 * stereo, with a rate in the supported range. A raw file must not be one libsndfile can open, and
 * must hold whole frames. Blocks are then pulled with read, which splits each frame into left and
 * right doubles.
 */
#include "tools/host/audioinput.h"
#include "tools/host/samplerates.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace zyhost {

namespace {

// A path that names a file: false with a message for a folder, a device or
// a pipe, and for what is not there.
bool checkInputFile (const std::string& path, const std::string& cannot, const std::string& kind,
                     std::string& error)
{
	struct stat info = {};
	// stat follows a symbolic link, so a link to a regular file passes.
	if (::stat (path.c_str (), &info) != 0)
		error = cannot + " '" + path + "': " + std::strerror (errno);
	else if (S_ISDIR (info.st_mode))
		error = "'" + path + "' is a folder, not " + kind;
	else if (!S_ISREG (info.st_mode))
		error = "'" + path + "' is no regular file, so not " + kind;
	else
		return true;
	return false;
}

// Gives libsndfile's name for the file's major type, or 'sound' when it gives none.
std::string formatName (int format)
{
	SF_FORMAT_INFO info {};
	info.format = format & SF_FORMAT_TYPEMASK;
	if (sf_command (nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || !info.name)
		return "sound";
	return info.name;
}

class SoundFileInput : public AudioInput
{
public:
	SoundFileInput (SNDFILE* file, const SF_INFO& info)
	: AudioInput (info.samplerate, info.frames), file (file), channels (info.channels)
	{
	}
	~SoundFileInput () override { sf_close (file); }
	SoundFileInput (const SoundFileInput&) = delete;
	SoundFileInput& operator= (const SoundFileInput&) = delete;

	bool read (double* left, double* right, int32_t frames, int32_t& got,
	           std::string& error) override
	{
		// Sized for the whole request on each call; channels is 1 or 2 here, since openSoundFile
		// hands out no other input.
		interleaved.resize (static_cast<size_t> (frames) * channels);
		got = 0;
		// a short read is the end of what the file holds, or of what it
		// could decode; either ends the input
		while (got < frames)
		{
			const sf_count_t read = sf_readf_double (
			    file, interleaved.data () + static_cast<size_t> (got) * channels, frames - got);
			if (read <= 0)
				break;
			got += static_cast<int32_t> (read);
		}
		for (int32_t i = 0; i < got; ++i)
		{
			left[i] = interleaved[static_cast<size_t> (i) * channels];
			// channels - 1 takes the same sample for both sides in mono and the second one in
			// stereo: with 2 channels, frame i's right sample is at index 2i+1.
			right[i] = interleaved[static_cast<size_t> (i) * channels + (channels - 1)];
		}
		// A failed decode still returns true with what was got; shortfallReason then gives
		// libsndfile's message, if it has one.
		return true;
	}

	std::string shortfallReason () const override
	{
		return sf_error (file) != SF_ERR_NO_ERROR ? sf_strerror (file) : std::string ();
	}

private:
	SNDFILE* file;
	int channels;
	std::vector<double> interleaved;
};

class RawFileInput : public AudioInput
{
public:
	RawFileInput (std::FILE* file, RawFormat format, int sampleRate, int64_t frames,
	              const std::string& path)
	: AudioInput (sampleRate, frames), file (file), format (format), path (path)
	{
	}
	~RawFileInput () override { std::fclose (file); }
	RawFileInput (const RawFileInput&) = delete;
	RawFileInput& operator= (const RawFileInput&) = delete;

	bool read (double* left, double* right, int32_t frames, int32_t& got,
	           std::string& error) override
	{
		const size_t frameBytes = 2 * bytesPerSample (format);
		bytes.resize (static_cast<size_t> (frames) * frameBytes);
		// One fread per call, so near the end of the file the count comes back short and got falls
		// below frames.
		const size_t read = std::fread (bytes.data (), 1, bytes.size (), file);
		if (std::ferror (file))
		{
			error = "reading raw input '" + path + "' failed: " + std::strerror (errno);
			return false;
		}
		// Counts whole frames only; with float32, frameBytes is 8, so 20 bytes read gives 2
		// frames.
		got = static_cast<int32_t> (read / frameBytes);
		for (int32_t i = 0; i < got; ++i)
		{
			const unsigned char* frame = bytes.data () + static_cast<size_t> (i) * frameBytes;
			if (format == RawFormat::float64)
			{
				// The bytes are copied as they lie, so the file must be in this machine's byte
				// order.
				std::memcpy (&left[i], frame, 8);
				std::memcpy (&right[i], frame + 8, 8);
			}
			else
			{
				float l = 0.f;
				float r = 0.f;
				std::memcpy (&l, frame, 4);
				std::memcpy (&r, frame + 4, 4);
				left[i] = l;
				right[i] = r;
			}
		}
		return true;
	}

private:
	std::FILE* file;
	RawFormat format;
	std::string path;
	std::vector<unsigned char> bytes;
};

} // namespace

std::unique_ptr<AudioInput> openSoundFile (const std::string& path, std::string& error)
{
	if (!checkInputFile (path, "cannot read sound file", "a sound file", error))
		return nullptr;
	SF_INFO info {};
	// info starts zeroed, so sf_open works out the type from the file itself.
	SNDFILE* file = sf_open (path.c_str (), SFM_READ, &info);
	if (!file)
	{
		error = "cannot read sound file '" + path + "': " + sf_strerror (nullptr);
		return nullptr;
	}
	// Made before the checks, so that on any refusal its destructor closes the file.
	auto input = std::make_unique<SoundFileInput> (file, info);
	const std::string rate = std::to_string (info.samplerate) + " Hz";
	if (info.channels < 1 || info.channels > 2)
		error = "'" + path + "' has " + std::to_string (info.channels) +
		        " channels; the host takes mono or stereo";
	else if (info.frames < 0)
		error = "'" + path + "' has no usable length";
	else if (info.samplerate < kLowestSampleRate)
		error = "'" + path + "' is at " + rate + ": sample rates below " +
		        std::to_string (kLowestSampleRate) + " Hz are not supported; resample it to " +
		        std::to_string (kLowestSampleRate) + " Hz or more";
	else if (info.samplerate > kHighestSampleRate)
		error = "'" + path + "' is at " + rate + ": sample rates above " +
		        std::to_string (kHighestSampleRate) + " Hz are not supported; resample it to " +
		        std::to_string (kHighestSampleRate) + " Hz or less";
	else
		return input;
	return nullptr;
}

std::unique_ptr<AudioInput> openRawFile (const std::string& path, RawFormat format, int sampleRate,
                                         std::string& error)
{
	if (!checkInputFile (path, "cannot open raw input", "a file of raw floats", error))
		return nullptr;
	SF_INFO info {};
	// A file libsndfile recognizes is refused as raw input, so a sound file's header is never
	// rendered as samples.
	if (SNDFILE* soundFile = sf_open (path.c_str (), SFM_READ, &info))
	{
		sf_close (soundFile);
		error = "'" + path + "' is a sound file (" + formatName (info.format) +
		        "), not raw floats; leave out --raw to render it as one";
		return nullptr;
	}
	std::FILE* file = std::fopen (path.c_str (), "rb");
	struct stat size = {};
	// fstat on the opened stream gives the size of the very file that will be read.
	if (!file || ::fstat (::fileno (file), &size) != 0)
	{
		error = "cannot open raw input '" + path + "': " + std::strerror (errno);
		if (file)
			std::fclose (file);
		return nullptr;
	}
	const auto frameBytes = static_cast<int64_t> (2 * bytesPerSample (format));
	// Raw float32 needs a size divisible by 8, and float64 one divisible by 16; a 100-byte float32
	// file is refused, since 100 % 8 is 4.
	if (size.st_size % frameBytes != 0)
	{
		std::fclose (file);
		error = "raw input '" + path + "' has " + std::to_string (size.st_size) +
		        " bytes, not a whole number of stereo frames of " + std::to_string (frameBytes) +
		        " bytes";
		return nullptr;
	}
	// The check above makes the frame count exact: 4800 bytes of float64 give 300 frames.
	return std::make_unique<RawFileInput> (file, format, sampleRate, size.st_size / frameBytes,
	                                       path);
}

} // namespace zyhost
