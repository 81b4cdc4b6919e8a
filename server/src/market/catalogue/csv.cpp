/*
 * Parses comma-separated text into a header and rows and answers cell lookups by column name.
 * parse walks the text line by line, skips blank lines and '#' comments, splits each remaining
 * line with split_line and keeps the first as the header. cell and number find a column by
 * scanning the header, so columns may come in any order and rows may be shorter than the header.
 */
#include "market/catalogue/csv.hpp"

#include <charconv>

namespace vexa::server::market {
namespace {

// Splits one line into fields; a field may be quoted with '"' and hold commas or doubled quotes.
util::Result<std::vector<std::string>> split_line(std::string_view line) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  // A quote opens a quoted field only at the start of a field; inside one, a doubled quote is a
  // literal quote and a comma is kept. Text after the closing quote is appended, so "a"b gives ab.
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"' && field.empty()) {
      quoted = true;
    } else if (c == ',') {
      fields.push_back(std::move(field));
      field.clear();
    } else {
      field += c;
    }
  }
  if (quoted) return util::Error{"unterminated quote"};
  // The last field is always pushed, so a trailing comma yields an empty final field.
  fields.push_back(std::move(field));
  return fields;
}

}  // namespace

util::Result<CsvTable> CsvTable::parse(std::string_view text) {
  CsvTable table;
  // Counts every line, including blank and comment lines, so error numbers point at the real line
  // in the file.
  std::size_t line_number = 0;
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++line_number;
    // Drops the '\r' of Windows line endings before the blank and comment checks.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    auto fields = split_line(line);
    if (!fields) return util::Error{"line " + std::to_string(line_number) + ": " + fields.error().message};
    if (table.header_.empty()) {
      table.header_ = std::move(fields.value());
    } else {
      table.rows_.push_back(std::move(fields.value()));
    }
  }
  if (table.header_.empty()) return util::Error{"no header line"};
  return table;
}

bool CsvTable::has_column(std::string_view column) const {
  for (const auto& name : header_)
    if (name == column) return true;
  return false;
}

std::string_view CsvTable::cell(std::size_t row, std::string_view column) const {
  for (std::size_t i = 0; i < header_.size(); ++i) {
    if (header_[i] != column) continue;
    // row must be below size(); only the column name is checked here.
    const auto& fields = rows_[row];
    return i < fields.size() ? std::string_view(fields[i]) : std::string_view{};
  }
  return {};
}

std::optional<double> CsvTable::number(std::size_t row, std::string_view column) const {
  std::string_view text = cell(row, column);
  if (text.empty()) return std::nullopt;
  double value = 0;
  // The whole cell must be a number: "12abc" and " 12" both give nullopt, as does an empty cell.
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace vexa::server::market
