/*
 * Compares a JSON value with a list of expected key and type pairs, and returns a gtest result
 * whose failure message quotes the JSON it met. It stops at the first mismatch.
 */
#pragma once
// Checks that a JSON object holds exactly the given keys with the given types: the reply shape
// the game reads.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace lumba::server::test {

enum class J { Int, Str, Arr, Obj };

inline ::testing::AssertionResult hasShape(const nlohmann::json& j,
                                           const std::vector<std::pair<std::string, J>>& keys) {
    if (!j.is_object()) return ::testing::AssertionFailure() << "not an object: " << j.dump();
    // Equal counts, with each expected key then found, leave no room for an unexpected one, as
    // long as `keys` holds no duplicates: two keys against one expected fail here.
    if (j.size() != keys.size())
        return ::testing::AssertionFailure()
               << "expected " << keys.size() << " keys, got " << j.size() << ": " << j.dump();
    for (const auto& [k, t] : keys) {
        if (!j.contains(k))
            return ::testing::AssertionFailure() << "missing key " << k << " in " << j.dump();
        const auto& v = j[k];
        // 1.0 is a float and fails J::Int; null matches none of the four.
        bool ok = (t == J::Int && v.is_number_integer()) || (t == J::Str && v.is_string()) ||
                  (t == J::Arr && v.is_array()) || (t == J::Obj && v.is_object());
        if (!ok)
            return ::testing::AssertionFailure()
                   << "key " << k << " has the wrong type: " << v.dump();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace lumba::server::test
