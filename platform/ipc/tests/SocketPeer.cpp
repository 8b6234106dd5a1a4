// Another local user's program, as the tests play it under setpriv:
//   lumetta_ipc_peer bind PATH            exits 0 when it could bind PATH, 2 when not
//   lumetta_ipc_peer connect PATH LINE    sends LINE, prints the answer line; exits 0 with an
//                                         answer, 1 when closed without one, 2 when it cannot
//                                         connect, 3 after 3 s of silence
//   lumetta_ipc_peer listen PATH          takes PATH first (mode 0777), prints "listening", then
//                                         prints "got: LINE" for every line a client sends and
//                                         answers {"opened":true}; runs until killed
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

sockaddr_un addressOf(const char* path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    return address;
}

int bindTo(const char* path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = addressOf(path);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::printf("cannot bind: %s\n", std::strerror(errno));
        return -1;
    }
    return fd;
}

int connectTo(const char* path, const char* line)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = addressOf(path);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::printf("cannot connect: %s\n", std::strerror(errno));
        return 2;
    }
    const std::string request = std::string(line) + '\n';
    [[maybe_unused]] const auto sent = ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    pollfd waiting { fd, POLLIN, 0 };
    while (::poll(&waiting, 1, 3000) == 1) {
        char byte;
        if (::read(fd, &byte, 1) != 1) {
            std::printf("closed\n");
            return 1;
        }
        if (byte == '\n') {
            std::printf("%s\n", answer.c_str());
            return 0;
        }
        answer += byte;
    }
    std::printf("silent\n");
    return 3;
}

int listenOn(const char* path)
{
    const int fd = bindTo(path);
    if (fd < 0 || ::chmod(path, 0777) != 0 || ::listen(fd, 8) != 0)
        return 2;
    std::printf("listening\n");
    std::fflush(stdout);
    for (;;) {
        const int client = ::accept(fd, nullptr, nullptr);
        if (client < 0)
            continue;
        std::string line;
        char byte;
        pollfd waiting { client, POLLIN, 0 };
        while (::poll(&waiting, 1, 3000) == 1 && ::read(client, &byte, 1) == 1) {
            if (byte != '\n') {
                line += byte;
                continue;
            }
            std::printf("got: %s\n", line.c_str());
            std::fflush(stdout);
            line.clear();
            [[maybe_unused]] const auto sent = ::send(client, "{\"opened\":true}\n", 16, MSG_NOSIGNAL);
        }
        ::close(client);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 2 ? argv[1] : "";
    if (mode == "bind")
        return bindTo(argv[2]) >= 0 ? 0 : 2;
    if (mode == "connect" && argc > 3)
        return connectTo(argv[2], argv[3]);
    if (mode == "listen")
        return listenOn(argv[2]);
    std::fprintf(stderr, "usage: lumetta_ipc_peer bind|connect|listen PATH [LINE]\n");
    return 64;
}
