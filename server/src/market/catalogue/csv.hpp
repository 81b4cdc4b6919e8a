#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace vexa::server::market {

// A parsed CSV table: lines starting with '#' are comments, the first other line names the columns.
class CsvTable {
 public:
  static util::Result<CsvTable> parse(std::string_view text);

  std::size_t size() const { return rows_.size(); }
  // The cell of `column` in row `row`; empty when the column does not exist or the row is short.
  std::string_view cell(std::size_t row, std::string_view column) const;
  std::optional<double> number(std::size_t row, std::string_view column) const;
  bool has_column(std::string_view column) const;

 private:
  std::vector<std::string> header_;
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace vexa::server::market
