#include "engine/platform/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Kiva {

namespace {
void SetNice(int value)
{
    // On Linux a nice value applies to the calling thread when given its id.
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), value);
}
} // namespace

void ThreadPriority::SetAboveNormal() { SetNice(-1); }

void ThreadPriority::SetNormal() { SetNice(0); }

} // namespace Kiva
