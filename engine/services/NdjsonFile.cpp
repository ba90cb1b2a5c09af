/*
 * Appends, syncs and reads files of one JSON object per line. AppendLines opens the file for
 * appending, ends a cut last line if there is one, writes the new lines from one buffer and then
 * notifies PersistentFiles. Sync opens the file again by path to wait for the disk, while Read
 * skips and counts malformed lines. Failed file operations in AppendLines and Sync become
 * exceptions through Fail.
 */
#include "engine/services/NdjsonFile.h"

#include <cerrno>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/PersistentFiles.h"

namespace Engine {

namespace {

// Takes the cause from errno, so call it directly after the failing system call, before another
// call can overwrite the value.
[[noreturn]] void Fail(const std::filesystem::path& path, const char* what) {
    throw std::system_error(errno, std::generic_category(), std::string(what) + " " + path.string());
}

void WriteAll(int fd, const std::string& bytes, const std::filesystem::path& path) {
    std::size_t done = 0;
    // A write may accept fewer bytes than offered: if 60 of 100 go through, the next round offers
    // the remaining 40. An interrupted call leaves done unchanged and is simply repeated.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(path, "cannot append to");
        }
        done += static_cast<std::size_t>(n);
    }
}

// Closes the descriptor on every path out, keeping the first error.
struct FileDescriptor {
    int fd;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

void NdjsonFile::AppendLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    if (path.has_parent_path()) {
        std::error_code ec;
        // The error code overload avoids an exception here. If the directory is still missing, the
        // open below fails and reports it with the file's path.
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    // Read access is needed for the look at the last byte; append mode places each write at the
    // current end of the file.
    FileDescriptor file{::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644)};
    if (file.fd < 0) Fail(path, "cannot open");

    std::string bytes;
    // A crash during an earlier append may have left a cut line without its newline: end
    // it here so that the cut stays one bad line and our first line starts clean.
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) Fail(path, "cannot inspect");
    if (info.st_size > 0) {
        char last = '\n';
        // Reads the final byte by position: offset 9 in a file of 10 bytes. An empty file has no
        // such byte, hence the size check around it.
        if (::pread(file.fd, &last, 1, info.st_size - 1) != 1) Fail(path, "cannot read");
        if (last != '\n') bytes.push_back('\n');
    }
    for (const std::string& line : lines) {
        bytes += line;
        bytes.push_back('\n');
    }
    WriteAll(file.fd, bytes, path);
    const int fd = file.fd;
    // Cleared before closing so the destructor does not close the same number twice; by then
    // another thread could have been given it for a different file. The explicit close lets its
    // error be reported, which the destructor does not do.
    file.fd = -1;
    if (::close(fd) != 0) Fail(path, "cannot close");
    PersistentFiles::Changed();
}

void NdjsonFile::Sync(const std::filesystem::path& path) {
    FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) {
        if (errno == ENOENT) return;
        Fail(path, "cannot open");
    }
    // The sync applies to the file rather than to one descriptor, so it covers data appended
    // through descriptors that are already closed.
    if (::fdatasync(file.fd) != 0) Fail(path, "cannot sync");
}

NdjsonFile::Contents NdjsonFile::Read(const std::filesystem::path& path) {
    Contents contents;
    std::ifstream in(path);
    if (!in) return contents;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        // With exceptions off, a parse error comes back as a discarded value. Valid JSON that is
        // not an object, such as 42, also counts as a bad line.
        auto parsed = nlohmann::ordered_json::parse(line, nullptr, /*allow_exceptions=*/false);
        if (parsed.is_discarded() || !parsed.is_object()) {
            ++contents.badLines;
            continue;
        }
        contents.objects.push_back(std::move(parsed));
    }
    return contents;
}

}  // namespace Engine
