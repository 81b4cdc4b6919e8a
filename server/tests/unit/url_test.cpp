/*
 * Tests percent_decode, which returns no value for a truncated or non-hex escape and turns '+'
 * into a space only when its second argument is true. Also tests the query helpers: values with
 * reserved characters survive a build and parse round trip, and parse_query drops empty pairs and
 * undecodable values while a bare key gets an empty value.
 */
#include "util/url.hpp"

#include <gtest/gtest.h>

namespace vexa::server::util {
namespace {

TEST(Url, PercentDecoding) {
  EXPECT_EQ(percent_decode("a%20b%2Fc"), "a b/c");
  EXPECT_EQ(percent_decode("a+b"), "a+b");
  EXPECT_EQ(percent_decode("a+b", true), "a b");
  EXPECT_FALSE(percent_decode("%"));
  EXPECT_FALSE(percent_decode("%4"));
  EXPECT_FALSE(percent_decode("%g0"));
  EXPECT_EQ(percent_decode("%e2%82%ac"), "\xe2\x82\xac");
}

TEST(Url, QueryRoundTrip) {
  QueryParams params = {{"state", "id|http://127.0.0.1:3002"}, {"user", "{\"a\":1}"}, {"empty", ""}};
  EXPECT_EQ(parse_query(build_query(params)), params);
  auto parsed = parse_query("a=1&&b&c=%zz&d=x+y");
  EXPECT_EQ(parsed, (QueryParams{{"a", "1"}, {"b", ""}, {"d", "x y"}}));
  EXPECT_EQ(find_param(parsed, "d"), "x y");
  EXPECT_FALSE(find_param(parsed, "c"));
}

}  // namespace
}  // namespace vexa::server::util
