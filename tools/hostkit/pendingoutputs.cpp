#include "tools/hostkit/pendingoutputs.h"
#include "tools/hostkit/outputpaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <random>

namespace zyhost {

namespace {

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
	if (name.size () > NAME_MAX)
		return -1;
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
	// Room for the name between the leading dot and the suffix; none with a
	// tag too long for the folder, whose names then fail as too long.
	const long room = longest - 1 - static_cast<long> (suffix.size ());
	size_t kept = std::min (name.size (), static_cast<size_t> (std::max (room, 0L)));
	while (kept > 0 && kept < name.size () &&
	       (static_cast<unsigned char> (name[kept]) & 0xc0) == 0x80)
		--kept;
	return "." + name.substr (0, kept) + suffix;
}

constexpr int kNothingToKeep = -2;

} // namespace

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
		        "': " + std::strerror (errno);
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
			failure = temporary.size () > NAME_MAX ? ENAMETOOLONG : EMFILE;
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
		error = "cannot create a file beside '" + finalPath + "': " + std::strerror (failure);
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
			    "cannot keep a second name for '" + entries[i].final + "' (" +
			    std::strerror (errno) +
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
			        "' failed: " + std::strerror (synced ? errno : syncFailure) +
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
			        "': " + std::strerror (errno) + "; nothing was replaced";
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
		error = "cannot put '" + entries[placed].final + "' in place: " + std::strerror (errno);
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
				error +=
				    "; '" + entry.final + "' could not be put back (" + std::strerror (errno) + ")";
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
				error =
				    "syncing the folder of '" + entry.final + "' failed: " + std::strerror (errno);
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
