#include "Screens.h"

#include "game/Main.h"

namespace quarnix {

namespace {
// Until the menu controller is in, leaving a game lands on an empty menu screen.
class EmptyMenu final : public platform::Screen {
  public:
    std::string name() const override { return "Menu"; }
};
} // namespace

std::unique_ptr<platform::Screen> createScreen(std::string_view name) {
    if (name == "Game") return std::make_unique<Main>();
    if (name == "Menu") return std::make_unique<EmptyMenu>();
    return nullptr;
}

} // namespace quarnix
