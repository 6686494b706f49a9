#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quarnix::platform {

// The platform's game services as the game uses them: a sign-in, the signed-in user's name and
// identifier, and a profile picture for any user by identifier.
class GameServices {
  public:
    virtual ~GameServices() = default;
    // True when the user is signed in afterwards.
    virtual bool signIn() = 0;
    virtual bool signedIn() const = 0;
    virtual std::string userName() const = 0;
    virtual std::string userId() const = 0;
    // The picture name of a user's profile picture; the same identifier gives the same picture on
    // every device. Empty for an empty identifier.
    virtual std::string profilePicture(std::string_view userId) const = 0;
};

// The services of this process: the installed ones, or else the local stand-in on the engine's data
// folder.
GameServices& gameServices();
void installGameServices(GameServices* services);

// Profile pictures drawn from the identifier alone: a 5×5 pattern, mirrored left to right, in one
// colour. A picture name "identicon:<16 hex digits>" names one; a window draws it with identicon().
struct Identicon {
    std::array<std::array<bool, 5>, 5> cells{}; // [row][column]
    std::uint8_t red = 0, green = 0, blue = 0;
};
std::string identiconPicture(std::string_view userId);
// The pattern of a picture name made by identiconPicture; false when the name is not one.
bool identicon(std::string_view picture, Identicon& out);

// The stand-in: an identity made once and kept in the data folder ("player-identity.txt"), so that a
// device is the same player from run to run.
class LocalGameServices final : public GameServices {
  public:
    explicit LocalGameServices(std::string dataFolder);
    bool signIn() override;
    bool signedIn() const override { return signedIn_; }
    std::string userName() const override { return name_; }
    std::string userId() const override { return id_; }
    std::string profilePicture(std::string_view userId) const override { return identiconPicture(userId); }
    const std::string& dataFolder() const { return folder_; }

  private:
    std::string folder_;
    std::string id_;
    std::string name_;
    bool signedIn_ = false;
};

} // namespace quarnix::platform
