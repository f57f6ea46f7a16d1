// Floating-point text conversion with the contract of std::to_chars / std::from_chars (general
// format), built on the C library, for a C++ library that only converts integers (see
// compat/charconv, which the web build uses in its place):
// - ToChars(first, last, value): the shortest text that reads back to the same value, fixed or
//   scientific, whichever is shorter (fixed on a tie; a whole number in fixed form with its exact
//   digits), as "inf", "-inf", "nan", "-nan"; value_too_large when it does not fit;
// - FromChars(first, last, value): a decimal number or inf/infinity/nan without leading blanks
//   or '+' (hexadecimal is not read: "0x1" is the number 0); `value` is untouched on failure;
//   numbers beyond the type's range give result_out_of_range.
// Plain C++ with no dependence on the web build, so the desktop suite checks it against its own
// library's conversions.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace slingslice_web {

// Significant digits and decimal exponent of the shortest text that reads back to `value`.
template <class T>
inline void ShortestDigits(T value, std::string& digits, int& exponent) {
    const int most = sizeof(T) == 4 ? 9 : 17;
    char buf[64];
    for (int p = 1; p <= most; ++p) {
        std::snprintf(buf, sizeof buf, "%.*e", p - 1, static_cast<double>(value));
        const T back = sizeof(T) == 4 ? static_cast<T>(std::strtof(buf, nullptr))
                                      : static_cast<T>(std::strtod(buf, nullptr));
        if (back == value) break;
    }
    // buf: d[.ddd]e[+-]XX
    const char* e = std::strchr(buf, 'e');
    digits.clear();
    for (const char* c = buf; c < e; ++c)
        if (*c >= '0' && *c <= '9') digits += *c;
    exponent = std::atoi(e + 1);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
}

template <class T>
inline std::to_chars_result ToChars(char* first, char* last, T value) {
    std::string out;
    if (std::signbit(value)) out += '-';
    if (std::isnan(value)) {
        out += "nan";
    } else if (std::isinf(value)) {
        out += "inf";
    } else if (value == 0) {
        out += "0";
    } else {
        std::string d;
        int x = 0;
        ShortestDigits(std::fabs(value), d, x);
        const int p = static_cast<int>(d.size());
        std::string fixed;
        if (x >= p - 1) {
            // A whole number: its exact digits (the same count as the shortest ones).
            char whole[400];
            std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
            fixed = whole;
        } else if (x >= 0) {
            fixed = d.substr(0, static_cast<size_t>(x + 1)) + "." + d.substr(static_cast<size_t>(x + 1));
        } else {
            fixed = "0." + std::string(static_cast<size_t>(-x - 1), '0') + d;
        }
        char exp[16];
        std::snprintf(exp, sizeof exp, "e%c%02d", x < 0 ? '-' : '+', x < 0 ? -x : x);
        const std::string sci = d.substr(0, 1) + (p > 1 ? "." + d.substr(1) : std::string()) + exp;
        out += fixed.size() <= sci.size() ? fixed : sci;
    }
    if (static_cast<size_t>(last - first) < out.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, out.data(), out.size());
    return {first + out.size(), std::errc()};
}

template <class T>
inline std::from_chars_result FromChars(const char* first, const char* last, T& value) {
    const char* p = first;
    if (p < last && *p == '-') ++p;
    if (p == last ||
        !((*p >= '0' && *p <= '9') || *p == '.' || *p == 'i' || *p == 'I' || *p == 'n' || *p == 'N'))
        return {first, std::errc::invalid_argument};
    // Hexadecimal is a format of its own: "0x1p3" reads as the number 0 followed by "x1p3".
    std::string text(first, last);
    const size_t zero = static_cast<size_t>(p - first);
    if (text.size() > zero + 1 && text[zero] == '0' && (text[zero + 1] == 'x' || text[zero + 1] == 'X'))
        text.resize(zero + 1);
    char* end = nullptr;
    errno = 0;
    const T v = sizeof(T) == 4 ? static_cast<T>(std::strtof(text.c_str(), &end))
                               : static_cast<T>(std::strtod(text.c_str(), &end));
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    if (errno == ERANGE && (std::isinf(v) || v == 0)) return {ptr, std::errc::result_out_of_range};
    value = *first == '-' && std::isnan(v) ? -std::fabs(v) : v;  // the C library may drop a NaN's sign
    return {ptr, std::errc()};
}

}  // namespace slingslice_web
