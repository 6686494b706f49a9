/*
 * Renders a settings record or a saved-game record as plain text, so that two readings of a file
 * can be compared as strings. Each dump overload writes a heading line and then its members in a
 * fixed order through a DumpLines, which collects them in one stream; the small helpers above it
 * turn single values into text. The entries of additionals can hold different types, so their
 * values carry a tag for the type found. Names, order and tags are all part of the format: a
 * change here needs the same change in the interop program.
 */
#pragma once

#include "storage/SavedGame.h"
#include "storage/SettingsFile.h"

#include <sstream>
#include <string>

// The records as text, a line per member, in the form the interop program prints what the
// platform's deserializer made of a file (tests/storage/interop/Interop.cs, class Dump).
namespace quarnix::testing {

// The prefix keeps absent text apart from text that is present: no value gives null, an empty
// string gives s: and the word null itself gives s:null.
inline std::string dumpText(const std::optional<std::string>& text) {
    return text ? "s:" + *text : "null";
}
inline std::string dumpFlag(bool flag) {
    return flag ? "true" : "false";
}

// The comma goes before each value but the first, so {3,0,7} gives [3,0,7] and an empty list gives
// [].
inline std::string dumpInts(const std::vector<std::int32_t>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + std::to_string(values[i]);
    return out + "]";
}

// The dimensions come first because the flat values can't tell the shape: the same six numbers
// print as 2x3[1,2,3,4,5,6] or 3x2[1,2,3,4,5,6].
inline std::string dumpGrid(const Int32Grid& grid) {
    return std::to_string(grid.rows) + "x" + std::to_string(grid.columns) + dumpInts(grid.values);
}

// The stream is open to the dump functions because their heading line has no name=value form.
struct DumpLines {
    std::ostringstream out;
    void line(const std::string& name, const std::string& value) { out << name << '=' << value << '\n'; }
    // The count has a line of its own, so an empty list still shows, as name=grids:0. With the
    // name additionals[2], the first grid's line starts with additionals[2][0]=.
    void grids(const std::string& name, const std::vector<Int32Grid>& grids) {
        line(name, "grids:" + std::to_string(grids.size()));
        for (std::size_t i = 0; i < grids.size(); ++i)
            line(name + "[" + std::to_string(i) + "]", dumpGrid(grids[i]));
    }
};

inline std::string dump(const SaveDataRecord& r) {
    DumpLines d;
    d.out << "SaveData\n";
    d.line("ConnectedToGoogle", dumpFlag(r.ConnectedToGoogle));
    d.line("LanguageNumber", std::to_string(r.LanguageNumber));
    d.line("Field", std::to_string(r.Field));
    d.line("PlayerName", dumpText(r.PlayerName));
    d.line("OnlinePlayerName", dumpText(r.OnlinePlayerName));
    d.line("FairPlay", dumpFlag(r.FairPlay));
    d.line("AI1Name", dumpText(r.AI1Name));
    d.line("AI2Name", dumpText(r.AI2Name));
    d.line("additionals", std::to_string(r.additionals.size()));
    for (std::size_t i = 0; i < r.additionals.size(); ++i) {
        const SettingsEntry& e = r.additionals[i];
        // Stays when no branch below matches, so an entry of another type shows up as a difference
        // instead of vanishing.
        std::string value = "other:?";
        if (std::holds_alternative<std::monostate>(e))
            value = "null";
        else if (auto* b = std::get_if<bool>(&e))
            value = "b:" + dumpFlag(*b);
        else if (auto* n = std::get_if<std::int32_t>(&e))
            value = "i:" + std::to_string(*n);
        else if (auto* s = std::get_if<std::string>(&e))
            value = "s:" + *s;
        d.line("additionals[" + std::to_string(i) + "]", value);
    }
    return d.out.str();
}

// Follows the same scheme as the settings dump, but an entry here may spread over several lines,
// so each branch writes its own.
inline std::string dump(const SaveGameRecord& r) {
    DumpLines d;
    d.out << "SaveGameData\n";
    d.line("CountOfPlayer", std::to_string(r.CountOfPlayer));
    d.line("AIsPiecestoPlace", dumpInts(r.AIsPiecestoPlace));
    d.line("Player", std::to_string(r.Player));
    d.line("PlayerPiecesToPlace", dumpInts(r.PlayerPiecesToPlace));
    d.line("PlayerMills", dumpInts(r.PlayerMills));
    d.line("StonesSet", dumpInts(r.StonesSet));
    d.line("CurentPlayerStones", dumpInts(r.CurentPlayerStones));
    d.line("AI1PlayerNumber", std::to_string(r.AI1PlayerNumber));
    d.line("AI2PlayerNumber", std::to_string(r.AI2PlayerNumber));
    d.line("Player1Name", dumpText(r.Player1Name));
    d.line("Player2Name", dumpText(r.Player2Name));
    d.line("Player3Name", dumpText(r.Player3Name));
    d.line("Player1DaedReason", dumpText(r.Player1DaedReason));
    d.line("Player2DaedReason", dumpText(r.Player2DaedReason));
    d.line("Player3DaedReason", dumpText(r.Player3DaedReason));
    d.line("Field", dumpGrid(r.Field));
    d.line("StonePos", dumpInts(r.StonePos));
    d.line("PlayerTurn", std::to_string(r.PlayerTurn));
    d.line("FieldNumber", std::to_string(r.FieldNumber));
    d.line("FairPlay", dumpFlag(r.FairPlay));
    d.line("MultiSteal", dumpFlag(r.MultiSteal));
    d.line("CrackMills", dumpFlag(r.CrackMills));
    d.line("DrawIn", std::to_string(r.DrawIn));
    d.line("PlayerPlayerNumber", std::to_string(r.PlayerPlayerNumber));
    d.line("StealedStones", dumpInts(r.StealedStones));
    d.line("CountOfStealedStones", std::to_string(r.CountOfStealedStones));
    d.grids("oldFields", r.oldFields);
    d.line("additionals", std::to_string(r.additionals.size()));
    for (std::size_t i = 0; i < r.additionals.size(); ++i) {
        const std::string name = "additionals[" + std::to_string(i) + "]";
        const GameEntry& e = r.additionals[i];
        // Tested by type, not by content: an entry that holds its own grids prints them in full,
        // even when they equal those of oldFields.
        if (std::holds_alternative<SameAsOldFields>(e)) {
            d.line(name, "oldFields");
        } else if (auto* grids = std::get_if<std::vector<Int32Grid>>(&e)) {
            d.grids(name, *grids);
        } else if (auto* actions = std::get_if<std::vector<ActionRecord>>(&e)) {
            d.line(name, "actions:" + std::to_string(actions->size()));
            for (std::size_t k = 0; k < actions->size(); ++k) {
                const ActionRecord& a = (*actions)[k];
                // One bracketed triple for each removed stone, joined by commas; it stays empty
                // for an action that removed none.
                std::string removals;
                for (const StealedRecord& s : a.stealedstones)
                    removals += (removals.empty() ? "(" : ",(") + std::to_string(s.stealedStone) + "," +
                                std::to_string(s.stealedfrom) + "," + std::to_string(s.steaedfromPlayer) +
                                ")";
                // Stone 5 from 2 by player 1, with removals (7,3,2) and (8,4,2), gives
                // 5,2,1:[(7,3,2),(8,4,2)]; without removals it ends in :[].
                d.line(name + "[" + std::to_string(k) + "]",
                       std::to_string(a.StoneNumber) + "," + std::to_string(a.from) + "," +
                           std::to_string(a.playernumber) + ":[" + removals + "]");
            }
        } else if (std::holds_alternative<std::monostate>(e)) {
            d.line(name, "null");
        } else if (auto* b = std::get_if<bool>(&e)) {
            d.line(name, "b:" + dumpFlag(*b));
        } else if (auto* n = std::get_if<std::int32_t>(&e)) {
            d.line(name, "i:" + std::to_string(*n));
        } else if (auto* s = std::get_if<std::string>(&e)) {
            d.line(name, "s:" + *s);
        } else if (auto* ints = std::get_if<std::vector<std::int32_t>>(&e)) {
            // The tag tells an empty list of numbers, ints:[], from an empty list of names,
            // strings:[].
            d.line(name, "ints:" + dumpInts(*ints));
        } else if (auto* names = std::get_if<std::vector<std::optional<std::string>>>(&e)) {
            std::string list;
            // Going through dumpText keeps missing names in their place: "A" followed by no value
            // gives s:A,null.
            for (std::size_t k = 0; k < names->size(); ++k) list += (k ? "," : "") + dumpText((*names)[k]);
            d.line(name, "strings:[" + list + "]");
        } else {
            d.line(name, "other:?");
        }
    }
    return d.out.str();
}

} // namespace quarnix::testing
