#pragma once
// What the game keeps about runs outside the scene graph, in one object: what
// the next run plays, and what the pieces of the run being played share.
//
// The class-wide names the code reads and writes are references to these
// fields, bound before any code runs:
//   GkInfo::currentDGk, GkInfo::currentXGK      -> currentDGk, currentXGK
//   ParserMapXML::forcedTheme, ::forcedSequence -> forcedTheme, forcedSequence
//   MyTiledMap::juli, MyTiledMap::winCell       -> juli, winCell
//
// A run scene calls forgetRun() when it is built and, if it is still the live
// run, when it is destroyed, so no run reads its predecessor's lap length or
// finish line and no pointer into a freed segment stays behind. What the next
// run plays survives that: the menus choose it before the run is built. The
// forced endless sequence is used up by the one run that reads it.
// Main thread only.

#include <string>
#include <vector>

class Cell;

struct RunState {
    // --- what the next run plays ---
    /// Chapter 0 to 2 of level mode; -1 to -3 an endless theme (the map-list
    /// reader turns -1 into the theme it draws); 3 after login until a chapter
    /// is chosen. -1 at start.
    int currentDGk = -1;
    /// Stage number within the chapter, from 1; -1 in endless mode.
    int currentXGK = -1;
    /// The endless theme (1 to 3) and sequence (from 1) the next endless run
    /// plays instead of drawing them; 0 draws.
    int forcedTheme = 0;
    int forcedSequence = 0;
    /// Segment files (absolute paths) a stage plays in order instead of the
    /// chapter's list: a stage made by the player (--map). Such a run is
    /// practice: it asks the server for nothing and reports nothing.
    std::vector<std::string> customMaps;
    bool practice() const { return !customMaps.empty(); }

    // --- the run being played ---
    /// Length of one lap in pixels: the sum of the widths of the run's segments.
    float juli = 0.f;
    /// The finish-line cell of the segment loaded last; not owned.
    Cell* winCell = nullptr;

    /// Clears what a run leaves behind (lap length, finish line).
    void forgetRun();
    /// Everything back to its value at start (tests between cases).
    void reset();

    /// The one run state of the process.
    static RunState instance;
};
