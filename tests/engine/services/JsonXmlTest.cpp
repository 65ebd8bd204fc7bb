/*
 * Checks the JSON and XML helpers on good, odd and broken text. Getters take a default and return
 * it when a value is absent, of another type or out of range, so callers can chain lookups without
 * testing each step. Parse failures leave an empty result and are reported through the log, except
 * in the quiet JSON parse, which hands its message to the caller. The fixture collects log lines
 * in one string, which the loops clear before each case so that a match belongs to that case.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/services/Json.h"
#include "engine/services/Xml.h"

namespace eng {
namespace {

class JsonXmlTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogSink([this](const std::string& line) { logged += line + "\n"; });
    }
    void TearDown() override { setLogSink(nullptr); }
    std::string logged;
};

TEST_F(JsonXmlTest, JsonGettersFallBackOnAbsentOrWrongType) {
    Json::Value v;
    ASSERT_TRUE(Json::parse(R"({"ret":0,"desc":"ok","data":{"uid":12,"price":"6.5","big":1e30,
                              "f":2.75,"b":true,"list":[1,2]}})",
                            v));
    const Json::Value& data = Json::get(v, "data");
    EXPECT_TRUE(Json::isObject(data));
    EXPECT_EQ(Json::getInt(v, "ret", -1), 0);
    EXPECT_EQ(Json::getString(v, "desc"), "ok");
    EXPECT_EQ(Json::getInt(data, "uid"), 12);
    EXPECT_EQ(Json::getInt(data, "f"), 2);  // truncates
    EXPECT_DOUBLE_EQ(Json::getDouble(data, "f"), 2.75);
    EXPECT_EQ(Json::getInt(data, "price"), 0);  // strings are not numbers
    EXPECT_EQ(Json::getString(data, "price"), "6.5");
    EXPECT_EQ(Json::getInt(data, "big", -1), -1);  // out of range
    EXPECT_TRUE(Json::getBool(data, "b"));
    // The number 12 is not taken as true; a value that isn't a boolean reads as the default false.
    EXPECT_FALSE(Json::getBool(data, "uid"));
    EXPECT_EQ(Json::getInt(data, "missing"), 0);
    EXPECT_EQ(Json::getString(data, "missing"), "");
    EXPECT_TRUE(Json::isNull(Json::get(data, "missing")));
    // The first lookup fails and yields a null value, and looking inside that is null again.
    EXPECT_TRUE(Json::isNull(Json::get(Json::get(v, "nope"), "deeper")));
    EXPECT_EQ(Json::asInt(Json::at(Json::get(data, "list"), 1)), 2);
    EXPECT_TRUE(Json::isNull(Json::at(Json::get(data, "list"), 5)));
    EXPECT_TRUE(Json::has(data, "uid"));
    // An array has no keys, so asking it for one is false and not an error.
    EXPECT_FALSE(Json::has(Json::get(data, "list"), "uid"));
    // Falling back is normal use and must not write to the log.
    EXPECT_TRUE(logged.empty());
}

TEST_F(JsonXmlTest, MalformedJsonIsLoggedWithSource) {
    // The last case is a complete object followed by one brace too many, so trailing text also
    // counts as malformed.
    for (const char* text : {"", "{", "{\"a\":}", "[1,2", "nul", "{\"a\":1}}"}) {
        SCOPED_TRACE(text);
        logged.clear();
        // Starts as a number, so the null check below proves that a failed parse resets the value.
        Json::Value v = 5;
        EXPECT_FALSE(Json::parse(text, v, "reply Login"));
        EXPECT_TRUE(v.is_null());
        EXPECT_NE(logged.find("reply Login"), std::string::npos);
    }
}

TEST_F(JsonXmlTest, NumbersOutsideTheTargetTypeGiveTheFallback) {
    // The expected results for one number, read once as 64 bits and once as int, both with the
    // fallback -1.
    struct Case {
        const char* number;
        int64_t asInt64;
        int asInt;
    };
    // The range is checked on the value with its fraction cut off: 2147483647.9 becomes 2147483647
    // and fits, and -2147483648.5 becomes the lowest int, while -2147483649 is one too low and
    // gives -1. That lowest int is written as a subtraction because 2147483648 on its own does not
    // fit an int.
    const Case cases[] = {
        {"9223372036854775807", INT64_MAX, -1},
        {"9223372036854775808", -1, -1},      // 2^63 as an integer
        {"9.223372036854775808e18", -1, -1},  // 2^63 as a real
        {"-9.223372036854775808e18", INT64_MIN, -1},
        {"-9.3e18", -1, -1},
        {"2147483647", 2147483647, 2147483647},
        {"2147483648", 2147483648, -1},
        {"2147483647.9", 2147483647, 2147483647},
        {"-2147483648.5", -2147483648, -2147483647 - 1},
        {"-2147483649", -2147483649, -1},
        {"1e300", -1, -1},
        {"-0.5", 0, 0},
    };
    for (const Case& c : cases) {
        Json::Value v;
        // The number is pasted into the text unquoted, so the parser itself decides whether it is
        // an integer or a real.
        ASSERT_TRUE(Json::parse(std::string("{\"n\":") + c.number + "}", v)) << c.number;
        EXPECT_EQ(Json::getInt64(v, "n", -1), c.asInt64) << c.number;
        EXPECT_EQ(Json::getInt(v, "n", -1), c.asInt) << c.number;
    }
}

TEST_F(JsonXmlTest, QuietParseNamesTheProblemButNeverEchoesTheText) {
    Json::Value v = 5;
    std::string error;
    // The string is cut off before its closing quote, so the fault lies right at the text that
    // must not show up in the message.
    EXPECT_FALSE(Json::tryParse(R"({"password":"hunter2)", v, error));
    EXPECT_TRUE(v.is_null());
    EXPECT_NE(error.find("parse error"), std::string::npos);
    EXPECT_EQ(error.find("hunter2"), std::string::npos);
    // The quiet parse reports through the error argument and leaves the log alone.
    EXPECT_TRUE(logged.empty());
    EXPECT_TRUE(Json::tryParse(R"({"a":1})", v, error));
    EXPECT_EQ(Json::getInt(v, "a"), 1);
}

TEST_F(JsonXmlTest, XmlAttributesWithDefaults) {
    XmlDocument doc;
    ASSERT_TRUE(doc.parse(R"(<music><a name="buy" path="sround/buy.ogg" n="3" f="1.5" on="true"/>
                             <b name="x"/><c>text</c></music>)",
                          "music.xml"));
    const tinyxml2::XMLElement* root = doc.root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Xml::childCount(root), 3);
    const tinyxml2::XMLElement* a = root->FirstChildElement();
    EXPECT_EQ(Xml::attribute(a, "name"), "buy");
    EXPECT_EQ(Xml::attributeInt(a, "n"), 3);
    EXPECT_FLOAT_EQ(Xml::attributeFloat(a, "f"), 1.5f);
    EXPECT_TRUE(Xml::attributeBool(a, "on"));
    EXPECT_EQ(Xml::attributeInt(a, "name", 7), 7);  // not a number
    // The second element has a name but no path, so the next line gets its default.
    EXPECT_FALSE(Xml::hasAttribute(a->NextSiblingElement(), "path"));
    EXPECT_EQ(Xml::attribute(a->NextSiblingElement(), "path", "none"), "none");
    EXPECT_EQ(Xml::text(root->FirstChildElement("c")), "text");
    // A null element reads like an absent attribute, so the result of a failed child lookup can be
    // passed straight in.
    EXPECT_EQ(Xml::attribute(nullptr, "x", "d"), "d");
}

TEST_F(JsonXmlTest, MalformedXmlIsLoggedAndEmpty) {
    for (const char* text : {"", "<a>", "<a></b>", "not xml", "<a x=\"1></a>"}) {
        SCOPED_TRACE(text);
        logged.clear();
        // A new document for each case, so the null root can't be left over from an earlier one.
        XmlDocument doc;
        EXPECT_FALSE(doc.parse(text, "gk.xml"));
        EXPECT_EQ(doc.root(), nullptr);
        EXPECT_NE(logged.find("gk.xml"), std::string::npos);
    }
    XmlDocument missing;
    // A file that can't be read fails like bad text, and the log names its path.
    EXPECT_FALSE(missing.loadFile("no/such/file.xml"));
    EXPECT_NE(logged.find("no/such/file.xml"), std::string::npos);
}

}  // namespace
}  // namespace eng
