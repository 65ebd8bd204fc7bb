#pragma once
// The settings pop-up of the main menu: the music switch (stored under
// "isOff", true = music plays), the nickname (typed, or drawn from the word
// lists "nick1.xml" and "nick2.xml") and the avatar (IconLayer). Confirm
// saves nickname and avatar with one ModifyInfo from a worker thread and
// stays open until the reply: "changesettingsOk" takes the new nickname and
// closes; "changesettingserr" shows the server's text under "提示" and puts
// the starting avatar and the profile's nickname back. A button in the
// panel's top left plays the tutorial again. Built closed; the
// notifications are registered while on the stage.

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/EditBox.h"
#include "game/core/LiveInstance.h"
#include "game/screens/PopupLayer.h"
#include "game/screens/ScreenObservers.h"

namespace eng {
class MenuItemSprite;
class Ref;
class Sprite;
class Touch;
}  // namespace eng
class IconLayer;

class SettingsLayer : public PopupLayer,
                      public eng::EditBoxDelegate,
                      public LiveInstance<SettingsLayer> {
public:
    static constexpr int kPanelTag = 0;
    static constexpr int kPanelZ = 10;
    static constexpr int kMenuTag = 1;
    static constexpr int kMenuZ = 10;
    static constexpr int kCloseTag = 2;
    static constexpr int kAvatarTag = 3;
    static constexpr int kRandomTag = 4;
    static constexpr int kConfirmTag = 5;
    static constexpr int kTrackTag = 6;
    static constexpr int kOverlayTag = 7;
    static constexpr int kOverlayZ = 11;
    static constexpr int kKnobTag = 8;
    static constexpr int kTutorialTag = 9;
    static constexpr const char* kTutorialButton = "xs/jx1.png";
    static constexpr const char* kTutorialButtonPressed = "xs/jx2.png";
    static constexpr int kKnobZ = 13;
    static constexpr int kKnobOnZ = 12;
    static constexpr int kKnobOffZ = 10;
    /// A random nickname holds at most this many bytes (not characters).
    static constexpr size_t kMaxNameBytes = 20;
    /// Draws of a random nickname before giving up (lists whose every pair is too long).
    static constexpr int kMaxDraws = 1000;
    static constexpr float kKnobSeconds = 0.2f;
    static constexpr const char* kEditPlaceholder = "输入昵称";
    static constexpr const char* kMusic = "musicZJM";

    static SettingsLayer* create();
    bool init() override;
    ~SettingsLayer() override;

    void closeTouch() override;

    /// The buttons' handler, by tag (press sound first).
    void settings_menu(eng::Ref* sender);
    void editBoxTextChanged(eng::EditBox* box, const std::string& text) override;
    void editBoxReturn(eng::EditBox* box) override;
    /// Appends the text of every child element of `file`'s root, in document
    /// order; a missing or unreadable file adds nothing.
    static void readFile(const std::string& file, std::vector<std::string>& list);
    /// Formats ModifyInfo and hands it to the server client (worker thread).
    static void sendRequest(const std::string& name, int head_id);
    void notification_changeOk(eng::Ref* sender);
    void notification_changeErr(eng::Ref* sender);
    void changetx(eng::Ref* sender);

    /// A random name: a word of `first` then one of `second`, each picked by
    /// draw() modulo the list size, drawn again while longer than
    /// kMaxNameBytes. Empty when a list is empty or no draw fitted.
    static std::string randomName(const std::vector<std::string>& first,
                                  const std::vector<std::string>& second,
                                  const std::function<int()>& draw);

    const std::string& getPendingNick() const { return pendingNick; }
    int getStartIcon() const { return startIcon; }
    bool getMusicOn() const { return musicOn; }
    eng::EditBox* getEditBox() const { return editBox; }
    eng::MenuItemSprite* getAvatarButton() const { return avatarButton; }
    eng::Sprite* getTrack() const { return track; }
    eng::Sprite* getKnob() const { return knob; }
    IconLayer* getIconLayer() const { return iconLayer; }
    size_t wordCount() const { return firstWords.size() + secondWords.size(); }

    void onEnter() override;
    void onExit() override;

    SettingsLayer() = default;

protected:
    bool onTouchOutside(eng::Touch* touch) override;

private:
    void toggleMusic();
    void drawRandomName();
    void showAvatar(int icon);

    eng::EditBox* editBox = nullptr;              ///< child of the panel
    eng::MenuItemSprite* avatarButton = nullptr;  ///< child of the menu
    eng::Sprite* track = nullptr;
    eng::Sprite* knob = nullptr;
    IconLayer* iconLayer = nullptr;  ///< child
    std::string pendingNick;
    int startIcon = 1;
    bool musicOn = true;
    std::vector<std::string> firstWords;
    std::vector<std::string> secondWords;
    ScreenObservers observers;
};
