/*
 * Ties each board number to its point count, adjacency rows and mill rows, and hands them out by
 * number. The entries hold spans over the tables, not copies, so the tables have to outlive them.
 */
#include "rules/Board.h"
#include "rules/BoardTables.h"

#include <stdexcept>

namespace quarnix {

namespace {
template <std::size_t Points, std::size_t Mills>
constexpr BoardGeometry geometry(int number, const std::array<AdjacencyRow, Points>& adjacency,
                                 const std::array<MillRow, Mills>& mills) {
    // The point count is the length of the adjacency table, so FieldSize and FieldToMove.size()
    // agree, as useGeometry asserts.
    return BoardGeometry{number, static_cast<int>(Points), adjacency, mills};
}

// geometryOf indexes by position, so an entry's place here has to equal its number.
const std::array<BoardGeometry, BoardCount> geometries{
    geometry(0, tables::Board0FieldToMove, tables::Board0NormalMills),
    geometry(1, tables::Board1FieldToMove, tables::Board1NormalMills),
    geometry(2, tables::Board2FieldToMove, tables::Board2NormalMills),
    geometry(3, tables::Board3FieldToMove, tables::Board3NormalMills),
    geometry(4, tables::Board4FieldToMove, tables::Board4NormalMills),
    geometry(5, tables::Board5FieldToMove, tables::Board5NormalMills),
};
} // namespace

const BoardGeometry& geometryOf(int boardNumber) {
    if (boardNumber < 0 || boardNumber >= BoardCount)
        throw std::out_of_range("no board " + std::to_string(boardNumber));
    return geometries[static_cast<std::size_t>(boardNumber)];
}

} // namespace quarnix
