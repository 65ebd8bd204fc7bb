#pragma once
// A small world for the run's unit tests: a temporary resource root with the
// files a test writes (TMX segments, map lists, pictures), sprite frames for
// the props and the HUD, and a clean engine between cases.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/base/Types.h"

namespace eng {
class Scene;
}

class RunFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Writes `text` to <root>/<relative> (folders made as needed).
    void writeFile(const std::string& relative, const std::string& text) const;
    /// Writes a plain PNG of that size (any extension; the decoder sniffs).
    void writePicture(const std::string& relative, int width, int height) const;
    /// A segment of `width` px with the given object groups (XML of <objectgroup> elements).
    void writeSegment(const std::string& relative, int width, const std::string& groups) const;
    /// Registers a 40 x 40 sprite frame under each prop picture name.
    static void addPropFrames();
    /// Writes bone-less armatures for every actor and loads them with the run content.
    void addActorArmatures() const;

    /// Runs `scene` as the director's scene and steps one frame (it enters).
    static void runScene(eng::Scene* scene);
    /// Steps the director `n` frames of 1/60 s.
    static void step(int n);

    std::filesystem::path root;
    int savedChapter = 0;
    int savedStage = 0;
};
