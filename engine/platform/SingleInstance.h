// The single-instance rule: a lock file held with flock in the user's runtime
// folder, and a Unix socket beside it through which a second instance tells
// the first to come forward. Main thread only.
#pragma once

#include <string>

namespace Kiva {

class SingleInstance {
public:
    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock for `name` (any text: it is reduced to a safe file name).
    // Returns false when another process holds it: this one is the second.
    // `folder` overrides the runtime folder (tests); empty means the default.
    bool Acquire(const std::string& name, const std::string& folder = "");
    // Sends the first instance a notification; false when none listens.
    bool NotifyFirst();
    // True once for every notification received since the last call.
    bool PollNotification();
    void Release();

    // The runtime folder: XDG_RUNTIME_DIR, else the temporary folder.
    static std::string DefaultFolder();

private:
    std::string basePath;
    int lockFd = -1;
    int socketFd = -1;
};

} // namespace Kiva
