#pragma once
// One pet of the profile with its skill table. Plain value, copied freely.
//
// The skill value at a level is baseValue + (level - 1) * levelStep for the
// pet's id (single precision). A negative step makes the skill a cooldown
// (seconds, shrinking with the level); a positive one a bonus (percent).

#include <array>
#include <atomic>
#include <string>

class PetInfo {
public:
    static constexpr int kPetCount = 14;

    /// Fills `name` from the pet table and returns a copy; for an id outside
    /// 1 to 14 the field is returned unchanged.
    std::string getName();
    /// Fills `jiNengName` (the skill name) likewise.
    std::string getJiNengName();
    /// Computes `skillValue` for the current level and returns the skill's
    /// text: "冷却%.1f秒" for a cooldown, "%d%%加成" (value truncated) for a
    /// bonus. Empty for an id outside 1 to 14 (skillValue untouched).
    std::string getJNDesc();

    void setName(std::string v) { name = std::move(v); }
    void setJiNengName(std::string v) { jiNengName = std::move(v); }
    int getLevel() const { return level; }
    void setLevel(int v) { level = v; }
    float getSkillValue() const { return skillValue; }
    void setSkillValue(float v) { skillValue = v; }
    bool getOwned() const { return owned; }
    void setOwned(bool v) { owned = v; }
    int getPet_id() const { return pet_id; }
    void setPet_id(int v) { pet_id = v; }
    int getStars_level() const { return stars_level; }
    void setStars_level(int v) { stars_level = v; }
    /// Skill value at level 1 / change per level, indexed by pet_id - 1.
    const std::array<int, kPetCount>& getBaseValue() const { return baseValue; }
    const std::array<float, kPetCount>& getLevelStep() const { return levelStep; }

    /// The pet taken into runs (pet id, 1 at start). Read by request worker
    /// threads, hence atomic.
    static int getSelectPet() { return select_pet.load(); }
    static void setSelectPet(int id) { select_pet.store(id); }

    static std::atomic<int> select_pet;

private:
    std::string name;
    std::string jiNengName;
    int level = -1;  ///< 0 when not owned
    float skillValue = 0.f;
    bool owned = true;
    int pet_id = 0;  ///< 1 to 14
    int stars_level = 0;
    std::array<int, kPetCount> baseValue = {5, 24, 12, 5, 18, 10, 12, 5, 21, 14, 19, 50, 20, 20};
    std::array<float, kPetCount> levelStep = {2.0f, -0.5f, -1.0f, 2.0f,  -0.5f, 2.0f,  -1.0f,
                                              2.0f, -1.0f, -0.5f, -1.0f, -2.0f, -0.5f, -0.5f};

    bool hasKnownId() const { return pet_id >= 1 && pet_id <= kPetCount; }
};
