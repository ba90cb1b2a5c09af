#pragma once
// Kills a forked child with SIGKILL right after it has acknowledged `acknowledged` steps,
// while it is still busy with the next one: the way to show that whatever a call
// promised on returning is already safe from a kill. Shared by the prefs and analytics
// suites.
#include <csignal>
#include <functional>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Testing {

/// Runs `steps` in a child: it is given `ack`, to call after each step has returned, and
/// never returns itself. Fails the test unless the child acknowledged `acknowledged` steps
/// and then died of the kill.
inline void KillAfterAcknowledged(int acknowledged, const std::function<void(const std::function<void()>& ack)>& steps) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        steps([&] {
            const char ack = 1;
            if (write(pipeEnds[1], &ack, 1) != 1) _exit(1);
        });
        _exit(1);
    }
    close(pipeEnds[1]);
    int received = 0;
    char byte;
    while (received < acknowledged && read(pipeEnds[0], &byte, 1) == 1) ++received;
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(pipeEnds[0]);
    ASSERT_EQ(received, acknowledged) << "the child stopped before acknowledging enough steps";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

}  // namespace Testing
