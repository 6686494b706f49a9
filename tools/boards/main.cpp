// Draws each board as an SVG picture from the game's own tables: its lines, its points where the
// game shows them, and each point's name. docs/notation.md shows the pictures.
#include "game/BoardLayout.h"
#include "rules/Board.h"
#include "rules/PointNames.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

using namespace quarnix;

// Rounds to a whole number, which is fine enough on a canvas about a thousand units wide.
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

// Lines are written before the circles because SVG paints later elements on top, so each circle
// covers the line ends beneath it. A line is drawn from its lower-numbered end, so the table must
// list neighbours both ways: a link named only by the higher point would not appear.
std::string boardSvg(int board) {
    const BoardGeometry& geometry = geometryOf(board);
    const auto at = BoardLayout::pointPositions(board);
    std::ostringstream svg;
    // The view runs from -20 to 1020 both ways. A circle reaches 30 plus half its stroke, 32 in
    // all, so points between 12 and 988 are drawn whole.
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"-20 -20 1040 1040\" width=\"520\" "
           "height=\"520\">\n<rect x=\"-20\" y=\"-20\" width=\"1040\" height=\"1040\" fill=\"white\"/>\n";
    // Each line between neighbours once.
    for (int point = 0; point < geometry.FieldSize; ++point)
        for (int neighbour : geometry.FieldToMove[static_cast<std::size_t>(point)])
            if (neighbour > point)
                svg << "<line x1=\"" << number(at[point].x) << "\" y1=\"" << number(at[point].y) << "\" x2=\""
                    << number(at[neighbour].x) << "\" y2=\"" << number(at[neighbour].y)
                    << "\" stroke=\"#555\" stroke-width=\"6\"/>\n";
    for (int point = 0; point < geometry.FieldSize; ++point) {
        const std::string x = number(at[point].x), y = number(at[point].y);
        // SVG sets text on its baseline, so y is lowered by 10 to bring the 28-unit letters near
        // the middle of the circle.
        svg << "<circle cx=\"" << x << "\" cy=\"" << y << "\" r=\"30\" fill=\"#f4e9c8\" stroke=\"#555\" "
            << "stroke-width=\"4\"/>\n<text x=\"" << x << "\" y=\"" << number(at[point].y + 10)
            << "\" font-family=\"sans-serif\" font-size=\"28\" text-anchor=\"middle\">"
            << pointName(board, point) << "</text>\n";
    }
    svg << "</svg>\n";
    return svg.str();
}

} // namespace

// Exits with 2 for a wrong command line and with 1 at the first file that fails, leaving the
// pictures already written in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: quarnix-boards DIR   (writes board-0.svg … board-5.svg into DIR)\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (int board = 0; board < BoardCount; ++board) {
        const auto file = folder / ("board-" + std::to_string(board) + ".svg");
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << boardSvg(board);
        // A stream that could not be opened ignores the output and stays failed, so this one test
        // covers opening as well as writing.
        if (!out) {
            std::cerr << "quarnix-boards: cannot write " << file.string() << "\n";
            return 1;
        }
    }
    return 0;
}
