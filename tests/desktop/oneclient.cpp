// SPDX-License-Identifier: GPL-3.0-or-later
// A display that lets one client through and then goes away for everyone else, as a session ending
// while a program starts does: the first connection on LISTEN_PATH is relayed to the X server at
// SERVER_PATH, every later one is closed at once, or with --deaf kept open but no longer read, so that
// what its client writes fails with a broken pipe instead of finding the connection closed.
//   oneclient LISTEN_PATH SERVER_PATH [--deaf]
// Prints "ready" once it listens and "turned away" after each later client; ends when stopped.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

int unixSocket(const char* path, bool listening)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || std::strlen(path) >= sizeof address.sun_path)
        return -1;
    std::strcpy(address.sun_path, path);
    const auto* raw = reinterpret_cast<const sockaddr*>(&address);
    const bool ok = listening ? bind(fd, raw, sizeof address) == 0 && listen(fd, 8) == 0
                              : connect(fd, raw, sizeof address) == 0;
    if (!ok) {
        close(fd);
        return -1;
    }
    return fd;
}

// Copies both ways until either side closes.
void relay(int client, int server)
{
    pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    char buffer[65536];
    for (;;) {
        if (poll(fds, 2, -1) < 0)
            return;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].revents == 0)
                continue;
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got <= 0)
                return;
            for (ssize_t sent = 0; sent < got;) {
                const ssize_t wrote = write(fds[1 - i].fd, buffer + sent, got - sent);
                if (wrote <= 0)
                    return;
                sent += wrote;
            }
        }
    }
}

} // namespace

int main(int argc, char* argv[])
{
    const bool deaf = argc == 4 && std::strcmp(argv[3], "--deaf") == 0;
    if (argc != 3 && !deaf) {
        std::fprintf(stderr, "usage: oneclient LISTEN_PATH SERVER_PATH [--deaf]\n");
        return 2;
    }
    const int listener = unixSocket(argv[1], true);
    if (listener < 0) {
        std::perror("oneclient: listen");
        return 2;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    bool first = true;
    for (;;) {
        const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        if (first) {
            first = false;
            const int server = unixSocket(argv[2], false);
            if (server >= 0 && fork() == 0) {
                relay(client, server);
                _exit(0);
            }
            if (server >= 0)
                close(server);
            close(client);
        } else {
            if (deaf)
                shutdown(client, SHUT_RD); // left open until we are stopped: closing is the other case
            else
                close(client);
            std::printf("turned away\n");
            std::fflush(stdout);
        }
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
    }
}
