#include "tools/hostkit/outputpaths.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace zyhost {

namespace {

bool statOf (const std::string& path, struct stat& info)
{
	return ::stat (path.c_str (), &info) == 0;
}

bool sameNode (const struct stat& a, const struct stat& b)
{
	return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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
		error = "cannot look at '" + path + "': " + std::strerror (errno);
		return false;
	}
	struct stat target = {};
	if (S_ISLNK (here.st_mode))
	{
		// the link is replaced, not what it points to; a link to nothing
		// may go too
		const bool followed = ::stat (path.c_str (), &target) == 0;
		if (!followed && errno != ENOENT)
			error = "'" + path +
			        "' is a symbolic link that cannot be followed: " + std::strerror (errno);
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

} // namespace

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
		error = "cannot write into the folder '" + folder + "': " + std::strerror (errno);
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

} // namespace zyhost
