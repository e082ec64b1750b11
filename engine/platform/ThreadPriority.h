// Best-effort thread priorities: raising needs privileges an ordinary user
// lacks, so failures are ignored and the program runs the same either way.
#pragma once

namespace Kiva {

class ThreadPriority {
public:
    static void SetAboveNormal();
    static void SetNormal();
};

} // namespace Kiva
