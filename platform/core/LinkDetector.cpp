/*
 * Scans the text from left to right and, at each byte that could start a link, tries the matchers
 * in turn: web address with a scheme, e-mail, www address, phone number. A matcher looks back at
 * the preceding character so as not to start inside a word or number, and returns a whole link or
 * nothing. After a match the scan resumes at the link's end, which keeps the results sorted and
 * apart. Characters are tested as ASCII bytes, so a letter outside ASCII ends a link. A separate
 * check decides which URLs may be opened.
 */
#include "platform/core/LinkDetector.h"

#include <optional>
#include <utility>

namespace zv {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isAlnum(char c) { return isDigit(c) || isAlpha(c); }

char toLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool isOneOf(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (toLower(a[i]) != toLower(b[i])) return false;
    }
    return true;
}

bool startsWithNoCase(std::string_view text, size_t at, std::string_view prefix) {
    // at may equal text.size() but not pass it, or substr throws. Near the end of the text the
    // piece is shorter than prefix and the size test fails.
    return equalsNoCase(text.substr(at, prefix.size()), prefix);
}

bool isUrlChar(char c) { return isAlnum(c) || isOneOf(c, "-._~:/?#[]@!$&'()*+,;=%"); }

bool isHostChar(char c) { return isAlnum(c) || c == '-' || c == '.'; }

// Drops trailing punctuation that belongs to the sentence rather than the
// address; a closing bracket stays when it closes one opened inside.
size_t trimUrlEnd(std::string_view text, size_t begin, size_t end) {
    // Zero when the brackets balance, below zero when more close than open. For an address ending
    // in b_(c)). the count is -1: the dot goes, then one bracket, and the other stays.
    int parens = 0;
    int brackets = 0;
    for (size_t i = begin; i < end; ++i) {
        switch (text[i]) {
            case '(': ++parens; break;
            case ')': --parens; break;
            case '[': ++brackets; break;
            case ']': --brackets; break;
            default: break;
        }
    }
    while (end > begin) {
        const char last = text[end - 1];
        if (isOneOf(last, ".,;:!?'*")) {
            --end;
        } else if (last == ')' && parens < 0) {
            ++parens;
            --end;
        } else if (last == ']' && brackets < 0) {
            ++brackets;
            --end;
        } else {
            break;
        }
    }
    return end;
}

// Labels separated by dots, none empty or edged with '-', the last one a
// top-level domain of at least two letters.
bool isDomainName(std::string_view host) {
    size_t labels = 0;
    size_t start = 0;
    while (true) {
        const size_t dot = host.find('.', start);
        const std::string_view label = host.substr(start, dot == std::string_view::npos ? dot : dot - start);
        // An empty host, a leading or trailing dot and two dots in a row all show up here as an
        // empty label.
        if (label.empty() || label.front() == '-' || label.back() == '-') return false;
        ++labels;
        if (dot == std::string_view::npos) {
            // The last label must be letters only, so a dotted number such as 1.2.3 is refused.
            if (label.size() < 2) return false;
            for (char c : label) {
                if (!isAlpha(c)) return false;
            }
            return labels >= 2;
        }
        start = dot + 1;
    }
}

std::optional<DetectedLink> matchSchemeUrl(std::string_view text, size_t at) {
    if (at > 0 && isAlnum(text[at - 1])) return std::nullopt;
    size_t hostBegin = 0;
    if (startsWithNoCase(text, at, "http://"))
        hostBegin = at + 7;
    else if (startsWithNoCase(text, at, "https://"))
        hostBegin = at + 8;
    else
        return std::nullopt;
    // Only the first character of the host is checked, so a host without a dot passes; '[' lets in
    // a bracketed IPv6 host.
    if (hostBegin >= text.size() || !(isAlnum(text[hostBegin]) || text[hostBegin] == '[')) return std::nullopt;
    size_t end = hostBegin;
    while (end < text.size() && isUrlChar(text[end])) ++end;
    end = trimUrlEnd(text, at, end);
    if (end <= hostBegin) return std::nullopt;
    return DetectedLink{at, end, std::string(text.substr(at, end - at)), DetectedLink::Kind::Web};
}

std::optional<DetectedLink> matchWwwUrl(std::string_view text, size_t at) {
    if (at > 0 && (isAlnum(text[at - 1]) || isOneOf(text[at - 1], "@._-/"))) return std::nullopt;
    if (!startsWithNoCase(text, at, "www.")) return std::nullopt;
    size_t hostEnd = at;
    while (hostEnd < text.size() && isHostChar(text[hostEnd])) ++hostEnd;
    size_t end = hostEnd;
    if (end < text.size() && isOneOf(text[end], "/?#:")) {
        while (end < text.size() && isUrlChar(text[end])) ++end;
    }
    end = trimUrlEnd(text, at, end);
    // A sentence's final dot is also a host character, so when trimming cuts into the host its end
    // moves back too; otherwise the domain test would see an empty last label.
    if (end < hostEnd) hostEnd = end;
    if (hostEnd < at + 4) return std::nullopt;
    if (!isDomainName(text.substr(at + 4, hostEnd - (at + 4)))) return std::nullopt;
    return DetectedLink{at, end, "http://" + std::string(text.substr(at, end - at)), DetectedLink::Kind::Web};
}

bool isEmailLocalChar(char c) { return isAlnum(c) || isOneOf(c, "._%+-"); }

std::optional<DetectedLink> matchEmail(std::string_view text, size_t at) {
    // An address is tried only from the first character of its run, so a refused one is not
    // matched again from its middle.
    if (!isAlnum(text[at]) || (at > 0 && (isEmailLocalChar(text[at - 1]) || text[at - 1] == '@'))) return std::nullopt;
    size_t atSign = at;
    while (atSign < text.size() && isEmailLocalChar(text[atSign])) ++atSign;
    // text[at] is a letter or digit, so atSign is past at and atSign - 1 stays inside the run.
    if (atSign >= text.size() || text[atSign] != '@' || text[atSign - 1] == '.') return std::nullopt;
    size_t end = atSign + 1;
    while (end < text.size() && isHostChar(text[end])) ++end;
    while (end > atSign + 1 && isOneOf(text[end - 1], ".-")) --end;
    if (!isDomainName(text.substr(atSign + 1, end - atSign - 1))) return std::nullopt;
    return DetectedLink{at, end, "mailto:" + std::string(text.substr(at, end - at)), DetectedLink::Kind::Email};
}

// Enough to tell a phone number from the longest allowed one.
constexpr size_t maxPhoneDigits = 15;

struct PhoneGroup {
    size_t end = 0;
    size_t digits = 0;
};

// A run of digits, or one in parentheses.
std::optional<PhoneGroup> readPhoneGroup(std::string_view text, size_t at) {
    const bool parenthesized = at < text.size() && text[at] == '(';
    size_t i = parenthesized ? at + 1 : at;
    size_t digits = 0;
    // Stops at 16 digits, one past the limit: enough for the caller to refuse the number without
    // reading on.
    while (i < text.size() && isDigit(text[i]) && digits <= maxPhoneDigits) {
        ++i;
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (parenthesized) {
        if (i >= text.size() || text[i] != ')') return std::nullopt;
        ++i;
    }
    return PhoneGroup{i, digits};
}

bool looksLikeYear(std::string_view digits) {
    // Accepts 1000 to 1999 and 2000 to 2099.
    return digits.size() == 4 && (digits[0] == '1' || (digits[0] == '2' && digits[1] == '0'));
}

std::optional<DetectedLink> matchPhone(std::string_view text, size_t at) {
    if (at > 0) {
        const char before = text[at - 1];
        if (isAlnum(before) || isOneOf(before, "+-._/@#&=%")) return std::nullopt;
        // A comma or colon blocks the match only after a digit, as in 1,2345678; after a word it
        // may introduce a number.
        if (at > 1 && isOneOf(before, ",:") && isDigit(text[at - 2])) return std::nullopt;
    }
    size_t i = at;
    const bool plus = text[i] == '+';
    if (plus) ++i;

    std::vector<PhoneGroup> groups;
    std::vector<size_t> groupBegins;
    char separatorKind = 0;  // '-' or '.' once one is seen between groups
    bool mixedSeparators = false;
    bool anyDot = false;
    size_t digits = 0;

    auto first = readPhoneGroup(text, i);
    if (!first) return std::nullopt;
    groupBegins.push_back(i);
    groups.push_back(*first);
    digits += first->digits;
    size_t end = first->end;

    // The gap may be empty, as in (01632)960123. end moves only when another group follows, so a
    // trailing space or mark stays outside the link.
    while (digits <= maxPhoneDigits) {
        // The gap: an optional space, an optional '-' or '.', an optional space.
        size_t j = end;
        char mark = 0;
        if (j < text.size() && text[j] == ' ') ++j;
        if (j < text.size() && (text[j] == '-' || text[j] == '.')) {
            mark = text[j];
            ++j;
            if (j < text.size() && text[j] == ' ') ++j;
        }
        const auto group = readPhoneGroup(text, j);
        if (!group) break;
        if (mark != 0) {
            // The mix matters only to the date test below; a phone number may use both marks.
            if (separatorKind != 0 && separatorKind != mark) mixedSeparators = true;
            separatorKind = mark;
            anyDot = anyDot || mark == '.';
        }
        groupBegins.push_back(j);
        groups.push_back(*group);
        digits += group->digits;
        end = group->end;
    }

    if (digits < 7 || digits > maxPhoneDigits) return std::nullopt;
    // Here the digits run on into a word or an e-mail address.
    if (end < text.size() && (isAlnum(text[end]) || text[end] == '@')) return std::nullopt;

    // A country code or a "(0)" may be one digit; a list of single digits is no number.
    size_t singleDigitGroups = 0;
    for (const PhoneGroup& g : groups) singleDigitGroups += g.digits == 1 ? 1 : 0;
    if (singleDigitGroups > 2) return std::nullopt;
    if (anyDot) {
        if (groups.size() < 3) return std::nullopt;
        for (const PhoneGroup& g : groups) {
            if (g.digits < 2) return std::nullopt;
        }
    }
    auto groupText = [&](size_t k) { return text.substr(groupBegins[k], groups[k].end - groupBegins[k]); };
    if (!plus && groups.size() == 2 && separatorKind == '-') {
        const std::string_view from = groupText(0);
        const std::string_view to = groupText(1);
        // Both texts have four digits, so comparing them as text compares the numbers. 1350-1300
        // runs backwards and stays a phone number. A group in parentheses is no year, because its
        // text is longer than four.
        if (looksLikeYear(from) && looksLikeYear(to) && to >= from) return std::nullopt;
    }
    // 14.07.1789 has groups of 2, 2 and 4 digits, 1789-07-14 of 4, 2 and 2. With spaces alone
    // separatorKind is still 0 and the test is skipped.
    if (!plus && groups.size() == 3 && separatorKind != 0 && !mixedSeparators) {
        auto isDayOrMonth = [](size_t n) { return n == 1 || n == 2; };
        const size_t a = groups[0].digits;
        const size_t b = groups[1].digits;
        const size_t c = groups[2].digits;
        if ((isDayOrMonth(a) && isDayOrMonth(b) && c == 4) || (a == 4 && isDayOrMonth(b) && isDayOrMonth(c)))
            return std::nullopt;
    }

    std::string url = "tel:";
    if (plus) url += '+';
    for (size_t k = at; k < end; ++k) {
        // (01632) 960123 becomes tel:01632960123.
        if (isDigit(text[k])) url += text[k];
    }
    return DetectedLink{at, end, std::move(url), DetectedLink::Kind::Phone};
}

}  // namespace

std::vector<DetectedLink> detectLinks(std::string_view utf8text) {
    std::vector<DetectedLink> links;
    size_t i = 0;
    while (i < utf8text.size()) {
        const char c = utf8text[i];
        std::optional<DetectedLink> link;
        if (c == 'h' || c == 'H') link = matchSchemeUrl(utf8text, i);
        if (!link && isAlnum(c)) link = matchEmail(utf8text, i);
        if (!link && (c == 'w' || c == 'W')) link = matchWwwUrl(utf8text, i);
        if (!link && (isDigit(c) || c == '+' || c == '(')) link = matchPhone(utf8text, i);
        if (link) {
            i = link->end;
            links.push_back(std::move(*link));
        } else {
            ++i;
        }
    }
    return links;
}

bool isOpenableUrl(std::string_view url) {
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) return false;
    }
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view scheme = url.substr(0, colon);
    const std::string_view rest = url.substr(colon + 1);
    // A host must follow the two slashes: nothing after them, or a third slash, is refused.
    if (equalsNoCase(scheme, "http") || equalsNoCase(scheme, "https"))
        return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/';
    if (equalsNoCase(scheme, "mailto") || equalsNoCase(scheme, "tel")) return !rest.empty();
    return false;
}

}  // namespace zv
