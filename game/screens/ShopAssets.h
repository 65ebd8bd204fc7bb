#pragma once
// Every picture, atlas and list name the three currency shops use. Plain
// names are sprite frames ("ui/shop/shop.plist" and the shared atlases; a
// name that is no frame is tried as a picture file), names with a folder are
// files.

namespace ShopAssets {

inline constexpr const char* kShopAtlas = "ui/shop/shop.plist";
/// Holds the times sign.
inline constexpr const char* kSignAtlas = "ui/fuhuo/gameover.plist";
inline constexpr const char* kPanel = "ui/bgkang.png";
inline constexpr const char* kCard = "kang.png";
inline constexpr const char* kTimesSign = "xxx.png";

// Titles.
inline constexpr const char* kGoldTitle = "jbtitle.png";
inline constexpr const char* kMeatTitle = "rtitle.png";
inline constexpr const char* kDiamondTitle = "zsTitle.png";

// Offer pictures.
inline constexpr const char* kGoldOffer = "sglodand%d.png";  ///< the cell index
inline constexpr const char* kMeatOffer = "siwu.png";
inline constexpr const char* kDiamondOffer = "zhuanshi.png";

// Buttons.
inline constexpr const char* kExchange = "duihuan1.png";
inline constexpr const char* kExchangePressed = "duihuan2.png";
inline constexpr const char* kBuy = "bani.png";  ///< in kButtonAtlas
/// The atlas of the price buttons (shared with the upgrade screens).
inline constexpr const char* kButtonAtlas = "ui/upgrade/upgrade.plist";
inline constexpr const char* kBuyPressed = "bani-1.png";

// Price and amount icons.
inline constexpr const char* kGoldIcon = "glod.png";
inline constexpr const char* kDiamondIcon = "zs.png";
inline constexpr const char* kRmb = "ui/rmb.png";
inline constexpr const char* kYuan = "ui/yuan.png";

// GameGlobal::shopInfos lists read by the shops.
inline constexpr const char* kMoneyList = "money";
inline constexpr const char* kMeatList = "meat";
inline constexpr const char* kCoinList = "coin";

}  // namespace ShopAssets
