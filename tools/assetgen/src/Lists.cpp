// Nickname word lists: first parts ("nick1.xml") and second parts ("nick2.xml").
#include "tools/assetgen/src/Catalogue.h"

namespace assetgen {

namespace {
std::string wordList(std::initializer_list<const char*> words) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<names>\n";
    for (const char* w : words) xml += std::string("  <name>") + w + "</name>\n";
    return xml + "</names>\n";
}
}  // namespace

void describeLists(Content& c) {
    // Each word is at most 9 bytes so a joined name stays within 20 bytes.
    c.data("nick1.xml", "data", [] {
        return wordList({"快乐的", "勇敢的", "机灵的", "可爱的", "飞奔的", "淘气的", "无敌的",
                         "闪亮的", "呆萌的", "疯狂的", "神秘的", "开心的", "酷酷的", "小小", "超级",
                         "大胆", "安静的", "热情的"});
    });
    c.data("nick2.xml", "data", [] {
        return wordList({"小年兽", "跑跑", "豆豆", "茶子", "兔子", "小熊", "猴子", "小猫", "狐狸",
                         "企鹅", "熊猫", "小鸭", "旋风", "流星", "闪电", "蘑菇", "番茄", "香蕉"});
    });
}

}  // namespace assetgen
