// Writer process for the suite stress tests.
//
//   suite_stress_writer contend DB NAME COUNT SHARED_KEY
//       Waits for one byte on standard input (so two writers start together), then makes COUNT
//       writes: even ones to "NAME.<(i/2) % 1000>", odd ones to SHARED_KEY, each value "NAME:i".
//       Prints "acknowledged A failed F" and exits 0 when F is 0.
//   suite_stress_writer ack DB PREFIX
//       Writes "PREFIX.n" = "n" for n = 0, 1, ... until killed, printing "n\n" on standard
//       output after each write has committed.
#include "platform/storage/KeyValueSuite.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

int contend(const char* db, const std::string& name, long count, const std::string& sharedKey)
{
    lumetta::KeyValueSuite suite(db);
    char gate = 0;
    if (::read(STDIN_FILENO, &gate, 1) != 1)
        return 2;
    long acknowledged = 0;
    long failed = 0;
    for (long i = 0; i < count; ++i) {
        const std::string key = i % 2 == 0 ? name + "." + std::to_string((i / 2) % 1000) : sharedKey;
        if (auto written = suite.setData(key, name + ":" + std::to_string(i)); written) {
            ++acknowledged;
        } else {
            ++failed;
            std::fprintf(stderr, "write %ld failed: %s\n", i, written.error().description.c_str());
        }
    }
    std::printf("acknowledged %ld failed %ld\n", acknowledged, failed);
    return failed == 0 ? 0 : 1;
}

int acknowledge(const char* db, const std::string& prefix)
{
    lumetta::KeyValueSuite suite(db);
    for (long n = 0;; ++n) {
        if (auto written = suite.setData(prefix + "." + std::to_string(n), std::to_string(n)); !written) {
            writeAll(STDOUT_FILENO, "E " + written.error().description + "\n");
            return 1;
        }
        if (!writeAll(STDOUT_FILENO, std::to_string(n) + "\n"))
            return 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "contend" && argc == 6)
        return contend(argv[2], argv[3], std::strtol(argv[4], nullptr, 10), argv[5]);
    if (mode == "ack" && argc == 4)
        return acknowledge(argv[2], argv[3]);
    std::fprintf(stderr, "usage: suite_stress_writer contend DB NAME COUNT SHARED_KEY | ack DB PREFIX\n");
    return 2;
}
