#pragma once

#include <string>

// How answers print figures: one form in both languages, so that every figure can be traced back to the tool
// result it came from (see provenance.hpp).
namespace vexa::server::assistant::numbers {

// A price as a quote is read: cents from ten up, up to four decimals below ten, four significant digits below one.
std::string price(double value);
// "$187.43" for dollars, "187.43 EUR" for another currency.
std::string money(double value, const std::string& currency);
// "+1.23%" / "-0.40%".
std::string signed_percent(double value);
// "1.23%" without a sign.
std::string percent(double value);
// Two decimals with their sign: "+2.15".
std::string signed_fixed(double value, int decimals = 2);
std::string fixed(double value, int decimals);
// 2.91T, 345.20B, 12.30M, 45.60K; below a thousand as a whole number.
std::string compact(double value);
// 12,345,678
std::string whole(double value);
// A quantity held: whole units grouped ("1,200"), fractions with the digits they have ("0.5", "0.00125").
std::string quantity(double value);

}  // namespace vexa::server::assistant::numbers
