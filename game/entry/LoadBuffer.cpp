/*
 * Builds a centred label and rewrites its text each frame from a static counter, which belongs to
 * the class and not to one layer, so building another layer sets it back to 0 for all of them.
 */
#include "game/entry/LoadBuffer.h"

#include <string>

#include "engine/app/Director.h"
#include "engine/text/LabelTTF.h"

int LoadBuffer::countIndex = 0;

LoadBuffer* LoadBuffer::create() {
    return eng::createWith<LoadBuffer>();
}

bool LoadBuffer::init() {
    if (!eng::Layer::init()) return false;
    countIndex = 0;
    label = eng::LabelTTF::create("0%", {}, kFontSize);
    if (!label) return false;
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    label->setPosition(win.width / 2, win.height / 2);
    addChild(label);
    scheduleUpdate();
    return true;
}

void LoadBuffer::update(float /*dt*/) {
    label->setString(std::to_string(countIndex) + "%");
}
