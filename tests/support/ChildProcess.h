#pragma once
// For tests that change what a process cannot take back or must not share with the other
// tests: its user (a save as an ordinary user), its end (a signal in the middle of a save), a
// resource limit. The work runs in a forked child, which reports to the test through a pipe.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <grp.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace fitrex::test {

// The child's end of the report pipe: what it says reaches the test at once, so that a child a
// signal ends still has said what it did before.
class ChildReport {
public:
    explicit ChildReport(int fd) : fd_(fd) {}
    void Say(std::string_view text) const
    {
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
            if (n <= 0)
                return;
            done += static_cast<std::size_t>(n);
        }
    }

private:
    int fd_;
};

struct ChildOutcome {
    std::string report; // everything the child said
    int status = 0;     // as waitpid gives it

    bool EndedBySignal(int signal) const { return WIFSIGNALED(status) && WTERMSIG(status) == signal; }
    bool ExitedNormally() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// Runs body in a forked child, which then ends with _exit(0) (unless body ends it otherwise).
// Fork only from a process with one thread (GoogleTest without Qt).
inline ChildOutcome RunInChild(const std::function<void(const ChildReport&)>& body)
{
    ChildOutcome outcome;
    int ends[2];
    if (::pipe(ends) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return outcome;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return outcome;
    }
    if (child == 0) {
        ::close(ends[0]);
        body(ChildReport(ends[1]));
        ::_exit(0);
    }
    ::close(ends[1]);
    char buffer[512];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        outcome.report.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(ends[0]);
    while (::waitpid(child, &outcome.status, 0) < 0 && errno == EINTR) {
    }
    return outcome;
}

// The unprivileged user and group "nobody".
inline constexpr uid_t kNobody = 65534;

// In a child: gives up root for the user nobody, who must still reach `folder`. Returns an empty
// text when the child now runs as an ordinary user (one that was never root has nothing to give
// up), else why not, starting with "skip: " when the system does not let the test do it.
inline std::string BecomeOrdinaryUser(const std::string& folder)
{
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
        return std::string("skip: the tests cannot give up root: ") + std::strerror(errno);
    if (::access(folder.c_str(), X_OK) != 0)
        return "skip: the user " + std::to_string(::geteuid()) + " cannot reach " + folder + ": " + std::strerror(errno);
    return {};
}

} // namespace fitrex::test
