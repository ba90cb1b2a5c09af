#pragma once
// A disk that can lose power, for the files of one folder: it holds what each file held at
// its last fsync or fdatasync, and nothing of a file never synced, which is all a disk is
// sure to hold after a power cut. It sits under the C library's two sync calls of this
// program, so SQLite, the prefs' sync thread and the analytics writer all go through it.
// Arm it in a child process; the chosen sync ends that process as the cut; Restore, in the
// parent, puts the folder back as the disk holds it, as the next boot would find it.
#include <filesystem>

namespace PowerCut {

/// The exit code of a process ended by a cut.
constexpr int kCutExitCode = 86;

/// From now on keeps the disk's copy of every file of `folder` in `disk`, taken at each
/// sync; the `cutAt`-th sync (counting from 1) ends the process before it runs (0: none).
void Arm(const std::filesystem::path& folder, const std::filesystem::path& disk, int cutAt);
/// Syncs seen since Arm.
int Syncs();
/// Makes `folder` what `disk` holds: each file its last synced bytes, a file never synced
/// gone (the memory-mapped index SQLite never syncs among them).
void Restore(const std::filesystem::path& folder, const std::filesystem::path& disk);

}  // namespace PowerCut
