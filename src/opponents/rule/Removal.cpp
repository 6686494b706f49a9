// Removing pieces after a mill: how many and from whom follows from the controller's removal
// information; which piece, from a cascade of preferences.
#include "opponents/rule/Old2AI.h"

#include "opponents/GameView.h"

namespace quarnix {

namespace {
using Points = std::vector<int>;
bool inMill(const MillRow& mill, int point) {
    return mill[0] == point || mill[1] == point || mill[2] == point;
}
} // namespace

void Old2AI::UpgradeSteal(const RemovalRights& PlayersNotTosteal) {
    // The opponent counts its removals by the seats still to rob, one entry each.
    removal.begin(PlayersNotTosteal, PlayersNotTosteal.seats.size());
}

bool Old2AI::AllowedToStealPiece(int Piece) {
    if (PiecesToPlace > 0 || difficulty() <= 2) return true;
    // Taking a piece next to a locked mill of others would give that mill a way out.
    const int s = pointOf(Piece);
    if (!main->isPoint(s)) return true;
    for (int n : neighbours(s)) {
        if (!isOthers(n)) continue;
        for (const MillRow& mill : main->NormalMills)
            if (inMill(mill, n) && isCompleteMillOf(mill, ownerOf(n)) && isLocked(mill)) return false;
    }
    return true;
}

void Old2AI::Steal(int) {
    const RuleOptions options = main->ruleOptions();
    UpgradeSteal(removalOverAllOwed(*main, main->whoseTurn(), options));

    Guarded guarded{};
    for (int point = 0; point < main->FieldSize; ++point)
        guarded[static_cast<std::size_t>(point)] = removal.isProtected(point);

    const bool announced = !removal.over();
    for (int pass = 0; pass < 3; ++pass)
        for (int X = 0; X < 3; ++X) {
            if (removal.over()) break;
            if (!mayRob(X)) continue;
            int piece = chooseVictim(X, guarded);
            const int owner = piece == -1 ? X : ownerOf(pointOf(piece));
            const bool last = removal.take(owner, options);
            // The last removal passes the turn, and says so, for the other devices of a room.
            if (piece != -1)
                main->StealStone(piece, last, true);
            else if (last)
                main->NextPlayer();
        }
    // The controller waits for the turn to pass once a removal was announced.
    if (announced && !removal.over()) {
        removal.end();
        main->NextPlayer();
    }
}

bool Old2AI::mayRob(int seat) const {
    return seat != MyPlayerNumber && removal.mayRob(seat);
}

bool Old2AI::mayTake(int point, const Guarded& guarded) const {
    return !guarded[static_cast<std::size_t>(point)] && mayRob(ownerOf(point));
}

int Old2AI::chooseVictim(int X, const Guarded& guarded) {
    // Mobility: his pieces with a way out, each followed by the pieces of others around it.
    FixedList<int, MaxFieldSize> mobile;
    for (int point = 0; point < main->FieldSize; ++point)
        if (ownerOf(point) == X && hasEmptyNeighbour(point)) mobile.push_back(point);
    FixedList<int, MaxFieldSize> F;
    auto addToF = [&F](int point) {
        if (!F.contains(point)) F.push_back(point);
    };
    for (int point : mobile) {
        bool company = false;
        for (int n : neighbours(point)) {
            const int owner = ownerOf(n);
            if (owner < 0 || owner == MyPlayerNumber) continue;
            addToF(point);
            addToF(n);
            company = true;
        }
        if (!company) addToF(point);
    }
    if (F.size() >= 1 && F.size() <= 3)
        F.keepIf([&guarded](int point) { return !guarded[static_cast<std::size_t>(point)]; });

    const int P = PiecesToPlaceOnTheBeginning;
    const int onBoard = piecesOnBoard(X);
    if (mobile.size() == 1 && onBoard != 3 && P == 0 && !guarded[static_cast<std::size_t>(mobile[0])])
        return pieceOn(mobile[0]); // he may be left without a move
    // A protected last mobile piece stays; the preferences below choose among the rest.

    if (F.size() >= 1 && F.size() <= 3 && P == 0 && onBoard >= F.size() + 3) {
        F.keepIf([&](int point) { return mayTake(point, guarded); });
        if (!F.empty()) return pieceOn(F[rnd(F.size())]);
    }
    if (const int point = closerOfOpenMill(X, guarded); point != -1) return pieceOn(point);
    if (P == 0)
        if (const int point = blockerOfOwnMill(guarded); point != -1) return pieceOn(point);
    if (PiecesToPlace == 0 && millsOf(MyPlayerNumber) == 1 && ownPieces() != 3)
        if (const int point = hemmingOwnMill(guarded); point != -1) return pieceOn(point);
    if (const int point = pieceOfOpenMill(X, guarded); point != -1) return pieceOn(point);

    Points candidates;
    // Blockers standing in its own open mills.
    for (const MillRow& mill : main->NormalMills) {
        const MillCount c = count(mill);
        if (c.own != 2 || c.others != 1) continue;
        for (int point : mill)
            if (isOthers(point) && mayTake(point, guarded) && AllowedToStealPiece(pieceOn(point)))
                candidates.push_back(point);
    }
    if (!candidates.empty()) return pieceOn(oneOf(candidates));
    // Spoilers next to the gap of an open mill that another piece of its own could close.
    for (const MillRow& mill : main->NormalMills) {
        const MillCount c = count(mill);
        if (c.own != 2 || c.empty != 1) continue;
        bool closer = false;
        int spoiler = -1;
        for (int n : neighbours(c.emptyPoint)) {
            if (isMine(n) && !inMill(mill, n)) closer = true;
            if (isOthers(n)) spoiler = n;
        }
        if (closer && spoiler != -1 && mayTake(spoiler, guarded) && AllowedToStealPiece(pieceOn(spoiler)))
            candidates.push_back(spoiler);
    }
    if (!candidates.empty()) return pieceOn(oneOf(candidates));
    // His combos: two of his pieces on a row that is otherwise free of its own pieces.
    auto addCombo = [&](const rule::ComboRow& row) {
        for (int point : row)
            if (ownerOf(point) == X && !guarded[static_cast<std::size_t>(point)] &&
                AllowedToStealPiece(pieceOn(point)))
                candidates.push_back(point);
    };
    for (const rule::ComboRow& row : DangerComboPos)
        if (comboCount(row, X) == 2 && comboCount(row, MyPlayerNumber) == 0) addCombo(row);
    for (const rule::ComboRow& row : DangerComboPos2)
        if (comboCount(row, X) == 2 && comboEmpty(row) == 3) addCombo(row);
    if (!candidates.empty()) return pieceOn(oneOf(candidates));

    for (int point = 0; point < main->FieldSize; ++point)
        if (ownerOf(point) == X && !guarded[static_cast<std::size_t>(point)]) candidates.push_back(point);
    if (!candidates.empty()) return pieceOn(oneOf(candidates));
    return -1;
}

int Old2AI::oneOf(const std::vector<int>& points) {
    return points[static_cast<std::size_t>(rnd(static_cast<int>(points.size())))];
}

int Old2AI::closerOfOpenMill(int X, const Guarded& guarded) {
    for (const MillRow& mill : main->NormalMills) {
        const MillCount c = count(mill);
        if (c.seat[static_cast<std::size_t>(X)] != 2 || c.empty != 1) continue;
        // His two points, then the pieces of his that could close the gap.
        FixedList<int, 6> listed;
        for (int point : mill)
            if (point != c.emptyPoint) listed.push_back(point);
        for (int n : neighbours(c.emptyPoint))
            if (ownerOf(n) == X && !inMill(mill, n)) listed.push_back(n);
        if (listed.size() != 3 && listed.size() != 4) continue;
        const int before = listed.size();
        listed.keepIf([&guarded](int point) { return !guarded[static_cast<std::size_t>(point)]; });
        if (listed.empty()) continue;
        if (before == 4 && listed.size() == 4) return listed[rnd(2)];
        return listed[rnd(listed.size())];
    }
    return -1;
}

int Old2AI::blockerOfOwnMill(const Guarded& guarded) {
    for (const MillRow& mill : main->NormalMills) {
        const MillCount c = count(mill);
        if (c.own != 2 || c.others != 1) continue;
        int B = -1;
        for (int point : mill)
            if (isOthers(point)) B = point;
        bool backedUp = false;
        for (int n : neighbours(B))
            if (isMine(n) && !inMill(mill, n)) backedUp = true;
        if (backedUp && mayTake(B, guarded)) return B;
    }
    return -1;
}

int Old2AI::hemmingOwnMill(const Guarded& guarded) {
    Points candidates;
    Points preferred;
    for (const MillRow& mill : main->NormalMills) {
        if (!isCompleteMillOf(mill, MyPlayerNumber)) continue;
        for (int point : mill)
            for (int n : neighbours(point)) {
                if (!isOthers(n) || !mayTake(n, guarded)) continue;
                candidates.push_back(n);
                bool loose = true;
                for (int around : neighbours(n))
                    if (!isEmpty(around) && !isMine(around)) loose = false;
                if (loose) preferred.push_back(n);
            }
    }
    if (!preferred.empty()) return oneOf(preferred);
    if (!candidates.empty()) return oneOf(candidates);
    return -1;
}

int Old2AI::pieceOfOpenMill(int X, const Guarded& guarded) {
    Points candidates;
    Points dangerous;
    Points near;
    for (const MillRow& mill : main->NormalMills) {
        const MillCount c = count(mill);
        if (c.seat[static_cast<std::size_t>(X)] != 2 || c.empty != 1) continue;
        for (int point : mill) {
            if (ownerOf(point) != X || guarded[static_cast<std::size_t>(point)] ||
                !AllowedToStealPiece(pieceOn(point)))
                continue;
            candidates.push_back(point);
            bool nearOwn = false;
            for (int n : neighbours(point)) {
                if (isMine(n)) nearOwn = true;
                if (!isEmpty(n)) continue;
                // Stepping into n would close another mill of his.
                for (const MillRow& other : main->NormalMills) {
                    if (!inMill(other, n)) continue;
                    int his = 0;
                    for (int q : other)
                        if (q != n && ownerOf(q) == X) ++his;
                    if (his == 2) dangerous.push_back(point);
                }
            }
            if (nearOwn) near.push_back(point);
        }
    }
    if (!dangerous.empty()) return oneOf(dangerous);
    if (!near.empty()) return oneOf(near);
    if (!candidates.empty()) return oneOf(candidates);
    return -1;
}

} // namespace quarnix
