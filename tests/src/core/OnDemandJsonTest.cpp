// The on-demand reader's scalars must be the values the general parser makes, type included:
// readers that take either way compare and store what they get.

#include "src/core/on_demand_json.h"

#include <gtest/gtest.h>

namespace {

TEST(OnDemandJson, ScalarsAreWhatTheGeneralParserMakesTypeIncluded) {
    for (const char* text : {"0", "5", "-5", "9223372036854775807", "18446744073709551615", "1.5", "-0.25",
                             "1e3", "\"a\"", "true", "false", "null"}) {
        SCOPED_TRACE(text);
        simdjson::ondemand::parser parser;
        simdjson::ondemand::document doc;
        simdjson::ondemand::value v;
        // The readers meet scalars inside lists and records: read it as a list's element.
        const std::string list = std::string("[") + text + "]";
        const simdjson::padded_string padded_list{list};
        ASSERT_FALSE(parser.iterate(padded_list).get(doc));
        simdjson::ondemand::array items;
        ASSERT_FALSE(doc.get_array().get(items));
        for (auto item : items) {
            ASSERT_FALSE(item.get(v));
            simdjson::ondemand::json_type type;
            ASSERT_FALSE(v.type().get(type));
            engine::Value out;
            ASSERT_TRUE(game::on_demand::scalar(v, type, out));
            const engine::Value expected = engine::Value::parse(text);
            EXPECT_EQ(out, expected);
            EXPECT_EQ(out.type(), expected.type());
        }
    }
}

}  // namespace
