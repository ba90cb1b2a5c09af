/*
 * Every fsync and fdatasync in the program enters OnSync, which counts it and copies the synced
 * file into the disk folder before making the real system call. Arm sets the shared state this
 * depends on; until then syncs go straight through. Restore uses only its two arguments, so it
 * works in a process that never called Arm.
 */
#include "powercut/PowerCutDisk.h"

#include <climits>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace PowerCut {

namespace {

std::mutex g_mutex;
bool g_armed = false;
fs::path g_folder;
fs::path g_disk;
int g_cutAt = 0;
int g_syncs = 0;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& file, const std::string& bytes) {
    const fs::path temporary = file.string() + ".writing";
    std::ofstream(temporary, std::ios::binary | std::ios::trunc) << bytes;
    fs::rename(temporary, file);
}

// The disk takes the file's current bytes: everything written to it so far, by any thread.
void TakeImage(int fd) {
    char target[PATH_MAX];
    // readlink adds no terminating zero, so the path is built from its returned length.
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
    struct stat info {};
    if (n <= 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return;  // folders: their entries come with the files
    const fs::path file(std::string(target, static_cast<size_t>(n)));
    if (file.parent_path() != g_folder) return;
    WriteAll(g_disk / file.filename(), ReadAll(file));
}

int OnSync(int fd, long call) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_armed) {
            // Counted before the compare: with cutAt 3, two syncs finish and the third exits with
            // no image taken. Syncs of folders and of files elsewhere count too.
            if (++g_syncs == g_cutAt) ::_exit(kCutExitCode);
            TakeImage(fd);
        }
    }
    // A raw system call, since calling fsync here would re-enter this function.
    return static_cast<int>(::syscall(call, fd));
}

}  // namespace

void Arm(const fs::path& folder, const fs::path& disk, int cutAt) {
    std::lock_guard<std::mutex> lock(g_mutex);
    fs::create_directories(folder);
    fs::create_directories(disk);
    // canonical needs an existing folder, and its result matches the resolved paths /proc gives.
    g_folder = fs::canonical(folder);
    g_disk = disk;
    g_cutAt = cutAt;
    g_syncs = 0;
    g_armed = true;
}

int Syncs() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_syncs;
}

void Restore(const fs::path& folder, const fs::path& disk) {
    // Listed first, because the loop below adds, renames and removes entries.
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    for (const fs::path& file : files) {
        const fs::path image = disk / file.filename();
        if (fs::exists(image))
            WriteAll(file, ReadAll(image));
        else
            fs::remove(file);
    }
}

}  // namespace PowerCut

// The layer itself: this program's fsync and fdatasync, for every caller in it.
extern "C" int fsync(int fd) { return PowerCut::OnSync(fd, SYS_fsync); }
extern "C" int fdatasync(int fd) { return PowerCut::OnSync(fd, SYS_fdatasync); }
