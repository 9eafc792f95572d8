// Runs one command and records its wall time and peak resident memory:
//   run-measured RESULT_FILE COMMAND [ARG]...
// writes "SECONDS PEAK_RSS_KIB EXIT_STATUS\n" to RESULT_FILE. The command keeps the
// standard streams, so the caller redirects them. POSIX only.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("Usage: run-measured RESULT_FILE COMMAND [ARG]...\n", stderr);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("run-measured: fork");
        return 2;
    }
    if (child == 0) {
        execvp(argv[2], argv + 2);
        std::fprintf(stderr, "run-measured: %s: %s\n", argv[2], std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) < 0) {
        std::perror("run-measured: wait4");
        return 2;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::FILE* result = std::fopen(argv[1], "w");
    if (result == nullptr) {
        std::fprintf(stderr, "run-measured: %s: %s\n", argv[1], std::strerror(errno));
        return 2;
    }
    std::fprintf(result, "%.6f %ld %d\n", elapsed.count(), usage.ru_maxrss, exitStatus);
    std::fclose(result);
    return 0;
}
