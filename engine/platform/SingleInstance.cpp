/*
 * Acquire takes a non-blocking flock on NAME.lock in the runtime folder and, when it wins, binds a
 * datagram socket at NAME.sock. A process that loses calls NotifyFirst, which sends one byte to
 * that socket, and the winner drains those bytes with PollNotification. Release, also run by
 * Acquire and the destructor, closes both and removes the socket file.
 */
#include "engine/platform/SingleInstance.h"

#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace Kiva {

namespace {

// Keeps letters, digits, '-', '_' and '.'; everything else becomes '_', so a
// product name can never point the lock outside the runtime folder.
std::string SafeFileName(const std::string& name)
{
    // Worked example: "../x" becomes "_._x" because a leading '.' is replaced, and an empty name
    // becomes "_".
    std::string out;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '_' || (c == '.' && !out.empty());
        out += ok ? c : '_';
    }
    return out.empty() ? std::string("_") : out;
}

bool MakeAddress(const std::string& path, sockaddr_un& addr)
{
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // The path must leave room for its terminating NUL, which the memcpy below copies.
    if (path.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

SingleInstance::~SingleInstance() { Release(); }

std::string SingleInstance::DefaultFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
        return runtime;
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
}

bool SingleInstance::Acquire(const std::string& name, const std::string& folder)
{
    // Calling Acquire again drops any lock and socket held before.
    Release();
    basePath = (folder.empty() ? DefaultFolder() : folder) + "/" + SafeFileName(name);
    lockFd = open((basePath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0)
        return true; // no lock possible: run as the only instance
    if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        close(lockFd);
        lockFd = -1;
        return false;
    }
    std::string socketPath = basePath + ".sock";
    sockaddr_un addr;
    // A path too long for a socket address still keeps the lock, but PollNotification then always
    // reports nothing.
    if (!MakeAddress(socketPath, addr))
        return true;
    // The lock is held here, so no living instance can own this file.
    unlink(socketPath.c_str()); // left over by an instance that died
    // Non-blocking so that PollNotification returns at once when nothing waits.
    socketFd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socketFd >= 0 && bind(socketFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(socketFd);
        socketFd = -1;
    }
    return true;
}

bool SingleInstance::NotifyFirst()
{
    sockaddr_un addr;
    // basePath is set before the flock attempt, so this works right after an Acquire that returned
    // false.
    if (basePath.empty() || !MakeAddress(basePath + ".sock", addr))
        return false;
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    char byte = 1;
    bool sent = sendto(fd, &byte, 1, 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 1;
    close(fd);
    return sent;
}

bool SingleInstance::PollNotification()
{
    if (socketFd < 0)
        return false;
    char buffer[16];
    // Each call consumes at most one datagram.
    return recv(socketFd, buffer, sizeof buffer, 0) > 0;
}

void SingleInstance::Release()
{
    if (socketFd >= 0) {
        close(socketFd);
        socketFd = -1;
        unlink((basePath + ".sock").c_str());
    }
    if (lockFd >= 0) {
        close(lockFd); // drops the flock
        lockFd = -1;
    }
}

} // namespace Kiva
