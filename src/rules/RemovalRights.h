#pragma once

#include "rules/FixedList.h"

#include <bitset>

namespace quarnix {

inline constexpr int MaxFieldSize = 36;
inline constexpr int MaxMills = 24;

// Who may be robbed after a mill, and what is safe from it. One value answers one removal ordinal
// (the first piece, the second, …); the rights of a whole removal phase are the ordinals' seats one
// after another, with the protected points of the first.
struct RemovalRights {
    // One entry per removal owed, in removal order and increasing seat order inside each ordinal; a
    // seat owed two pieces appears twice. The mover is never among them.
    FixedList<int, 2 * MaxMills> seats;
    // Points of closed mills: their pieces stay while their owner has pieces elsewhere.
    std::bitset<MaxFieldSize> protectedPoints;

    bool empty() const { return seats.empty(); }
    bool names(int seat) const { return seats.contains(seat); }
    bool isProtected(int point) const {
        return point >= 0 && point < MaxFieldSize && protectedPoints.test(static_cast<std::size_t>(point));
    }
    // The seats of a later ordinal, owed after these.
    void appendSeatsOf(const RemovalRights& later) {
        for (int seat : later.seats) seats.push_back(seat);
    }

    friend bool operator==(const RemovalRights& a, const RemovalRights& b) {
        return a.protectedPoints == b.protectedPoints && a.seats.size() == b.seats.size() &&
               std::equal(a.seats.begin(), a.seats.end(), b.seats.begin());
    }
};

} // namespace quarnix
