// Files and folders for the tests to run programs in.
#pragma once

#include <filesystem>
#include <string>
#include <thread>

namespace testsupport {

// A fresh empty directory, removed with everything in it at the end of its scope.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &path() const {
        return path_;
    }

  private:
    std::filesystem::path path_;
};

// Makes path a file that holds bytes.
void write_file(const std::filesystem::path &path, const std::string &bytes);

// The bytes the file at path holds.
std::string read_file(const std::filesystem::path &path);

// The errno of reading a folder (Linux) or of opening one (Windows).
extern const int folder_errno;

// Makes path a link to a file that never ends (/dev/zero). Returns false where
// the platform has no such file.
bool link_endless(const std::filesystem::path &path);

// Makes path a symbolic link to target, a device or /dev/stdout, or a FIFO.
// Return false where the platform has no such file.
bool make_link(const std::filesystem::path &target, const std::filesystem::path &path);
bool make_fifo(const std::filesystem::path &path);

// A file whose reads give some bytes and then fail, where the platform allows
// one: path is linked to a pseudo-terminal holding the bytes, which is hung up
// once the reader has taken them and waits in its next read, so that read
// fails with EIO.
class FailingFile {
  public:
    FailingFile(const std::filesystem::path &path, const std::string &bytes);
    ~FailingFile();
    FailingFile(const FailingFile &) = delete;
    FailingFile &operator=(const FailingFile &) = delete;

    // Why there is no such file here, or empty if there is.
    const std::string &unsupported() const {
        return unsupported_;
    }

  private:
    std::string unsupported_;
    int master_ = -1, slave_ = -1;
    std::thread closer_;
};

} // namespace testsupport
