/*
 * Lets a driver script read and change the settings in SessionData by name. A table pairs each
 * name with two closures, one that turns the field into JSON and one that parses text into it.
 * Both commands look the name up in that table, so an unknown name fails the same way in either.
 * The closures work on the SessionData fields themselves, not on copies, so a change is there for
 * the next reader of the field. Bad names and values are reported by throwing CommandError.
 */
#include "Driver.h"

#include "storage/SessionData.h"

#include <charconv>
#include <functional>

namespace quarnix::tools {

namespace {

// Each setter parses before it stores, so text that does not parse leaves the setting as it was.
struct Member {
    std::function<Json()> get;
    std::function<void(const std::string&)> set;
};

bool parseBool(const std::string& text) {
    if (text == "true") return true;
    if (text == "false") return false;
    throw CommandError("expected true or false, got: " + text);
}

// from_chars stops at the first character that does not fit, so the end must be compared too:
// "12x" gives 12 but is refused. Leading spaces, a plus sign and values outside int are refused as
// well.
int parseInt(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size())
        throw CommandError("expected a whole number, got: " + text);
    return value;
}

// The closures keep a reference to the field after this function has returned, so these three
// helpers may only be given fields that live as long as the table does.
Member boolean(bool& field) {
    return {[&field] { return Json(field); }, [&field](const std::string& v) { field = parseBool(v); }};
}
Member integer(int& field) {
    return {[&field] { return Json(field); }, [&field](const std::string& v) { field = parseInt(v); }};
}
Member text(std::string& field) {
    return {[&field] { return Json(field); }, [&field](const std::string& v) { field = v; }};
}

// Built on the first call and never changed after it, so member() can hand out references into it.
const std::map<std::string, Member>& members() {
    using S = SessionData;
    static const std::map<std::string, Member> all = {
        {"UseAnalytics", boolean(S::UseAnalytics)},
        {"LastGameWon", integer(S::LastGameWon)},
        {"LastgameLost", integer(S::LastgameLost)},
        {"FirstStart", boolean(S::FirstStart)},
        {"ConnectedToGoogle", boolean(S::ConnectedToGoogle)},
        {"onlinegame", boolean(S::onlinegame)},
        {"Privategame", boolean(S::Privategame)},
        {"CountofPlayer", integer(S::CountofPlayer)},
        {"CountOfRealPlayers", integer(S::CountOfRealPlayers)},
        {"LanguageNumber", integer(S::LanguageNumber)},
        {"Field", integer(S::Field)},
        {"PlayerName", text(S::PlayerName)},
        {"Player1Name", text(S::Player1Name)},
        {"Player2Name", text(S::Player2Name)},
        {"Player3Name", text(S::Player3Name)},
        {"OnlinePlayerName", text(S::OnlinePlayerName)},
        {"AI1Name", text(S::AI1Name)},
        {"AI2Name", text(S::AI2Name)},
        {"FairPlay", boolean(S::FairPlay)},
        {"MultiSteal", boolean(S::MultiSteal)},
        {"MorabarabaMultiSteal", boolean(S::MorabarabaMultiSteal)},
        {"CrackMills", boolean(S::CrackMills)},
        {"ReturnGame", boolean(S::ReturnGame)},
        {"StartPlayer", integer(S::StartPlayer)},
        {"ShowVersionHintForVersion", text(S::ShowVersionHintForVersion)},
        {"SaveDifficulty", integer(S::SaveDifficulty)},
        {"Difficulty",
         {[] { return Json(S::Difficulty()); }, [](const std::string& v) { S::setDifficulty(parseInt(v)); }}},
        {"Jump", boolean(S::Jump)},
        {"TenPiecesMill", boolean(S::TenPiecesMill)},
        {"MorabarabaMillPieces", integer(S::MorabarabaMillPieces)},
        {"Soundeffecs", boolean(S::Soundeffecs)},
        {"Undo", boolean(S::Undo)},
        // Three names joined by "|"; an empty part is an empty name.
        {"PlayerNames",
         {[] {
              // A seat without a name is shown as null, which differs from an empty name.
              Json names = Json::array();
              for (const auto& name : S::PlayerNames) names.push_back(name ? Json(*name) : Json(nullptr));
              return names;
          },
          [](const std::string& v) {
              // Starting with one empty part makes the count of parts one more than the count of
              // bars: "A||C" gives "A", "" and "C", while "A|B" gives two parts and is refused.
              std::vector<std::string> parts{""};
              for (char ch : v) {
                  if (ch == '|')
                      parts.emplace_back();
                  else
                      parts.back() += ch;
              }
              if (parts.size() != 3) throw CommandError("PlayerNames takes three names joined by |");
              for (std::size_t k = 0; k < 3; ++k) S::PlayerNames[k] = parts[k];
          }}},
    };
    return all;
}

const Member& member(const std::string& name) {
    auto it = members().find(name);
    if (it == members().end()) throw CommandError("no setting named " + name);
    return it->second;
}

} // namespace

void registerSettingsCommands(Driver& driver) {
    driver.add("set", [](const Command& c) {
        const std::string& name = c.word(1, "NAME");
        const Member& m = member(name);
        // Settings with "Name" in their key may come without a value, because an empty name is
        // allowed. The others stop here, before their parser sees the text.
        if (c.words.size() < 3 && name.find("Name") == std::string::npos)
            throw CommandError("missing argument: VALUE");
        m.set(c.tail(2));
        // The answer is read back through the getter, so it shows what is now stored and not the
        // text that was typed.
        return Json{{name, m.get()}};
    });
    driver.add("get", [](const Command& c) {
        const std::string& name = c.word(1, "NAME");
        return Json{{name, member(name).get()}};
    });
}

} // namespace quarnix::tools
