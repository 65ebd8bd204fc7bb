// The run report is parsed strictly: the exact text the game writes is accepted, anything
// else is refused whole.
#include <gtest/gtest.h>

#include "server/game/RunReport.h"

namespace lumba::server {
namespace {

// An endless run reports fraction and distance and no stage keys. A good with number 0 is valid
// input.
const char* kEndless =
    R"({"user_goods":[{"good_id":2,"number":1},{"good_id":3,"number":0}],"fraction":12345,"distance":678,"money":61,"meat":4,"resurrection":1,"user_task":[{"task_id":1,"current_n":9}]})";
// A stage run leaves out fraction and distance and names its stage with bigCheck, smallCheck and
// Checklevel instead.
const char* kStage =
    R"({"user_goods":[],"money":50,"meat":5,"resurrection":0,"user_task":[],"bigCheck":"two","smallCheck":3,"Checklevel":2})";

// The second argument tells the parser which of the two forms to expect: false for endless, true
// for stage. The result is empty on refusal, so each report is asserted before its fields are
// read.
TEST(RunReport, ReadsWhatTheGameWrites) {
    auto e = parseRunReport(kEndless, false);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->goods.size(), 2u);
    EXPECT_EQ(e->goods[0].goodId, 2);
    EXPECT_EQ(e->fraction, 12345);
    EXPECT_EQ(e->money, 61);
    EXPECT_EQ(e->resurrection, 1);
    EXPECT_EQ(e->tasks[0].currentN, 9);
    auto s = parseRunReport(kStage, true);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->bigCheck, "two");
    EXPECT_EQ(s->smallCheck, 3);
    EXPECT_EQ(s->checkLevel, 2);
    // The assists key is optional, and leaving it out means false.
    EXPECT_FALSE(e->assists);
    // A run played with assists that change play says so at the end.
    auto assisted = parseRunReport(
        R"({"user_goods":[],"fraction":5,"distance":0,"money":0,"meat":0,"resurrection":0,"user_task":[],"assists":1})",
        false);
    ASSERT_TRUE(assisted);
    EXPECT_TRUE(assisted->assists);
    // The assists flag leaves the score as reported.
    EXPECT_EQ(assisted->fraction, 5);
    // Empty arrays, as the game writes them for a profile with only good 1 and no tasks.
    EXPECT_TRUE(parseRunReport(
        R"({"user_goods":[],"fraction":0,"distance":0,"money":0,"meat":0,"resurrection":0,"user_task":[]})",
        false));
}

// The bad texts cover broken JSON, a root that is no object, a missing or unknown key, numbers of
// the wrong type or range, a good id that is not accepted, the same good listed twice, an item
// without its number, and an assists value other than the number 1. The last one repeats the
// assists key, which a parser that quietly keeps one of two equal keys would miss.
TEST(RunReport, RefusesAnythingElse) {
    const char* bad[] = {
        "",
        "{",
        "[]",
        R"({"user_goods":[],"fraction":1,"distance":0,"money":0,"meat":0,"resurrection":0})",
        R"({"user_goods":[],"fraction":1,"distance":0,"money":0,"meat":0,"resurrection":0,"user_task":[],"x":1})",
        R"({"user_goods":[],"fraction":"1","distance":0,"money":0,"meat":0,"resurrection":0,"user_task":[]})",
        R"({"user_goods":[],"fraction":1.5,"distance":0,"money":0,"meat":0,"resurrection":0,"user_task":[]})",
        R"({"user_goods":[],"fraction":-1,"distance":0,"money":0,"meat":0,"resurrection":0,"user_task":[]})",
        R"({"user_goods":[],"fraction":1,"distance":0,"money":99999999999,"meat":0,"resurrection":0,"user_task":[]})",
        R"({"user_goods":[{"good_id":12,"number":1}],"fraction":1,"distance":0,"money":0,"meat":0,"resurrection":0,"user_task":[]})",
        R"({"user_goods":[{"good_id":2,"number":1},{"good_id":2,"number":0}],"fraction":1,"distance":0,"money":0,"meat":0,"resurrection":0,"user_task":[]})",
        R"({"user_goods":[{"good_id":2}],"fraction":1,"distance":0,"money":0,"meat":0,"resurrection":0,"user_task":[]})",
        R"({"user_goods":{},"fraction":1,"distance":0,"money":0,"meat":0,"resurrection":0,"user_task":[]})",
        R"({"user_goods":[],"fraction":1,"distance":0,"money":0,"meat":0,"resurrection":0,"user_task":[],"assists":2})",
        R"({"user_goods":[],"fraction":1,"distance":0,"money":0,"meat":0,"resurrection":0,"user_task":[],"assists":"1"})",
        R"({"user_goods":[],"fraction":1,"distance":0,"money":0,"meat":0,"resurrection":0,"user_task":[],"assists":1,"assists":1})",
    };
    // These are read as endless reports, the form they imitate, so the refusal comes from the
    // defect and not from a mismatch of form.
    for (const char* b : bad) EXPECT_FALSE(parseRunReport(b, false)) << b;
    // An endless report is not a stage report, and a stage report needs its three stage keys.
    EXPECT_FALSE(parseRunReport(kEndless, true));
    // Fails in both directions: fraction and distance are missing, and the stage keys are not
    // allowed here.
    EXPECT_FALSE(parseRunReport(kStage, false));
    // This is the accepted stage report plus assists, a key that only endless reports may carry.
    EXPECT_FALSE(parseRunReport(
        R"({"user_goods":[],"money":50,"meat":5,"resurrection":0,"user_task":[],"bigCheck":"two","smallCheck":3,"Checklevel":2,"assists":1})",
        true));
    // The chapter must be given as a word; the number 2 is refused.
    EXPECT_FALSE(parseRunReport(
        R"({"user_goods":[],"money":50,"meat":5,"resurrection":0,"user_task":[],"bigCheck":2,"smallCheck":3,"Checklevel":2})",
        true));
    // Only Checklevel differs in kind from the accepted report: 2 passes there, 4 is out of range
    // here.
    EXPECT_FALSE(parseRunReport(
        R"({"user_goods":[],"money":50,"meat":5,"resurrection":0,"user_task":[],"bigCheck":"two","smallCheck":3,"Checklevel":4})",
        true));
}

}  // namespace
}  // namespace lumba::server
