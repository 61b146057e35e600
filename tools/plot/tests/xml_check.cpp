/*
 * Reads a text from front to back with one byte position and stops at the first thing that is not
 * well-formed. The main loop picks a branch from the characters at that position; the branch moves
 * the position past its construct, or records a problem and returns false, which ends the loop. A
 * stack of open element names ties end tags to start tags. The root's name and attributes and the
 * element count are gathered on the way, so after a failure they hold just what had been read by
 * then.
 */
#include "xml_check.h"

#include <cctype>
#include <vector>

namespace {

struct Parser {
    const std::string& text;
    std::size_t pos = 0;
    XmlCheck result;

    // Keeps the first problem only, with the position as it stands at the call, and returns false
    // so that callers can fail in one statement.
    bool fail(const std::string& what) {
        if (result.problem.empty()) result.problem = what + " at byte " + std::to_string(pos);
        return false;
    }
    // At the end of the text this compares an empty piece and gives false, so callers need no
    // bounds check; a position past the end would make compare throw.
    bool startsWith(const char* s) const { return text.compare(pos, std::char_traits<char>::length(s), s) == 0; }
    void skipSpace() {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    }
    bool skipPast(const char* end, const char* what) {
        std::size_t found = text.find(end, pos);
        if (found == std::string::npos) return fail("unterminated " + std::string(what));
        pos = found + std::char_traits<char>::length(end);
        return true;
    }

    // Bytes from 0x80 up count as name characters, so UTF-8 names pass without being decoded.
    static bool isNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == ':' || c >= 0x80; }
    static bool isNameChar(unsigned char c) { return isNameStart(c) || std::isdigit(c) || c == '-' || c == '.'; }
    bool name(std::string& out) {
        if (pos >= text.size() || !isNameStart(static_cast<unsigned char>(text[pos]))) return fail("name expected");
        std::size_t start = pos;
        while (pos < text.size() && isNameChar(static_cast<unsigned char>(text[pos]))) ++pos;
        out = text.substr(start, pos - start);
        return true;
    }

    // Character data or an attribute value: no '<', and every '&' starts a known reference.
    bool characterData(const std::string& data) {
        // The scan leaves pos alone, so a problem found here is reported at the start of the value
        // or text run.
        for (std::size_t i = 0; i < data.size(); ++i) {
            if (data[i] == '<') return fail("'<' in character data");
            if (data[i] != '&') continue;
            std::size_t end = data.find(';', i);
            if (end == std::string::npos) return fail("unterminated entity reference");
            std::string ref = data.substr(i + 1, end - i - 1);
            // The size test guards the read of ref[1] below; a bare &#; is not numeric and ends as
            // an unknown reference.
            bool numeric = ref.size() > 1 && ref[0] == '#';
            bool known = ref == "amp" || ref == "lt" || ref == "gt" || ref == "quot" || ref == "apos";
            if (numeric) {
                bool hex = ref[1] == 'x';
                // For &#x3bb; the digits are 3bb and pass as hexadecimal; &#x; leaves no digits
                // and is refused.
                std::string digits = ref.substr(hex ? 2 : 1);
                known = !digits.empty();
                for (unsigned char c : digits) known = known && (hex ? std::isxdigit(c) : std::isdigit(c));
            }
            if (!known) return fail("unknown entity reference &" + ref + ";");
            i = end;
        }
        return true;
    }

    bool startTag(std::vector<std::string>& open) {
        ++pos;
        std::string element;
        if (!name(element)) return false;
        std::map<std::string, std::string> attributes;
        // A tag cut off by the end of the text leaves the loop too: neither ending matches, and
        // name() then fails.
        while (true) {
            skipSpace();
            if (startsWith("/>") || startsWith(">")) break;
            std::string attribute;
            if (!name(attribute)) return false;
            skipSpace();
            if (!startsWith("=")) return fail("'=' expected after attribute " + attribute);
            ++pos;
            skipSpace();
            if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\'')) return fail("quoted value expected");
            char quote = text[pos++];
            std::size_t end = text.find(quote, pos);
            if (end == std::string::npos) return fail("unterminated attribute value");
            std::string value = text.substr(pos, end - pos);
            if (!characterData(value)) return false;
            if (!attributes.emplace(attribute, value).second) return fail("attribute " + attribute + " given twice");
            pos = end + 1;
        }
        ++result.elements;
        // A self-closing root leaves the stack empty again, so the recorded root name, not the
        // stack, tells a second root from the first.
        if (open.empty()) {
            if (!result.rootName.empty()) return fail("a second root element");
            result.rootName = element;
            result.rootAttributes = attributes;
        }
        if (startsWith("/>")) {
            pos += 2;
        } else {
            ++pos;
            open.push_back(element);
        }
        return true;
    }

    bool endTag(std::vector<std::string>& open) {
        pos += 2;
        std::string element;
        if (!name(element)) return false;
        skipSpace();
        if (!startsWith(">")) return fail("'>' expected");
        ++pos;
        // In <a><b></a> the top of the stack is b when a closes, so the end tag fails.
        if (open.empty() || open.back() != element) return fail("</" + element + "> closes nothing open");
        open.pop_back();
        return true;
    }

    bool document() {
        std::vector<std::string> open;
        while (pos < text.size()) {
            // The longer openers are tested before the plain <, which would match them all.
            if (startsWith("<!--")) {
                if (!skipPast("-->", "comment")) return false;
            } else if (startsWith("<?")) {
                if (!skipPast("?>", "processing instruction")) return false;
            } else if (startsWith("<![CDATA[")) {
                if (open.empty()) return fail("CDATA outside the root element");
                if (!skipPast("]]>", "CDATA section")) return false;
            } else if (startsWith("<!DOCTYPE")) {
                if (!result.rootName.empty()) return fail("DOCTYPE after the root element");
                if (!skipPast(">", "DOCTYPE")) return false;
            } else if (startsWith("</")) {
                if (!endTag(open)) return false;
            } else if (startsWith("<")) {
                if (!startTag(open)) return false;
            } else {
                // The byte at pos is not <, so the run holds at least one byte and the loop moves
                // on.
                std::size_t end = text.find('<', pos);
                std::string data = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
                if (open.empty() && data.find_first_not_of(" \t\r\n") != std::string::npos) {
                    return fail("text outside the root element");
                }
                if (!characterData(data)) return false;
                pos += data.size();
            }
        }
        if (!open.empty()) return fail("<" + open.back() + "> not closed");
        if (result.rootName.empty()) return fail("no root element");
        return true;
    }
};

}  // namespace

XmlCheck checkXml(const std::string& text) {
    Parser parser{text, 0, {}};
    // The result can be dropped: every false return has gone through fail(), so an empty problem
    // says the same as true.
    parser.document();
    return parser.result;
}
