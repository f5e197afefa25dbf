// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace sidereon::testing {

inline constexpr uid_t kOtherUser = 65534;  // nobody / nogroup
inline constexpr int kCannotSwitchUser = 97;

struct ChildOutcome {
    int exitCode = -1;
    std::string output;  // what the child wrote to its `out` descriptor
};

// Runs `body` in a forked child that has dropped to uid and gid 65534, so file permissions
// apply to it as to any user (root would write anywhere). The child's result is its exit
// code, and it may write lines to `out`. Nothing when no second user can be had: the tests
// do not run as root, or the switch is refused.
inline std::optional<ChildOutcome> runAsOtherUser(const std::function<int(int out)>& body) {
    if (::geteuid() != 0) {
        return std::nullopt;
    }
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return std::nullopt;
    }
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 ||
            ::setuid(kOtherUser) != 0) {
            ::_exit(kCannotSwitchUser);
        }
        ::_exit(body(pipeFds[1]));
    }
    ::close(pipeFds[1]);
    ChildOutcome outcome;
    char buf[512];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0) {
        outcome.output.append(buf, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (outcome.exitCode == kCannotSwitchUser) {
        return std::nullopt;
    }
    return outcome;
}

inline void writeLine(int out, const std::string& line) {
    std::string text = line + "\n";
    (void)!::write(out, text.data(), text.size());
}

}  // namespace sidereon::testing
