// When the display goes away, several of Qt's threads may report it at once:
// Brenlo must say so in one line. Each trial is a child process, since the
// watch ends the process it runs in; the threads start together to make the
// race likely.
#include "platform_watch.h"

#include <QtGlobal>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 8;
constexpr int kTrials = 200;

[[noreturn]] void ReportFromThreads() {
    PlatformWatch watch(QStringLiteral("Brenlo"));
    watch.opened();
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&start] {
            start.arrive_and_wait();
            qWarning("The Wayland connection broke. Did the Wayland compositor die?");
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::_Exit(0);  // no thread ended the process: the watch missed the loss
}

// What one trial wrote to its standard error.
std::string Trial() {
    int pipe[2];
    if (::pipe(pipe) != 0) {
        return "no pipe";
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipe[1], STDERR_FILENO);
        close(pipe[0]);
        ReportFromThreads();
    }
    close(pipe[1]);
    std::string said;
    char buffer[256];
    for (ssize_t got = 0; (got = read(pipe[0], buffer, sizeof buffer)) > 0;) {
        said.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return said;
}

}  // namespace

int main() {
    const std::string once = "Brenlo: lost the connection to display \":lost\"\n";
    for (int trial = 0; trial < kTrials; ++trial) {
        const std::string said = Trial();
        if (said != once) {
            std::fprintf(stderr, "trial %d of %d said:\n%s", trial + 1, kTrials, said.c_str());
            return 1;
        }
    }
    std::printf("%d trials of %d threads: one line each\n", kTrials, kThreads);
    return 0;
}
