#pragma once
// The pet list and the pet shop as their owners (the main menu and the ready
// screen) use them: both built hidden on the owner, opened through the live
// instances (PetSelectLayer::MyThis, PetShopLayer::MyThis).

namespace eng {
class Node;
}

namespace PetPopups {

/// Adds a new hidden pet list at z-order `listZ` and pet shop at `shopZ` to
/// `owner`, at the origin. False (logged) when either cannot be built.
bool addTo(eng::Node* owner, int listZ, int shopZ);
/// Opens the live pet list: scaled back to 1 over 0.1 s, shown and opened.
/// False when there is none.
bool openList();
/// Shows and opens the live pet shop. False when there is none.
bool openShop();

}  // namespace PetPopups
