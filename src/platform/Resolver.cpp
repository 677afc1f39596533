/*
 * Holds the process-wide resolver behind a mutex and creates the system one on first use, or again
 * after setCurrent(nullptr).
 */
#include "Resolver.h"

#include <mutex>

#include "SystemResolver.h"

namespace {

std::mutex g_mutex;
std::shared_ptr<Resolver> g_current;

} // namespace

std::shared_ptr<Resolver> Resolver::current()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_current)
        g_current = std::make_shared<SystemResolver>();
    // The caller gets its own shared pointer, so a look-up under way keeps its resolver alive when
    // setCurrent() replaces it.
    return g_current;
}

void Resolver::setCurrent(std::shared_ptr<Resolver> resolver)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_current = std::move(resolver);
}
