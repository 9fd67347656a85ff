/*
 * Splits CSV text in one pass over its characters, with one flag for being inside quotes and
 * another for whether the current row holds anything. The second flag separates a blank line,
 * which is skipped, from a row whose only field is empty.
 */
#include "engine/i18n/Csv.h"

namespace engine {

std::vector<Csv::Row> Csv::parse(std::string_view text, char separator) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // UTF-8 mark
    std::vector<Row> rows;
    Row row;
    std::string field;
    bool quoted = false;       // inside a quoted section
    bool row_started = false;  // something was read on this row
    auto end_field = [&] {
        row.push_back(std::move(field));
        // A moved-from string has an unspecified value, so it is emptied explicitly.
        field.clear();
    };
    auto end_row = [&] {
        end_field();
        rows.push_back(std::move(row));
        row.clear();
        row_started = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field.push_back('"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field.push_back(c);
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            // Makes a line holding just "" a row with one empty field.
            row_started = true;
        } else if (c == separator) {
            end_field();
            row_started = true;
        } else if (c == '\n' || c == '\r') {
            // Consumes CR LF as one line end.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (row_started || !field.empty())
                end_row();
            else
                row.clear();  // blank line
        } else {
            field.push_back(c);
            row_started = true;
        }
    }
    // Keeps a last row that has no line break; text ending inside an open quote is kept as well.
    if (row_started || !field.empty()) end_row();
    return rows;
}

}  // namespace engine
