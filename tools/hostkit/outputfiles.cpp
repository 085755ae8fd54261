#include "tools/hostkit/outputfiles.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>

namespace zyhost {

namespace {

std::string folderOf (const std::string& path)
{
	const auto slash = path.find_last_of ('/');
	if (slash == std::string::npos)
		return ".";
	return slash == 0 ? "/" : path.substr (0, slash);
}

std::string nameOf (const std::string& path)
{
	const auto slash = path.find_last_of ('/');
	return slash == std::string::npos ? path : path.substr (slash + 1);
}

bool statOf (const std::string& path, struct stat& info)
{
	return ::stat (path.c_str (), &info) == 0;
}

bool sameNode (const struct stat& a, const struct stat& b)
{
	return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string reasonOf (int error)
{
	return std::strerror (error);
}

// What a file that is not a regular file is, for messages.
const char* kindOf (mode_t mode)
{
	if (S_ISDIR (mode))
		return "a folder";
	if (S_ISFIFO (mode))
		return "a FIFO (a named pipe)";
	if (S_ISCHR (mode))
		return "a character device";
	if (S_ISBLK (mode))
		return "a block device";
	if (S_ISSOCK (mode))
		return "a socket";
	return "a special file";
}

// /dev holds devices: a name there that is not yet taken (/dev/null.wav) is
// a typing slip, never a place for a file.
bool isDeviceFolder (const std::string& folder)
{
	std::error_code failed;
	return std::filesystem::canonical (folder, failed) == "/dev" && !failed;
}

// A file nobody may write, or that this user may not, is kept as it is
// (even root, who could write it, is taken at the file's word).
bool isReadOnly (const std::string& path, const struct stat& info)
{
	return (info.st_mode & 0222) == 0 ||
	       ::faccessat (AT_FDCWD, path.c_str (), W_OK, AT_EACCESS) != 0;
}

// A file marked immutable or append-only refuses to be renamed over.
bool isImmutable (const std::string& path)
{
	const int fd = ::open (path.c_str (), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
	if (fd < 0)
		return false;
	int flags = 0;
	const bool marked = ::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0 &&
	                    (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
	::close (fd);
	return marked;
}

// In a sticky folder only the file's owner, the folder's and root may rename
// over a file.
bool stickyRefuses (const struct stat& folder, const struct stat& file)
{
	const uid_t user = ::geteuid ();
	return (folder.st_mode & S_ISVTX) != 0 && user != 0 && file.st_uid != user &&
	       folder.st_uid != user;
}

// What is at path now, when there is something, may be replaced.
bool checkReplaceable (const std::string& path, const std::string& folder,
                       const struct stat& folderInfo, std::string& error)
{
	struct stat here = {};
	if (::lstat (path.c_str (), &here) != 0)
	{
		if (errno == ENOENT)
			return true;
		error = "cannot look at '" + path + "': " + reasonOf (errno);
		return false;
	}
	struct stat target = {};
	if (S_ISLNK (here.st_mode))
	{
		// the link is replaced, not what it points to; a link to nothing
		// may go too
		const bool followed = ::stat (path.c_str (), &target) == 0;
		if (!followed && errno != ENOENT)
			error =
			    "'" + path + "' is a symbolic link that cannot be followed: " + reasonOf (errno);
		else if (followed && !S_ISREG (target.st_mode))
			error = "'" + path + "' is a symbolic link to " + kindOf (target.st_mode) +
			        ", not to a regular file; only regular files are replaced";
	}
	else if (S_ISDIR (here.st_mode))
		error = "'" + path + "' is a folder, not a file";
	else if (!S_ISREG (here.st_mode))
		error = "'" + path + "' is " + kindOf (here.st_mode) +
		        ", not a regular file; only regular files are replaced";
	else if (isImmutable (path))
		error = "'" + path +
		        "' is marked immutable or append-only (chattr), which keeps it from "
		        "being replaced; write to another file";
	else if (isReadOnly (path, here))
		error =
		    "'" + path + "' is read-only, so it is kept; make it writable or write to another file";
	if (error.empty () && stickyRefuses (folderInfo, here))
		error = "'" + path + "' belongs to another user in the sticky folder '" + folder +
		        "', which lets only its owner replace it; write to another file";
	return error.empty ();
}

// The signal handler may only read fixed memory and call async-signal-safe
// functions such as unlinkat: the names of the files to remove wait here,
// each with its folder's descriptor.
constexpr int kMostPending = 8;
constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kHandledCount = 3;
struct Slot
{
	int folder;
	char name[NAME_MAX + 1];
};
Slot slots[kMostPending];
volatile std::sig_atomic_t slotInUse[kMostPending];
struct sigaction previousActions[kHandledCount];
bool handlerInstalled[kHandledCount];

extern "C" void removePendingAndExit (int signal)
{
	for (int i = 0; i < kMostPending; ++i)
	{
		if (slotInUse[i])
		{
			::unlinkat (slots[i].folder, slots[i].name, 0);
			slotInUse[i] = 0;
		}
	}
	// ended as the handler that was there before would end it
	for (int i = 0; i < kHandledCount; ++i)
		if (kHandledSignals[i] == signal)
			::sigaction (signal, &previousActions[i], nullptr);
	::raise (signal);
}

sigset_t handledSignals ()
{
	sigset_t set;
	sigemptyset (&set);
	for (int signal : kHandledSignals)
		sigaddset (&set, signal);
	return set;
}

// The handled signals wait while a file and its name in a slot come or go
// together, and while the outputs go into place.
class SignalsHeld
{
public:
	SignalsHeld ()
	{
		const sigset_t set = handledSignals ();
		::pthread_sigmask (SIG_BLOCK, &set, &previous);
	}
	~SignalsHeld () { ::pthread_sigmask (SIG_SETMASK, &previous, nullptr); }
	SignalsHeld (const SignalsHeld&) = delete;
	SignalsHeld& operator= (const SignalsHeld&) = delete;

private:
	sigset_t previous {};
};

int takeSlot (int folder, const std::string& name)
{
	for (int i = 0; i < kMostPending; ++i)
	{
		if (!slotInUse[i])
		{
			slots[i].folder = folder;
			std::memcpy (slots[i].name, name.c_str (), name.size () + 1);
			slotInUse[i] = 1;
			return i;
		}
	}
	return -1;
}

// A free name to try beside name: hidden, tagged with the program's name,
// with name cut short (never inside a character) where the folder's longest
// name needs it.
std::string companionName (int folder, const std::string& name, const std::string& tag)
{
	static std::minstd_rand random (static_cast<unsigned> (
	    ::getpid () ^ std::chrono::steady_clock::now ().time_since_epoch ().count ()));
	static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
	std::string suffix = "." + tag + "-";
	for (int i = 0; i < 6; ++i)
		suffix += kLetters[random () % (sizeof kLetters - 1)];
	long longest = ::fpathconf (folder, _PC_NAME_MAX);
	if (longest < 32 || longest > NAME_MAX)
		longest = NAME_MAX;
	size_t kept = std::min (name.size (), static_cast<size_t> (longest) - 1 - suffix.size ());
	while (kept > 0 && kept < name.size () &&
	       (static_cast<unsigned char> (name[kept]) & 0xc0) == 0x80)
		--kept;
	return "." + name.substr (0, kept) + suffix;
}

constexpr int kNothingToKeep = -2;

} // namespace

bool sameFile (const std::string& a, const std::string& b)
{
	struct stat infoA = {};
	struct stat infoB = {};
	const bool hasA = statOf (a, infoA);
	const bool hasB = statOf (b, infoB);
	if (hasA || hasB)
		return hasA && hasB && sameNode (infoA, infoB);
	struct stat folderA = {};
	struct stat folderB = {};
	return nameOf (a) == nameOf (b) && statOf (folderOf (a), folderA) &&
	       statOf (folderOf (b), folderB) && sameNode (folderA, folderB);
}

bool checkOutputPath (const std::string& path, std::string& error)
{
	const std::string folder = folderOf (path);
	const std::string name = nameOf (path);
	struct stat info = {};
	if (!statOf (folder, info))
		error = "the folder '" + folder + "' for '" + path + "' does not exist";
	else if (!S_ISDIR (info.st_mode))
		error = "'" + folder + "' is not a folder, so '" + path + "' cannot be written";
	else if (name.empty () || name == "." || name == "..")
		error = "'" + path + "' names a folder, not a file";
	else if (!checkReplaceable (path, folder, info, error))
		return false;
	else if (isDeviceFolder (folder))
		error = "'" + folder + "' holds the system's devices, not files: '" + path +
		        "' cannot be written; give a file in another folder";
	else if (::access (folder.c_str (), W_OK | X_OK) != 0)
		error = "cannot write into the folder '" + folder + "': " + reasonOf (errno);
	return error.empty ();
}

bool isWithin (const std::string& path, const std::string& folder)
{
	namespace fs = std::filesystem;
	std::error_code failed;
	const fs::path home = fs::canonical (folder, failed);
	if (failed)
		return false;
	const fs::path place = fs::weakly_canonical (path, failed);
	if (!failed)
	{
		const fs::path relative = place.lexically_relative (home);
		if (!relative.empty () && *relative.begin () != "..")
			return true;
	}
	// a hard link elsewhere to one of its files
	struct stat target = {};
	if (!statOf (path, target))
		return false;
	for (fs::recursive_directory_iterator file (home, failed), end; !failed && file != end;
	     file.increment (failed))
	{
		struct stat info = {};
		if (statOf (file->path ().string (), info) && sameNode (info, target))
			return true;
	}
	return false;
}

bool writeFully (int fd, const void* bytes, size_t size)
{
	const auto* next = static_cast<const char*> (bytes);
	while (size > 0)
	{
		const ssize_t written = ::write (fd, next, size);
		if (written < 0 && errno == EINTR)
			continue;
		if (written <= 0)
		{
			if (written == 0)
				errno = ENOSPC;
			return false;
		}
		next += written;
		size -= static_cast<size_t> (written);
	}
	return true;
}

PendingOutputs::PendingOutputs (const std::string& program) : program (program)
{
	struct sigaction action = {};
	action.sa_handler = removePendingAndExit;
	action.sa_mask = handledSignals ();
	action.sa_flags = SA_RESTART;
	for (int i = 0; i < kHandledCount; ++i)
	{
		::sigaction (kHandledSignals[i], nullptr, &previousActions[i]);
		// nohup and the like ask for a signal to be ignored: so it stays
		handlerInstalled[i] = previousActions[i].sa_handler != SIG_IGN &&
		                      ::sigaction (kHandledSignals[i], &action, nullptr) == 0;
	}
}

PendingOutputs::~PendingOutputs ()
{
	removeAll ();
	for (int i = 0; i < kHandledCount; ++i)
		if (handlerInstalled[i])
			::sigaction (kHandledSignals[i], &previousActions[i], nullptr);
}

int PendingOutputs::add (const std::string& finalPath, std::string& error)
{
	const std::string folderPath = folderOf (finalPath);
	Entry entry {finalPath, nameOf (finalPath), -1, -1, -1};
	entry.folder = ::open (folderPath.c_str (), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (entry.folder < 0)
	{
		error = "cannot open the folder '" + folderPath + "' for '" + finalPath +
		        "': " + reasonOf (errno);
		return -1;
	}
	struct stat old = {};
	const bool replaces =
	    ::fstatat (entry.folder, entry.name.c_str (), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
	    S_ISREG (old.st_mode);
	int failure = EEXIST;
	for (int attempt = 0; attempt < 100 && entry.fd < 0 && failure == EEXIST; ++attempt)
	{
		const std::string temporary = companionName (entry.folder, entry.name, program);
		const SignalsHeld held;
		entry.slot = takeSlot (entry.folder, temporary);
		if (entry.slot < 0)
		{
			failure = EMFILE;
			break;
		}
		entry.fd = ::openat (entry.folder, temporary.c_str (),
		                     O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, replaces ? 0600 : 0666);
		if (entry.fd < 0)
		{
			failure = errno;
			release (entry.slot, false);
			entry.slot = -1;
		}
	}
	if (entry.fd < 0)
	{
		error = "cannot create a file beside '" + finalPath + "': " + reasonOf (failure);
		::close (entry.folder);
		return -1;
	}
	if (replaces)
	{
		// the owner first: a change of owner clears the set-id bits, which
		// the mode then puts back; a user may at least give a group of his
		if (::fchown (entry.fd, old.st_uid, old.st_gid) != 0)
			::fchown (entry.fd, static_cast<uid_t> (-1), old.st_gid);
		::fchmod (entry.fd, old.st_mode & 07777);
	}
	entries.push_back (entry);
	return entry.fd;
}

int PendingOutputs::keepOld (const Entry& entry)
{
	struct stat info = {};
	if (::fstatat (entry.folder, entry.name.c_str (), &info, AT_SYMLINK_NOFOLLOW) != 0)
		return errno == ENOENT ? kNothingToKeep : -1;
	for (int attempt = 0; attempt < 100; ++attempt)
	{
		const std::string second = companionName (entry.folder, entry.name, program + "-old");
		const SignalsHeld held;
		const int slot = takeSlot (entry.folder, second);
		if (slot < 0)
		{
			errno = EMFILE;
			return -1;
		}
		// a link to a symbolic link is a link to the link itself
		if (::linkat (entry.folder, entry.name.c_str (), entry.folder, second.c_str (), 0) == 0)
			return slot;
		const int failure = errno;
		release (slot, false);
		if (failure != EEXIST)
		{
			errno = failure;
			return -1;
		}
	}
	errno = EEXIST;
	return -1;
}

bool PendingOutputs::checkRollback (std::string& error)
{
	for (size_t i = 0; i + 1 < entries.size (); ++i)
	{
		const int slot = keepOld (entries[i]);
		if (slot == -1)
		{
			error =
			    "cannot keep a second name for '" + entries[i].final + "' (" + reasonOf (errno) +
			    "), which putting it back would need if a later output failed; write one output "
			    "at a time, or move '" +
			    entries[i].final + "' away first";
			return false;
		}
		if (slot >= 0)
			release (slot, true);
	}
	return true;
}

bool PendingOutputs::commit (std::string& error)
{
	// every byte on the disk before any name changes
	for (Entry& entry : entries)
	{
		const bool synced = ::fsync (entry.fd) == 0 || errno == EINVAL;
		const int syncFailure = errno;
		const bool closed = ::close (entry.fd) == 0;
		entry.fd = -1;
		if (!synced || !closed)
		{
			error = "writing '" + entry.final +
			        "' failed: " + reasonOf (synced ? errno : syncFailure) +
			        "; it keeps what it held";
			removeAll ();
			return false;
		}
	}

	// A signal now would leave some outputs in place and some not.
	const SignalsHeld held;
	std::vector<int> kept (entries.size (), kNothingToKeep);
	for (size_t i = 0; i + 1 < entries.size (); ++i)
	{
		kept[i] = keepOld (entries[i]);
		if (kept[i] == -1)
		{
			error = "cannot keep a second name for '" + entries[i].final +
			        "': " + reasonOf (errno) + "; nothing was replaced";
			for (int slot : kept)
				if (slot >= 0)
					release (slot, true);
			removeAll ();
			return false;
		}
	}
	size_t placed = 0;
	while (placed < entries.size ())
	{
		Entry& entry = entries[placed];
		if (::renameat (entry.folder, slots[entry.slot].name, entry.folder, entry.name.c_str ()) !=
		    0)
			break;
		release (entry.slot, false);
		entry.slot = -1;
		++placed;
	}
	const bool complete = placed == entries.size ();
	if (!complete)
	{
		error = "cannot put '" + entries[placed].final + "' in place: " + reasonOf (errno);
		bool restored = true;
		for (size_t i = 0; i < placed; ++i)
		{
			const Entry& entry = entries[i];
			const bool back = kept[i] >= 0 ? ::renameat (entry.folder, slots[kept[i]].name,
			                                             entry.folder, entry.name.c_str ()) == 0
			                               : ::unlinkat (entry.folder, entry.name.c_str (), 0) == 0;
			if (back && kept[i] >= 0)
				release (kept[i], false);
			else if (!back)
			{
				restored = false;
				error += "; '" + entry.final + "' could not be put back (" + reasonOf (errno) + ")";
				if (kept[i] >= 0)
				{
					// the one copy of what it held stays where it is
					error += ": what it held is in '" + shownPath (entry, kept[i]) + "'";
					release (kept[i], false);
				}
			}
			kept[i] = kNothingToKeep;
		}
		if (restored)
			error += "; every output keeps what it held";
	}
	for (int slot : kept)
		if (slot >= 0)
			release (slot, true);

	bool synced = true;
	for (const Entry& entry : entries)
	{
		if (synced && ::fsync (entry.folder) != 0 && errno != EINVAL)
		{
			synced = false;
			if (complete)
				error = "syncing the folder of '" + entry.final + "' failed: " + reasonOf (errno);
		}
	}
	removeAll ();
	return complete && synced;
}

std::string PendingOutputs::shownPath (const Entry& entry, int slot)
{
	return folderOf (entry.final) + "/" + slots[slot].name;
}

void PendingOutputs::release (int slot, bool remove)
{
	if (remove)
		::unlinkat (slots[slot].folder, slots[slot].name, 0);
	slotInUse[slot] = 0;
}

void PendingOutputs::removeAll ()
{
	for (const Entry& entry : entries)
	{
		if (entry.fd >= 0)
			::close (entry.fd);
		if (entry.slot >= 0)
			release (entry.slot, true);
		::close (entry.folder);
	}
	entries.clear ();
}

} // namespace zyhost
