#pragma once
// Finds web addresses, e-mail addresses and telephone numbers in plain text,
// so a text view can show them as active links.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

struct DetectedLink {
    size_t begin = 0;  // byte offsets into the text: [begin, end)
    size_t end = 0;
    std::string url;  // what opening the link hands to the desktop
    enum class Kind { Web, Email, Phone } kind = Kind::Web;

    bool operator==(const DetectedLink&) const = default;
};

// Links in the text, sorted by position and never overlapping.
//
// Web: "http://" and "https://" addresses (url is the text itself) and
// "www.host.tld..." (url gets "http://" in front). They run over URL
// characters; trailing . , ; : ! ? ' * and an unbalanced ) or ] are left out.
// E-mail: local@domain.tld, url "mailto:" + the address.
// Phone: an optional leading '+', then 7 to 15 digits in groups separated by a
// space, '-' or '.' (a space may stand on either side of '-' or '.'), a group
// possibly in parentheses, as in "+44 1632 960 123", "(01632) 960123",
// "555-0199". Not taken as phones: numbers inside words, year ranges such as
// "1300-1350", dates such as "14.07.1789", runs of more than two one-digit
// groups ("1 2 3 4 5 6 7"), and dotted numbers that are not three or more
// groups of at least two digits ("3.14159265"). url is "tel:" with only the
// '+' and the digits.
std::vector<DetectedLink> detectLinks(std::string_view utf8text);

// True for URLs that may be handed to the desktop's opener: scheme http,
// https, mailto or tel (any letter case), something after the scheme ("//"
// and a host for http and https), and only printable ASCII: no spaces,
// control characters or other bytes.
bool isOpenableUrl(std::string_view url);

}  // namespace zv
