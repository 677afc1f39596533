#include "ProcessMemory.h"

#include <malloc.h>

void ProcessMemory::returnBigBlocks()
{
    ::mallopt(M_MMAP_THRESHOLD, BIG_BLOCK);
}
