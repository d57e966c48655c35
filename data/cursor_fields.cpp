// A cursor's fields: finding them by name, reading the current record (or the pending values
// while editing) and assigning pending values. Every conversion is store_cells.cpp's; here are
// the checks of the field, the state and the range, and the messages that name them.
#include <cmath>

#include "data/collation.h"
#include "data/table_store_internal.h"
#include "data/text_format.h"

namespace horalun {

using namespace detail;

// The ASCII case-insensitive comparison is tried over every field before the Unicode fold. A field
// that matches that way wins even over an earlier field that matches only after folding.
int Cursor::fieldIndex(std::string_view name) const {
    for (size_t f = 0; f < fields_.size(); ++f)
        if (ascii_iequal(fields_[f].name, name)) return int(f);
    for (size_t f = 0; f < fields_.size(); ++f)
        if (equal_ignoring_case(fields_[f].name, name)) return int(f);
    return -1;
}

// Throws a TableError naming the field and the table, so the by-name reads and writes never see
// -1.
int Cursor::field_of(std::string_view name) const {
    const int f = fieldIndex(name);
    if (f < 0)
        throw TableError("Pole " + in_quotes(name) + " v tabulce " + in_quotes(table_) +
                         " neexistuje.");
    return f;
}

// Positions are 0-based; the message also gives the field count.
void Cursor::check_position(int position) const {
    if (position < 0 || position >= int(fields_.size()))
        throw TableError("Pole číslo " + std::to_string(position) + " v tabulce " +
                         in_quotes(table_) + " neexistuje (tabulka má " +
                         std::to_string(fields_.size()) + " polí).");
}

// While editing or inserting, reads come from the pending values, so a value assigned earlier
// reads back before it is posted. Otherwise require_open and sync run first, and with no current
// record (cur < 0) every field reads from the null row.
const Cell* Cursor::current_row() const {
    Impl& m = *impl_;
    if (state_ == State::Edit || state_ == State::Insert) return m.pending.data();
    require_open();
    sync();
    if (m.win.cur < 0) return m.nullRow.data();
    return m.win.row(m.win.cur);
}

// ---------------------------------------------------------------------------------------------
// Reading

const Cell& Cursor::value_at(int position) const {
    check_position(position);
    return current_row()[position];
}

// Always throws. It quotes the value as asText renders it, so the message shows the text a caller
// would have read.
void Cursor::refuse_value(int position, const char* notWhat) const {
    throw TableError("Hodnota " + in_quotes(asText(position)) + " pole " +
                     in_quotes(fields_[size_t(position)].name) + " v tabulce " + in_quotes(table_) +
                     " není " + notWhat + ".");
}

std::string Cursor::asText(int position) const {
    return cell_text(value_at(position), fields_[size_t(position)].type, db_->format());
}

long long Cursor::asInteger(int position) const {
    const auto v = cell_integer(value_at(position), fields_[size_t(position)].type);
    // refuse_value throws, so *v is reached only when the conversion gave a value.
    if (!v) refuse_value(position, "celé číslo");
    return *v;
}

double Cursor::asFloat(int position) const {
    const auto v = cell_float(value_at(position), fields_[size_t(position)].type, db_->format());
    if (!v) refuse_value(position, "číslo");
    return *v;
}

// A boolean read never refuses; cell_boolean gives a bool for any cell.
bool Cursor::asBoolean(int position) const {
    return cell_boolean(value_at(position));
}

double Cursor::asDateTime(int position) const {
    const auto v =
        cell_date_time(value_at(position), fields_[size_t(position)].type, db_->format());
    if (!v) refuse_value(position, "datum ani čas");
    return *v;
}

bool Cursor::isNull(int position) const {
    return value_at(position).kind == Cell::Null;
}

// The same reads by field name.

std::string Cursor::asText(std::string_view field) const {
    // Every by-name read looks the field up through field_of, so an unknown name throws instead of
    // indexing with -1.
    return asText(field_of(field));
}

long long Cursor::asInteger(std::string_view field) const {
    return asInteger(field_of(field));
}

double Cursor::asFloat(std::string_view field) const {
    return asFloat(field_of(field));
}

bool Cursor::asBoolean(std::string_view field) const {
    return asBoolean(field_of(field));
}

double Cursor::asDateTime(std::string_view field) const {
    return asDateTime(field_of(field));
}

bool Cursor::isNull(std::string_view field) const {
    return isNull(field_of(field));
}

// ---------------------------------------------------------------------------------------------
// Assigning

Cell& Cursor::pending_cell(int position) {
    // The position is checked before the state, so a bad position gives the position message even
    // when the cursor is not editing.
    check_position(position);
    if (state_ != State::Edit && state_ != State::Insert)
        throw TableError("Tabulka " + in_quotes(table_) + " není v režimu úprav, hodnotu pole " +
                         in_quotes(fields_[size_t(position)].name) + " nelze přiřadit.");
    // The field is marked modified on every assignment, even when the new value equals the old
    // one.
    impl_->modified[size_t(position)] = true;
    return impl_->pending[size_t(position)];
}

void Cursor::store_number(int position, long long whole, double number, std::string_view text) {
    const FieldInfo& f = fields_[size_t(position)];
    // Only Word is range-checked here: 65535 passes and 70000 or -1 throws.
    if (f.type == FieldType::Word && (whole < 0 || whole > 65535))
        throw TableError("Hodnota " + std::to_string(whole) + " pole " + in_quotes(f.name) +
                         " v tabulce " + in_quotes(table_) + " je mimo rozsah 0 až 65535.");
    pending_cell(position) = cell_from_number(f.type, whole, number, text);
}

void Cursor::setText(int position, std::string_view text) {
    check_position(position);
    const FieldInfo& f = fields_[size_t(position)];
    // The text is converted before pending_cell checks the state. An invalid text therefore gives
    // the value message even outside Edit or Insert.
    auto value = cell_from_text(text, f.type, db_->format());
    if (!value)
        throw TableError(in_quotes(text) + " není platná hodnota pole " + in_quotes(f.name) +
                         " v tabulce " + in_quotes(table_) + " (" + type_description(f.type) +
                         ").");
    pending_cell(position) = std::move(*value);
}

void Cursor::setText(std::string_view field, std::string_view text) {
    setText(field_of(field), text);
}

void Cursor::setInteger(std::string_view field, long long value) {
    const int f = field_of(field);
    const bool text = is_text_type(fields_[size_t(f)].type);
    // A decimal text is passed only to text-type fields, for which cell_from_number gets the
    // digits as well as the numbers.
    store_number(f, value, double(value), text ? std::to_string(value) : std::string());
}

void Cursor::setFloat(std::string_view field, double value) {
    const int f = field_of(field);
    const FieldType type = fields_[size_t(f)].type;
    const bool whole = type == FieldType::Word || type == FieldType::Integer;
    // The 9e18 bound keeps llround within long long, whose limit is about 9.22e18. Non-finite
    // values are refused for every field type.
    if (!std::isfinite(value) || (whole && std::fabs(value) >= 9e18))
        throw TableError("Hodnotu " + format_float_text(value, db_->format()) +
                         " nelze uložit do pole " + in_quotes(fields_[size_t(f)].name) +
                         " v tabulce " + in_quotes(table_) + ".");
    // For non-whole types the whole part is 0 and the double carries the value.
    store_number(f, whole ? std::llround(value) : 0, value,
                 is_text_type(type) ? format_float_text(value, db_->format()) : std::string());
}

void Cursor::setBoolean(std::string_view field, bool value) {
    // A boolean is stored as 1 or 0, with the text "True" or "False" for any field type; 1 and 0
    // both pass the Word range check.
    store_number(field_of(field), value, value ? 1.0 : 0.0, value ? "True" : "False");
}

void Cursor::setDateTime(std::string_view field, double serial) {
    const int f = field_of(field);
    const FieldType type = fields_[size_t(f)].type;
    // A serial that plausible_serial rejects throws before anything is stored or marked modified.
    if (!plausible_serial(serial))
        throw TableError("Hodnotu " + format_float_text(serial, db_->format()) +
                         " nelze uložit do pole " + in_quotes(fields_[size_t(f)].name) +
                         " v tabulce " + in_quotes(table_) + ".");
    store_number(f, std::llround(serial), moment_part(type, serial),
                 is_text_type(type) ? format_date_time_text(serial, db_->format()) : std::string());
}

// setNull goes through pending_cell, so it too needs Edit or Insert and marks the field modified.
void Cursor::setNull(std::string_view field) {
    pending_cell(field_of(field)).set_null();
}

}  // namespace horalun
