// Writing files without losing any, for zy_host and zy_editorshot alike. The
// output is written to a temporary file beside its place, made before the
// work starts, and renamed over the place only once all of it is written,
// synced and closed; outputs that belong together go into place together or
// not at all. A failed or interrupted run leaves no partial file and keeps
// what was there before. Whether a place may take an output at all is
// checked first, by outputpaths.h.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zyhost {

// All of the bytes into fd, through interruptions and short writes; false,
// with errno telling why, when the file takes no more.
bool writeFully (int fd, const void* bytes, size_t size);

// Outputs being written. Each gets a temporary file in its folder; commit
// renames them all into place, and whatever is not committed is removed,
// also when SIGINT, SIGTERM or SIGHUP ends the process (a signal that was
// ignored stays ignored, and the handlers that were there before are put
// back). An output that is a symbolic link is replaced by the file; the
// link's target stays as it is.
class PendingOutputs
{
public:
	// The temporary files are named .NAME.PROGRAM-XXXXXX beside their places.
	explicit PendingOutputs (const std::string& program);
	~PendingOutputs ();
	PendingOutputs (const PendingOutputs&) = delete;
	PendingOutputs& operator= (const PendingOutputs&) = delete;

	// A temporary file for finalPath, open for writing, with the mode of the
	// file it replaces and its owner and group where the user may set them;
	// -1 with a message when none can be made. The descriptor stays this
	// object's: commit or the destructor closes it.
	int add (const std::string& finalPath, std::string& error);
	// Before the work: whether the file that each place but the last holds
	// can be kept under a second name while the outputs go into place, as a
	// rename that fails halfway needs it to put back what was there.
	bool checkRollback (std::string& error);
	// Syncs and closes every temporary file, then renames all into place and
	// syncs their folders; when one cannot be put in place, what the places
	// held before is put back. False with a message when not all went in.
	bool commit (std::string& error);

private:
	struct Entry
	{
		std::string final;
		std::string name; // final's name in its folder
		int folder;       // the folder, open
		int fd;           // the temporary file, open until committed
		int slot;         // where the signal handler finds its name
	};
	// A second name in the folder for what entry's place holds: the slot
	// that holds it, or -1 with errno set.
	int keepOld (const Entry& entry);
	void release (int slot, bool remove);
	void removeAll ();
	static std::string shownPath (const Entry& entry, int slot);

	std::string program;
	std::vector<Entry> entries;
};

} // namespace zyhost
