/*
 * Counts claims per socket and user in one process-wide map, which Claim objects fill and empty
 * and usedByOther() searches.
 */
#include "ConnectionsInUse.h"

#include <map>
#include <utility>

namespace {

std::map<std::pair<int, const void *>, int> &claims() // (socket, user) -> how many claims
{
    static std::map<std::pair<int, const void *>, int> held;
    return held;
}

} // namespace

bool ConnectionsInUse::usedByOther(int socket, const void *user)
{
    for (const auto &[key, count] : claims()) {
        if (key.first == socket && key.second != user && count > 0)
            return true;
    }
    return false;
}

ConnectionsInUse::Claim::Claim(std::vector<int> sockets, const void *user) : m_sockets(std::move(sockets)), m_user(user)
{
    // A socket listed twice counts twice; the destructor walks the same list, so the counts
    // balance.
    for (const int socket : m_sockets)
        ++claims()[{socket, m_user}];
}

ConnectionsInUse::Claim::~Claim()
{
    for (const int socket : m_sockets) {
        const auto found = claims().find({socket, m_user});
        // Erasing at zero keeps finished claims from piling up in the map.
        if (found != claims().end() && --found->second <= 0)
            claims().erase(found);
    }
}
