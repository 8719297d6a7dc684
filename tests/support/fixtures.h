// Files and folders for the tests to run programs in.
#pragma once

#include "run.h"

#include <cstddef>
#include <cstdint>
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

// Where the cases make their scratch files: TMPDIR's folder, or /tmp where
// TMPDIR names none that can be written, as a compiler does. (Each case
// failed on its own with a TMPDIR that was not there.)
std::filesystem::path scratch_base();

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

// What the program under test is left without by a library that it loads
// before it starts (LD_PRELOAD): descriptors (no_descriptors.cpp), so that
// each open of its own fails with EMFILE; or memory (little_memory.cpp), 64
// KiB of address space more than it has once loaded, so that a locale cannot
// be mapped.
enum class Lack : std::uint8_t { nothing, descriptors, memory };

// Has the program that o runs load the library for lack (for nothing, none).
// Returns why it cannot be done here, or empty.
std::string leave_without(Options &o, const Command &program, Lack lack);

// What a platform may lack, which a case skips without: unsupported() says
// why, or is empty where it is there. It owns what it made, so it is not
// copied.
class Provision {
  public:
    Provision(const Provision &) = delete;
    Provision &operator=(const Provision &) = delete;

    const std::string &unsupported() const {
        return unsupported_;
    }

  protected:
    Provision() = default;
    ~Provision() = default;
    std::string unsupported_;
};

// A file whose reads give some bytes and then fail, where the platform allows
// one: path is linked to a pseudo-terminal holding the bytes, which is hung up
// once the reader has taken them and waits in its next read, so that read
// fails with EIO.
class FailingFile : public Provision {
  public:
    FailingFile(const std::filesystem::path &path, const std::string &bytes);
    ~FailingFile();

  private:
#ifndef _WIN32 // Windows has no such file: the fixture only skips there.
    int master_ = -1, slave_ = -1;
    std::thread closer_;
#endif
};

// A loop device over a file of the test's own that holds bytes, where this
// machine can make one (as root, with the kernel's loop driver). It is
// detached when the last descriptor of it closes, so that none outlives the
// test, even one that crashes.
class LoopDevice : public Provision {
  public:
    LoopDevice(const std::filesystem::path &backing, const std::string &bytes);
    ~LoopDevice();

    // Its node in /dev.
    const std::filesystem::path &path() const {
        return path_;
    }
    // Makes path another node of the same device; returns why it cannot be
    // made or opened, or empty.
    std::string make_node(const std::filesystem::path &path) const;
    // What the device holds now, as long as the bytes it was made with.
    std::string bytes() const;

  private:
    std::filesystem::path path_;
#ifndef _WIN32 // nor a loop device
    std::size_t size_ = 0;
    int device_ = -1;
#endif
};

} // namespace testsupport
