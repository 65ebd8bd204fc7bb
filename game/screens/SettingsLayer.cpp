/*
 * Builds the settings panel and runs its edits of nickname, avatar and music. The music switch
 * takes effect and is stored at once, while a nickname waits in pendingNick and an avatar choice
 * sits in the profile until Confirm sends both from a worker thread. The reply arrives as a
 * notification: success copies pendingNick into the profile, failure puts startIcon and the
 * profile's nickname back. All buttons share settings_menu, which tells them apart by tag, so the
 * tags must stay distinct.
 */
#include "game/screens/SettingsLayer.h"

#include <climits>

#include "engine/actions/ActionTransform.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "engine/services/Xml.h"
#include "engine/ui/Menu.h"
#include "game/audio/Music.h"
#include "game/core/GameGlobal.h"
#include "game/core/GameRandom.h"
#include "game/core/ScreenNames.h"
#include "game/data/StorageKeys.h"
#include "game/data/User.h"
#include "game/entry/LoadTargets.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/net/NetRequests.h"
#include "game/net/RequestWorker.h"
#include "game/screens/AssistsLayer.h"
#include "game/screens/ControlsLayer.h"
#include "game/screens/IconLayer.h"
#include "game/screens/PopupAssets.h"
#include "game/screens/ScreenAssets.h"
#include "game/screens/ScreenDialogs.h"
#include "game/screens/ScreenNotifications.h"
#include "game/screens/ScreenSound.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/TextButtons.h"

namespace {
constexpr uint8_t kShadeOpacity = 120;  ///< of 255: the panel under the avatar pop-up
constexpr eng::Size kEditSize{294, 52};
constexpr float kEditFontSize = 25;
/// The edit box shows a drawn name after four spaces and a typed one after three.
constexpr const char* kDrawnIndent = "    ";
constexpr const char* kTypedIndent = "   ";

// Only leading spaces go; spaces inside or at the end stay. Text made of spaces alone gives an
// empty string, which substr could not do with npos.
std::string withoutLeadingSpaces(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}
}  // namespace

SettingsLayer* SettingsLayer::create() {
    return eng::createWith<SettingsLayer>();
}

SettingsLayer::~SettingsLayer() = default;

bool SettingsLayer::init() {
    setScreenName(ScreenNames::kSettings);
    if (!eng::Layer::init()) return false;
    // The profile must exist before this pop-up is created, since the avatar and nickname below
    // are read from it.
    User* user = GameGlobal::getInstance()->user;
    if (!user) return false;
    ScreenWidgets::loadAtlas(PopupAssets::kSettingsAtlas);
    ScreenWidgets::loadAtlas(ScreenAssets::kPublicAtlas);
    ScreenWidgets::loadAtlas(ScreenAssets::kReadyAtlas1);
    const eng::Size w = eng::Director::getInstance()->getWinSize();

    panel = ScreenWidgets::image(PopupAssets::kSettingsPanel);
    panel->setPosition(w.width / 2, w.height / 2);
    addChild(panel, kPanelZ, kPanelTag);
    const eng::Size p = panel->getContentSize();
    eng::Sprite* title = ScreenWidgets::image(PopupAssets::kSettingsTitle);
    title->setPosition(p.width / 2, p.height - title->getContentSize().height + 3);
    panel->addChild(title);

    auto handler = [this](eng::Ref* sender) { settings_menu(sender); };
    eng::MenuItemSprite* close = ScreenWidgets::button(
        ScreenAssets::kClose, ScreenAssets::kClosePressed, ScreenAssets::kClosePressed, handler);
    const eng::Size c = close->getContentSize();
    close->setPosition(p.width - c.width / 2, p.height - c.height / 2 - 5);
    close->setTag(kCloseTag);

    // Remembered for two uses: Confirm compares the profile's icon with it to see a change, and a
    // refused change restores it.
    startIcon = user->getIcon();
    const std::string face = ScreenWidgets::format(ScreenAssets::kAvatar, startIcon);
    avatarButton = ScreenWidgets::button(face, face, face, handler);
    const eng::Size a = avatarButton->getContentSize();
    avatarButton->setPosition(p.width / 2, p.height / 2 + a.height / 2);
    avatarButton->setTag(kAvatarTag);

    eng::MenuItemSprite* random =
        ScreenWidgets::button(PopupAssets::kRandomName, PopupAssets::kRandomNamePressed,
                              PopupAssets::kRandomNamePressed, handler);
    const eng::Size r = random->getContentSize();
    // Both lower buttons are placed by this button's width. At a width of 120 the centres lie 80
    // to either side of the middle, which leaves a gap of 40 between buttons of equal width.
    random->setPosition(p.width / 2 - r.width / 2 - 20, r.height);
    random->setTag(kRandomTag);
    eng::MenuItemSprite* confirm = ScreenWidgets::button(
        PopupAssets::kConfirm, PopupAssets::kConfirmPressed, PopupAssets::kConfirmPressed, handler);
    confirm->setPosition(p.width / 2 + r.width / 2 + 20, r.height);
    confirm->setTag(kConfirmTag);

    eng::MenuItemSprite* tutorial = ScreenWidgets::button(kTutorialButton, kTutorialButtonPressed,
                                                          kTutorialButtonPressed, handler);
    const eng::Size t = tutorial->getContentSize();
    tutorial->setPosition(t.width / 2 + 25, p.height - t.height / 2 - 25);
    tutorial->setTag(kTutorialTag);

    eng::MenuItemSprite* controls = TextButtons::button("按键设置", {140, 44}, handler);
    eng::MenuItemSprite* assistsButton = TextButtons::button("辅助选项", {140, 44}, handler);
    if (!controls || !assistsButton) return false;
    controls->setTag(kControlsTag);
    assistsButton->setTag(kAssistsTag);
    // A column on the right, under the close button and clear of the name box.
    controls->setPosition(p.width - 115, p.height * 0.72f);
    // 54 lower for buttons 44 high leaves a gap of 10.
    assistsButton->setPosition(p.width - 115, p.height * 0.72f - 54);

    eng::Menu* menu = eng::Menu::create(close, avatarButton, random, confirm, tutorial, controls,
                                        assistsButton, nullptr);
    setFocusBackNode(close);
    if (!menu) return false;
    menu->setPosition(0, 0);
    panel->addChild(menu, kMenuZ, kMenuTag);

    editBox = eng::EditBox::create(kEditSize, PopupAssets::kNickInput);
    if (!editBox) return false;
    // The avatar's height cancels out: its lower edge is at the panel's middle, so the box centre
    // is 26 + 10 = 36 below the middle for an avatar of any size.
    editBox->setPosition(p.width / 2,
                         avatarButton->getPositionY() - a.height / 2 - kEditSize.height / 2 - 10);
    editBox->setPlaceHolder(kEditPlaceholder);
    // pendingNick holds the bare name without the indent that the box may show, so it can be
    // compared with the profile and sent as it is.
    pendingNick = user->getNick();
    editBox->setText(pendingNick);
    editBox->setInputFlag(eng::EditBox::InputFlag::InitialCapsAllCharacters);
    editBox->setInputMode(eng::EditBox::InputMode::Any);
    editBox->setFontSize(kEditFontSize);
    // The box is white: typed text in the panels' dark ink, the hint greyed.
    editBox->setFontColor(ScreenWidgets::kInkOnLight);
    editBox->setPlaceholderFontColor({130, 110, 95});
    // Set after the starting text, so that setText above cannot come back through
    // editBoxTextChanged.
    editBox->setDelegate(this);
    panel->addChild(editBox, kMenuZ);

    // The music switch, between the name and the buttons.
    track = ScreenWidgets::image(PopupAssets::kSwitchTrack);
    // The box's lower edge is 62 below the panel's middle, so the track's upper edge is 77 below
    // it.
    track->setPosition(p.width / 2, editBox->getPositionY() - kEditSize.height / 2 -
                                        track->getContentSize().height / 2 - 15);
    panel->addChild(track, kPanelZ, kTrackTag);
    eng::Sprite* overlay = ScreenWidgets::image(PopupAssets::kSwitchOverlay);
    overlay->setPosition(track->getPosition());
    panel->addChild(overlay, kOverlayZ, kOverlayTag);
    musicOn = eng::UserDefault::getInstance()->getBoolForKey(StorageKeys::kIsOff,
                                                             StorageKeys::kIsOffDefaultForSettings);
    // The knob rests 20 inside either end of the track. With a track 120 wide centred at x = 300,
    // it stands at 260 for on and 340 for off; toggleMusic uses the same two places.
    const float half = track->getContentSize().width / 2;
    knob = ScreenWidgets::image(PopupAssets::kSwitchKnob);
    // The knob stands left while the music plays; a tap on the switch moves it right (off).
    knob->setPosition(
        musicOn ? track->getPositionX() - half + 20 : track->getPositionX() + half - 20,
        track->getPositionY());
    panel->addChild(knob, kKnobZ, kKnobTag);
    // The switch's state in words beside it: the knob alone does not say which side is on.
    musicState = ScreenWidgets::systemLabel(musicOn ? kMusicOnText : kMusicOffText, kStateSize);
    musicState->setColor(ScreenWidgets::kInkOnLight);
    musicState->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    musicState->setPosition(track->getPositionX() + half + 15, track->getPositionY());
    panel->addChild(musicState, kKnobZ);

    iconLayer = IconLayer::create();
    if (!iconLayer) return false;
    addChild(iconLayer, kPanelZ + 10);
    // While the avatar pop-up shows, this panel is shaded under it (a dark copy of its own
    // picture, so the top bar stays as it was): its buttons that show beside the pop-up read
    // as behind it rather than as part of the choice.
    eng::Sprite* shade = ScreenWidgets::image(PopupAssets::kSettingsPanel);
    shade->setPosition(panel->getPosition());
    shade->setColor(eng::Color3B{0, 0, 0});
    shade->setOpacity(kShadeOpacity);
    // As a child of iconLayer the shade shows and hides with it; the negative z puts it behind
    // that layer's other children.
    iconLayer->addChild(shade, -1);
    controlsLayer = ControlsLayer::create();
    assistsLayer = AssistsLayer::create();
    if (!controlsLayer || !assistsLayer) return false;
    addChild(controlsLayer, kPanelZ + 10);
    addChild(assistsLayer, kPanelZ + 10);

    // These are only listed here; onEnter attaches them and onExit detaches them.
    observers.add(ScreenNotifications::kChangeTx, [this](eng::Ref* o) { changetx(o); });
    observers.add(NetNotify::kChangeSettingsOk, [this](eng::Ref* o) { notification_changeOk(o); });
    observers.add(NetNotify::kChangeSettingsErr,
                  [this](eng::Ref* o) { notification_changeErr(o); });
    if (!initPopup()) return false;
    closeTouch();
    return true;
}

// The word lists are dropped with every close, and drawRandomName reads them again when it next
// needs them. init ends with this call too, when the lists are still empty.
void SettingsLayer::closeTouch() {
    PopupLayer::closeTouch();
    firstWords.clear();
    secondWords.clear();
}

// Returns true when the touch was used here, to close the pop-up or flip the switch, and false
// when it is left to others. The checks for the pop-ups on top come first; otherwise a touch meant
// for one of them could close this panel beneath it.
bool SettingsLayer::onTouchOutside(eng::Touch* touch) {
    if (!isVisible()) return false;
    if (iconLayer && iconLayer->isVisible()) return false;  // the avatar buttons take it
    if ((controlsLayer && controlsLayer->isVisible()) ||
        (assistsLayer && assistsLayer->isVisible()))
        return false;  // the pop-up over this one has the touch
    // The panel's box is in this layer's space, but the track is the panel's child, so the second
    // test below converts the touch into the panel's space instead.
    const eng::Vec2 local = convertToNodeSpace(touch->getLocation());
    if (!panel->getBoundingBox().containsPoint(local)) {
        closeTouch();
        return true;
    }
    if (!track->getBoundingBox().containsPoint(panel->convertToNodeSpace(touch->getLocation())))
        return false;
    toggleMusic();
    return true;
}

void SettingsLayer::toggleMusic() {
    const float half = track->getContentSize().width / 2;
    const float y = track->getPositionY();
    // A second tap may come before the slide ends. The targets are absolute, so the knob turns
    // back from wherever it is.
    knob->stopAllActions();
    if (musicOn) {
        knob->runAction(eng::MoveTo::create(kKnobSeconds, {track->getPositionX() + half - 20, y}));
        // Turning off puts the knob at z 12, over the overlay at 11; turning on puts it at 10,
        // under the overlay.
        knob->setLocalZOrder(kKnobOnZ);
    } else {
        knob->runAction(eng::MoveTo::create(kKnobSeconds, {track->getPositionX() - half + 20, y}));
        knob->setLocalZOrder(kKnobOffZ);
    }
    // The branches above read the old state; from here on musicOn is the new one, which the text,
    // the stored value and the playback follow.
    musicOn = !musicOn;
    ScreenWidgets::setText(musicState, musicOn ? kMusicOnText : kMusicOffText);
    // True under this key means that the music plays, despite the key's name.
    eng::UserDefault::getInstance()->setBoolForKey(StorageKeys::kIsOff, musicOn);
    if (musicOn)
        Music::getInstance()->playBackroundMusic(kMusic, true);
    else
        Music::getInstance()->stopBackroundMusic();
}

void SettingsLayer::settings_menu(eng::Ref* sender) {
    ScreenSound::press();
    auto* item = dynamic_cast<eng::Node*>(sender);
    User* user = GameGlobal::getInstance()->user;
    // A sender that isn't a node has no tag to choose by, and Confirm needs the profile.
    if (!item || !user) return;
    switch (item->getTag()) {
        case kCloseTag:
            closeTouch();
            break;
        case kAvatarTag:
            iconLayer->setVisible(true);
            break;
        case kControlsTag:
            controlsLayer->startTouch();
            break;
        case kAssistsTag:
            assistsLayer->startTouch();
            break;
        case kTutorialTag:
            closeTouch();
            LoadTargets::goToTutorial();
            break;
        case kRandomTag:
            drawRandomName();
            break;
        case kConfirmTag: {
            // With nothing changed there is nothing to save, so Confirm just closes. The avatar
            // choice is already in the profile, hence the comparison with startIcon.
            if (pendingNick == user->getNick() && user->getIcon() == startIcon) {
                closeTouch();
                break;
            }
            // When this refuses, nothing is sent and the pop-up stays open with the edits in
            // place.
            if (ScreenDialogs::refusedOffline()) break;
            // The worker gets copies, because the player can go on typing into pendingNick on the
            // main thread. sendRequest is static, so the worker doesn't depend on this layer still
            // existing.
            const std::string name = pendingNick;
            const int icon = user->getIcon();
            RequestWorker::start([name, icon] { sendRequest(name, icon); });
            break;
        }
        default:
            break;
    }
}

// Each list is read on first use and kept until the pop-up closes. A list that could not be read
// stays empty, so this draw gives no name and the next press tries the file again.
void SettingsLayer::drawRandomName() {
    if (firstWords.empty()) readFile(PopupAssets::kNickFirst, firstWords);
    if (secondWords.empty()) readFile(PopupAssets::kNickSecond, secondWords);
    const std::string name =
        randomName(firstWords, secondWords, [] { return GameRandom::next(0, INT_MAX); });
    if (name.empty()) {
        eng::logWarning("SettingsLayer: no random name could be drawn");
        return;
    }
    // The indent goes only into the box; pendingNick keeps the bare name for Confirm.
    pendingNick = name;
    editBox->setText(kDrawnIndent + name);
}

std::string SettingsLayer::randomName(const std::vector<std::string>& first,
                                      const std::vector<std::string>& second,
                                      const std::function<int()>& draw) {
    // An empty list would also make the modulo below divide by zero.
    if (first.empty() || second.empty()) return {};
    for (int i = 0; i < kMaxDraws; ++i) {
        const auto pick = [&draw](const std::vector<std::string>& list) -> const std::string& {
            const int n = draw();
            // A negative draw is made positive before the modulo: with 7 words, -10 becomes 10 and
            // picks index 3.
            return list[static_cast<size_t>(n < 0 ? -n : n) % list.size()];
        };
        // The first word is picked in its own statement so that draw() serves the first list
        // before the second; inside one expression the order of the two calls would not be fixed.
        const std::string& a = pick(first);
        std::string name = a + pick(second);
        eng::logDebug("name.size=%d", static_cast<int>(name.size()));
        // The limit counts bytes: in UTF-8 six three-byte characters (18) fit, while seven (21)
        // lead to another draw.
        if (name.size() <= kMaxNameBytes) return name;
    }
    return {};
}

// It appends and never clears, so drawRandomName calls it only for an empty list; a second read
// would double the words.
void SettingsLayer::readFile(const std::string& file, std::vector<std::string>& list) {
    eng::XmlDocument doc;
    if (!doc.loadFile(file) || !doc.root()) {
        eng::logWarning("SettingsLayer: word list %s could not be read", file.c_str());
        return;
    }
    for (const tinyxml2::XMLElement* e = doc.root()->FirstChildElement(); e;
         e = e->NextSiblingElement())
        list.push_back(eng::Xml::text(e));
}

// Runs on the worker thread and touches only the global client and profile, not the layer. Without
// either of them it returns silently and no reply follows, so the pop-up stays open.
void SettingsLayer::sendRequest(const std::string& name, int head_id) {
    GameGlobal* g = GameGlobal::getInstance();
    if (!g->net || !g->user) return;
    g->net->request(NetRequests::modifyInfo(g->user->getUid(), g->user->getSkey(), head_id, name),
                    Endpoint::kModifyInfo);
}

// Strips whatever indent the box has and puts the typed one back. Typing "a" after a drawn "
// Tom" gives pendingNick "Toma" and the box text "   Toma". If the player deletes a leading space,
// it is restored.
void SettingsLayer::editBoxTextChanged(eng::EditBox* box, const std::string& text) {
    pendingNick = withoutLeadingSpaces(text);
    // The box is written only when its text differs, so a change reported for our own setText ends
    // here instead of looping.
    if (box && box->getText() != kTypedIndent + pendingNick)
        box->setText(kTypedIndent + pendingNick);
}

// Nothing to do on return, since pendingNick already follows every text change.
void SettingsLayer::editBoxReturn(eng::EditBox* /*box*/) {}

void SettingsLayer::notification_changeOk(eng::Ref* /*sender*/) {
    // The profile is updated before kChangeToPlayer is posted, so that its observers read the new
    // nickname. The icon needs no step here because the profile already holds it.
    GameGlobal::getInstance()->user->setNick(pendingNick);
    closeTouch();
    eng::NotificationCenter::getInstance()->postNotification(NetNotify::kChangeToPlayer);
}

void SettingsLayer::notification_changeErr(eng::Ref* /*sender*/) {
    GameGlobal* g = GameGlobal::getInstance();
    // Shown before serverCode and serverMessage are reset below, so that the dialog still has the
    // server's text to show.
    ScreenDialogs::serverError();
    if (!avatarButton) return;
    // The profile, the box and the button go back before the two notifications are posted, so that
    // observers read the restored values. This layer observes kChangeTx as well, so changetx draws
    // the same avatar once more.
    g->user->setIcon(startIcon);
    pendingNick = g->user->getNick();
    editBox->setText(kTypedIndent + pendingNick);
    showAvatar(startIcon);
    g->serverCode = -1;
    g->serverMessage.clear();
    eng::NotificationCenter::getInstance()->postNotification(NetNotify::kChangeToPlayer);
    eng::NotificationCenter::getInstance()->postNotification(ScreenNotifications::kChangeTx);
}

// The sender is ignored; the icon comes from the profile, which must be changed before kChangeTx
// is posted.
void SettingsLayer::changetx(eng::Ref* /*sender*/) {
    const int icon = GameGlobal::getInstance()->user->getIcon();
    eng::logDebug("SettingsLayer::changetx icon=%d", icon);
    showAvatar(icon);
}

void SettingsLayer::showAvatar(int icon) {
    if (!avatarButton) return;
    const std::string face = ScreenWidgets::format(ScreenAssets::kAvatar, icon);
    // Three separate images, since each state's picture is a node of its own and can't be shared.
    avatarButton->setNormalImage(ScreenWidgets::image(face));
    avatarButton->setSelectedImage(ScreenWidgets::image(face));
    avatarButton->setDisabledImage(ScreenWidgets::image(face));
}

void SettingsLayer::onEnter() {
    PopupLayer::onEnter();
    // Paired with detach in onExit. The callbacks capture this layer, so they must not stay
    // registered once it has left the stage.
    observers.attach(this);
}

void SettingsLayer::onExit() {
    observers.detach(this);
    PopupLayer::onExit();
}
