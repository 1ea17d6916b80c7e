// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/DescriptorLimit.h"

#include <sys/resource.h>

bool raiseDescriptorLimit()
{
    struct rlimit limit = {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return false;
    // Equal limits count as success without calling setrlimit, so nothing that could fail is
    // tried.
    if (limit.rlim_cur == limit.rlim_max)
        return true;
    limit.rlim_cur = limit.rlim_max;
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}
