#pragma once
// The one way the program writes a file: the data file, the report and the plot picture all
// end in SaveFile, whatever the target's kind.
//
// - A regular file is replaced whole: the bytes go to a temporary file beside it (".NAME.fitrex-
//   XXXXXX", the name cut so that it fits where NAME is long), flushed, given the old file's
//   permissions and owner, and renamed over it. A failure before the rename leaves the old file
//   exactly as it was. A new file gets the usual 0666 less the umask.
// - Where the rename would lose something, the file is written in place instead, keeping its
//   inode: a file with more than one name (all of them see the new content), a file whose owner
//   or group the saver cannot give the replacement, a file in a folder where no temporary file
//   can be made (the file itself writable). The part of the old content that the new one
//   overwrites is kept in memory first; the file is first extended to the new length, so that
//   running out of room changes nothing, and any failure after that writes the kept bytes back.
//   SIGINT, SIGTERM and SIGHUP wait until the file is whole again.
// - Anything that is not a regular file is never replaced: a character device, a named pipe
//   (with a reader) or a terminal is written through; a named pipe without a reader, a socket
//   and a block device are refused with the file error.
// - A name of a descriptor the program holds (/dev/stdout, /dev/fd/N, /proc/self/fd/N, directly
//   or through links) is that stream: the bytes go into it where it stands, as a shell's
//   "> /dev/stdout" puts them, so that output appended to a log ends up in the log.
// - Through a symbolic link the save writes the file it points to; a link that points at
//   nothing creates that file, as opening it for writing would; a link loop is refused.
// - The temporary file is removed when SIGINT, SIGTERM or SIGHUP ends the program mid-save (the
//   signal then acts as before). One left by a save that was killed outright is removed by the
//   next save of the same name: it is a regular file with that name's temporary prefix, six
//   characters of mkstemp's alphabet, one name, owned by the saver or by the target's owner, and
//   no save holds it locked (each save holds its temporary file under flock until it is
//   renamed); nothing else is ever removed, however alike its name.
//
// Every failure throws FileError: "Cannot create file \"NAME\". REASON" when the target cannot be
// opened or made, "Cannot write file \"NAME\". REASON" when writing it fails, REASON being the
// system's. Saves are made from one thread at a time.
#include <string>

namespace fitrex {

void SaveFile(const std::string& path, const std::string& bytes);

// For the tests of an interrupted save: called on the save's own thread once the new content
// is all in a temporary file, before the rename (with the temporary file's name), and once an
// in-place write has extended the file, before it overwrites the old content (with the
// target's name). Null, as it starts, calls nothing.
using SaveInterruptionHook = void (*)(const std::string& fileBeingWritten);
void SetSaveInterruptionHookForTests(SaveInterruptionHook hook);

} // namespace fitrex
