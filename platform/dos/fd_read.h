// Small reads relative to a directory descriptor, telling a file that has
// gone (its process ended) from one we may not read.
#pragma once

#include <string>
#include <vector>

namespace os2::dos::proc {

enum class ReadStatus { Ok, Gone, Denied, Failed };

// The whole file name (relative to dirfd) into out. shortReadEnds: a read
// that does not fill the buffer is the end, as with the one-record files of
// /proc (a stat file): one read instead of two.
ReadStatus readFileAt(int dirfd, const char* name, std::string& out, bool shortReadEnds = false);
// The rest of an open file into out.
ReadStatus readFd(int fd, std::string& out, bool shortReadEnds = false);

// Opens a directory below dirfd; -1 with *status set when it cannot.
int openDirAt(int dirfd, const char* name, ReadStatus* status);

// The entries of the directory dirfd (without "." and ".."), in the order
// the file system gives them, from where its descriptor stands (a fresh
// descriptor: from the start).
ReadStatus listDir(int dirfd, std::vector<std::string>& names);

ReadStatus statusOfErrno(int error);

}  // namespace os2::dos::proc
