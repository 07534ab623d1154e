/*
 * Converts asset entries to and from the text lines of an archive index, and applies an entry's
 * attribute strings to a material. Escaping keeps blanks free to separate fields and '=' free to
 * separate a key from its value; the parser splits on those raw characters first and unescapes
 * each piece afterwards. A malformed line costs only that line. The number helpers accept a value
 * only when its whole text is consumed.
 */
#include "toolkit/assets/OMediaOmtIndex.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "toolkit/assets/OMedia3DMaterial.h"

namespace {
// Takes both letter cases, although omt_EscapeIndexField writes capitals; -1 marks a character
// that is no hex digit.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string omt_EscapeIndexField(std::string_view raw)
{
    static const char* hex = "0123456789ABCDEF";
    // An empty field needs a visible mark, since nothing between two blanks would vanish when the
    // parser splits the line. A real "-" therefore becomes %2D, which unescapes back to "-".
    if (raw.empty() || raw == "-")
        return raw.empty() ? "-" : "%2D";
    std::string out;
    for (char ch : raw) {
        // Without the unsigned cast, bytes from 0x80 up could be negative and index before the
        // start of hex. A space, 0x20, splits into digits 2 and 0 and gives %20.
        unsigned char c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7F || c == '%' || c == '=') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

bool omt_UnescapeIndexField(std::string_view field, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '%') {
            out += field[i];
            continue;
        }
        // Two digits must follow the percent sign: "%4" has size 2, so 0 + 2 >= 2 refuses it. On
        // failure out keeps what was decoded so far.
        if (i + 2 >= field.size())
            return false;
        int hi = HexValue(field[i + 1]), lo = HexValue(field[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        out += char(hi * 16 + lo);
        i += 2;
    }
    return true;
}

std::string omt_FormatOmtIndexLine(const OMediaDBEntry& e)
{
    std::string line = omt_FourCCToString(e.type);
    line += ' ';
    line += std::to_string(e.id);
    line += ' ';
    line += omt_EscapeIndexField(e.name);
    line += ' ';
    line += omt_EscapeIndexField(e.path);
    for (const auto& [k, v] : e.attributes) {
        line += ' ';
        line += omt_EscapeIndexField(k);
        line += '=';
        // An empty value is written as nothing after the '=', because the parser gives "-" a
        // special meaning only in the name and path fields.
        line += v.empty() ? std::string() : omt_EscapeIndexField(v);
    }
    return line;
}

std::vector<OMediaDBEntry> omt_ParseOmtIndex(std::string_view text, std::vector<std::string>* problems)
{
    std::vector<OMediaDBEntry> out;
    size_t lineNo = 0;
    auto problem = [&](const std::string& why) {
        if (problems)
            problems->push_back("line " + std::to_string(lineNo) + ": " + why);
    };
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // May step past the end of the text, which ends the loop; a final newline thus adds no
        // extra empty line.
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        std::vector<std::string_view> tokens;
        size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
            size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                ++i;
            if (i > start)
                tokens.push_back(line.substr(start, i - start));
        }
        if (tokens.empty() || tokens[0][0] == '#')
            continue;
        // Counts accepted entries and comes after the skip above, so blank lines and comments
        // beyond a full index raise no problem.
        if (out.size() >= omc_MaxIndexEntries) {
            problem("too many entries, the rest is ignored");
            break;
        }
        if (tokens.size() < 4) {
            problem("fewer than four fields");
            continue;
        }
        if (tokens[0].size() != 4) {
            problem("type is not four characters");
            continue;
        }
        OMediaDBEntry e;
        e.type = omt_FourCCFrom({tokens[0][0], tokens[0][1], tokens[0][2], tokens[0][3], '\0'});
        // from_chars stops at the first character that does not fit, so "12x" parses as 12 and
        // only the end pointer check refuses it. A number too large for the id sets ec.
        auto r = std::from_chars(tokens[1].data(), tokens[1].data() + tokens[1].size(), e.id);
        if (r.ec != std::errc() || r.ptr != tokens[1].data() + tokens[1].size()) {
            problem("bad id");
            continue;
        }
        bool ok = true;
        // The raw token is compared before unescaping, so "-" leaves the name empty while "%2D"
        // yields a real dash.
        if (tokens[2] != "-" && !omt_UnescapeIndexField(tokens[2], e.name))
            ok = false;
        if (tokens[3] != "-" && !omt_UnescapeIndexField(tokens[3], e.path))
            ok = false;
        for (size_t t = 4; ok && t < tokens.size(); ++t) {
            // The first '=' splits the token: "a=b=c" gives key "a" and value "b=c". A repeated
            // key keeps its last value.
            size_t eq = tokens[t].find('=');
            std::string k, v;
            if (eq == std::string_view::npos || eq == 0 || !omt_UnescapeIndexField(tokens[t].substr(0, eq), k) ||
                !omt_UnescapeIndexField(tokens[t].substr(eq + 1), v))
                ok = false;
            else
                e.attributes[k] = v;
        }
        if (!ok) {
            problem("bad name, path or attribute");
            continue;
        }
        out.push_back(std::move(e));
    }
    return out;
}

namespace {
bool ParseFloats(const std::string& s, float* out, int n)
{
    const char* p = s.c_str();
    for (int i = 0; i < n; ++i) {
        char* end = nullptr;
        // strtof leaves end at p when it reads no number, which also catches an empty item as in
        // "1,,2". It accepts "nan" and "inf" too, so callers that need finite values check for
        // them.
        out[i] = std::strtof(p, &end);
        if (end == p)
            return false;
        p = end;
        if (i + 1 < n) {
            if (*p != ',')
                return false;
            ++p;
        }
    }
    return *p == '\0';
}

// Colour components are 0..1; NaN fails both comparisons.
bool InUnitRange(const float* f, int n)
{
    for (int i = 0; i < n; ++i)
        if (!(f[i] >= 0.0f && f[i] <= 1.0f))
            return false;
    return true;
}

// A finite factor as an int; far values are cut before the conversion, which could not hold them.
int BlendFactor(float f) { return int(std::clamp(f, -1.0f, float(omblendfc_Count))); }

bool ParseLong(const std::string& s, long& out)
{
    const char* b = s.data();
    const char* e = b + s.size();
    int base = 10;
    // Hex is recognised only with a digit after the prefix: "0x1F" gives 31, while "0x" is read as
    // decimal 0 and refused for its leftover 'x'.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        b += 2;
        base = 16;
    }
    auto r = std::from_chars(b, e, out, base);
    return r.ec == std::errc() && r.ptr == e;
}
}  // namespace

bool omt_ReadMaterialAttributes(const std::map<std::string, std::string>& attributes, OMedia3DMaterial& m,
                                int32_t& textureId, std::vector<std::string>* problems)
{
    bool ok = true;
    textureId = -1;
    for (const auto& [key, value] : attributes) {
        float f[4];
        long n = 0;
        // Colour and weights share one setter, so each branch passes the other half back
        // unchanged. The map visits "color" before "weights", and the second call picks up the
        // colour just set.
        const float* w = m.get_color_weights();
        bool good = true;
        // In each branch good takes the result of the whole check, and the setter runs only when
        // it is true. Blend factors must be finite before BlendFactor converts them to int.
        if (key == "color")
            (good = ParseFloats(value, f, 4) && InUnitRange(f, 4))
                ? m.set_color({f[0], f[1], f[2], f[3]}, w[0], w[1], w[2], w[3])
                : void();
        else if (key == "weights")
            (good = ParseFloats(value, f, 4)) ? m.set_color(m.get_color(), f[0], f[1], f[2], f[3]) : void();
        else if (key == "blend")
            (good = ParseFloats(value, f, 2) && std::isfinite(f[0]) && std::isfinite(f[1]))
                ? m.set_blend(BlendFactor(f[0]), BlendFactor(f[1]))
                : void();
        else if (key == "mode")
            (good = ParseLong(value, n)) ? m.set_mode_setting(int(n)) : void();
        else if (key == "light")
            (good = ParseLong(value, n)) ? m.set_light_mode(int(n)) : void();
        else if (key == "flags")
            (good = ParseLong(value, n) && n >= 0 && n <= 0xFFFFFFFFL) ? m.set_flags(uint32_t(n)) : void();
        else if (key == "period")
            (good = ParseFloats(value, f, 1) && std::isfinite(f[0])) ? m.set_anim_period(f[0]) : void();
        else if (key == "texture")
            (good = ParseLong(value, n) && n >= INT32_MIN && n <= INT32_MAX) ? void(textureId = int32_t(n)) : void();
        else
            good = false;
        // A bad attribute does not end the loop, so the remaining good ones still reach the
        // material.
        if (!good) {
            ok = false;
            if (problems)
                problems->push_back(key + "=" + value);
        }
    }
    return ok;
}
