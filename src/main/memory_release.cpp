#include "main/memory_release.h"

#include <malloc.h>

namespace tvy {

void releaseFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace tvy
