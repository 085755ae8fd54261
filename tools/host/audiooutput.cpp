/*
 * Writes rendered stereo blocks into a descriptor that is already open, either as a libsndfile
 * sound file or as raw interleaved floats, and adds each block to the base class's level meter
 * before writing it. openAudioOutput picks the raw writer when the format names a raw type.
 * Otherwise it opens a libsndfile handle over the descriptor through CheckedFile's callbacks,
 * which keep the errno of a failed write so that a failure during the final close is still
 * reported. Callers write blocks and then call finish once.
 */
#include "tools/host/audiooutput.h"
#include "tools/hostkit/pendingoutputs.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace zyhost {

namespace {

// libsndfile's file operations on a descriptor, each failure kept.
struct CheckedFile
{
	int fd;
	// Set only while still 0, so later failures never replace the first cause.
	int failure {0}; // the first errno

	static sf_count_t length (void* self)
	{
		struct stat info = {};
		return ::fstat (static_cast<CheckedFile*> (self)->fd, &info) == 0 ? info.st_size : -1;
	}
	static sf_count_t seek (sf_count_t offset, int whence, void* self)
	{
		return ::lseek (static_cast<CheckedFile*> (self)->fd, offset, whence);
	}
	static sf_count_t read (void* bytes, sf_count_t count, void* self)
	{
		const ssize_t got =
		    ::read (static_cast<CheckedFile*> (self)->fd, bytes, static_cast<size_t> (count));
		// A read error reaches libsndfile as zero bytes read.
		return got < 0 ? 0 : got;
	}
	static sf_count_t write (const void* bytes, sf_count_t count, void* self)
	{
		auto* file = static_cast<CheckedFile*> (self);
		if (writeFully (file->fd, bytes, static_cast<size_t> (count)))
			return count;
		// libsndfile is told zero bytes went out, and the errno is kept for failed() to report.
		if (file->failure == 0)
			file->failure = errno;
		return 0;
	}
	static sf_count_t tell (void* self)
	{
		return ::lseek (static_cast<CheckedFile*> (self)->fd, 0, SEEK_CUR);
	}
};

class SoundFileOutput : public AudioOutput
{
public:
	SoundFileOutput (int fd, const std::string& shownName, const OutputFormat& format)
	: AudioOutput (format.clipsAtFullScale ())
	, file {fd}
	, shownName (shownName)
	, integerSamples (format.clipsAtFullScale ())
	{
	}
	~SoundFileOutput () override
	{
		if (handle)
			sf_close (handle);
	}
	// Copying is removed because libsndfile hands &file to every callback, so the object must stay
	// where it was opened.
	SoundFileOutput (const SoundFileOutput&) = delete;
	SoundFileOutput& operator= (const SoundFileOutput&) = delete;

	bool open (int format, int sampleRate, std::string& error)
	{
		SF_INFO info {};
		info.format = format;
		info.channels = 2;
		info.samplerate = sampleRate;
		// This table holds no state and is shared by every output; each output's own state reaches
		// the callbacks through the &file pointer.
		static SF_VIRTUAL_IO io {CheckedFile::length, CheckedFile::seek, CheckedFile::read,
		                         CheckedFile::write, CheckedFile::tell};
		handle = sf_open_virtual (&io, SFM_WRITE, &info, &file);
		if (!handle)
		{
			error = "cannot write '" + shownName + "' at " + std::to_string (sampleRate) +
			        " Hz: " + sf_strerror (nullptr) + "; write .wav or .aiff";
			return false;
		}
		// integer formats clip instead of wrapping around
		sf_command (handle, SFC_SET_CLIPPING, nullptr, SF_TRUE);
		return true;
	}

	bool write (const double* left, const double* right, int32_t frames,
	            std::string& error) override
	{
		// The meter sees the samples before NaN and infinity are silenced, so its counts describe
		// the render itself.
		meter.add (left, right, frames);
		interleaved.resize (2 * static_cast<size_t> (frames));
		for (size_t i = 0; i < static_cast<size_t> (frames); ++i)
		{
			interleaved[2 * i] = left[i];
			interleaved[2 * i + 1] = right[i];
		}
		// integer samples hold no NaN nor infinity: silence in their place
		if (integerSamples)
			for (double& sample : interleaved)
				if (!std::isfinite (sample))
					sample = 0.;
		// file.failure is checked as well, because a buffered write can fail inside a callback
		// even when the frame count looks right.
		if (sf_writef_double (handle, interleaved.data (), frames) != frames || file.failure != 0)
			return failed (error);
		return true;
	}

	bool finish (std::string& error) override
	{
		// handle is cleared so the destructor does not close it a second time.
		const int closed = sf_close (handle);
		handle = nullptr;
		if (closed != 0 || file.failure != 0)
			return failed (error);
		return true;
	}

private:
	bool failed (std::string& error) const
	{
		error = "writing '" + shownName + "' failed: " +
		        (file.failure != 0 ? std::strerror (file.failure) : sf_strerror (handle));
		return false;
	}

	CheckedFile file;
	std::string shownName;
	bool integerSamples;
	SNDFILE* handle {nullptr};
	std::vector<double> interleaved;
};

// Raw floats, gathered into writes of a good size.
class RawFileOutput : public AudioOutput
{
public:
	RawFileOutput (int fd, const std::string& shownName, RawFormat format)
	: AudioOutput (false), fd (fd), shownName (shownName), format (format)
	{
		// pending is flushed once it reaches kWriteBytes (262144 bytes), so this room takes one
		// more block of up to that size without reallocating.
		pending.reserve (2 * kWriteBytes);
	}

	bool write (const double* left, const double* right, int32_t frames,
	            std::string& error) override
	{
		meter.add (left, right, frames);
		const size_t sampleBytes = bytesPerSample (format);
		const size_t start = pending.size ();
		// Each frame takes two samples; for example, 512 frames of float32 take 2 × 4 × 512 = 4096
		// bytes.
		pending.resize (start + 2 * sampleBytes * static_cast<size_t> (frames));
		unsigned char* to = pending.data () + start;
		for (int32_t i = 0; i < frames; ++i)
		{
			for (const double sample : {left[i], right[i]})
			{
				if (format == RawFormat::float64)
					std::memcpy (to, &sample, 8);
				else
				{
					// A float32 write narrows the sample and stores it in the machine's byte
					// order.
					const auto narrow = static_cast<float> (sample);
					std::memcpy (to, &narrow, 4);
				}
				to += sampleBytes;
			}
		}
		// With float32 stereo, 8 bytes per frame, a write happens about every 32768 frames.
		return pending.size () < kWriteBytes || flush (error);
	}

	bool finish (std::string& error) override { return flush (error); }

private:
	static constexpr size_t kWriteBytes = size_t {1} << 18;

	bool flush (std::string& error)
	{
		if (!writeFully (fd, pending.data (), pending.size ()))
		{
			error = "writing '" + shownName + "' failed: " + std::strerror (errno);
			return false;
		}
		// clear keeps the capacity for the next blocks.
		pending.clear ();
		return true;
	}

	int fd;
	std::string shownName;
	RawFormat format;
	std::vector<unsigned char> pending;
};

} // namespace

std::unique_ptr<AudioOutput> openAudioOutput (int fd, const std::string& shownName,
                                              const OutputFormat& format, int sampleRate,
                                              std::string& error)
{
	// Raw output has no header to reject a sample rate, so it cannot fail to open.
	if (format.raw != RawFormat::none)
		return std::make_unique<RawFileOutput> (fd, shownName, format.raw);
	auto output = std::make_unique<SoundFileOutput> (fd, shownName, format);
	if (!output->open (format.soundFile, sampleRate, error))
		return nullptr;
	return output;
}

} // namespace zyhost
