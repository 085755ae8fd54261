// Where an output may go, for zy_host and zy_editorshot alike: checked before
// any work, so that only a regular file is ever replaced, and never one that
// would refuse to be. Files are compared as files (device and inode), not as
// the strings that name them. The writing itself is pendingoutputs.h's.
#pragma once

#include <string>

namespace zyhost {

// The folder that holds path's file ("." for a bare name, "/" for a name in
// the root), and the file's name in it: the folder checked here is the one
// the temporary files go into.
std::string folderOf (const std::string& path);
std::string nameOf (const std::string& path);

// Whether two paths name one file: the same device and inode where both
// exist, otherwise the same name in the same folder.
bool sameFile (const std::string& a, const std::string& b);

// False with a message when path cannot take an output: its folder is
// missing, no folder, not writable, or the system's folder of devices; the
// path names no file; or what is there is not a regular file (a folder, a
// FIFO, a device, or a symbolic link to one of them), is read-only, or
// belongs to another user in a sticky folder, which refuses its rename.
bool checkOutputPath (const std::string& path, std::string& error);

// Whether path lies inside folder, or is one of its files by another name.
bool isWithin (const std::string& path, const std::string& folder);

} // namespace zyhost
