// The text of an INI file by the Windows profile rules, parsed once into an
// index of its header and key lines. Writes splice the text, so whatever they
// do not touch stays byte for byte.
#include <cstring>

#include "platform/inifile.h"

namespace {

// Blanks around names and values; Ctrl-Z is the DOS end-of-file mark some
// editors still leave at the end of a file.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\x1A'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

// Names and values end at a NUL, as the profile functions' C strings do.
std::string_view UpToNul(std::string_view s) { return s.substr(0, s.find('\0')); }

std::string_view StripQuotes(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// A value that the reader would change (trim its blanks, strip its quotes).
bool NeedsQuotes(std::string_view v) {
    if (v.empty()) return false;
    return IsBlank(v.front()) || IsBlank(v.back()) || StripQuotes(v).size() != v.size();
}

// UTF-16 text is held as UTF-8. A lone surrogate is kept as its own three-byte
// form, so any file goes back to exactly the units it came in.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::string Utf16ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](std::size_t i) { return std::uint32_t(std::uint8_t(bytes[i])) | std::uint32_t(std::uint8_t(bytes[i + 1])) << 8; };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::uint32_t u = unit(i);
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            std::uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, u);
    }
    return out;
}

// The next code point of UTF-8 text at i; bytes that are no UTF-8 become
// U+FFFD one by one.
std::uint32_t NextCodePoint(std::string_view s, std::size_t& i) {
    std::uint8_t b = std::uint8_t(s[i++]);
    if (b < 0x80) return b;
    int more = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : -1;
    if (more < 0 || b >= 0xF5 || i + std::size_t(more) > s.size()) return 0xFFFD;
    std::uint32_t cp = b & (0x3F >> more);
    for (int k = 0; k < more; ++k) {
        std::uint8_t c = std::uint8_t(s[i + std::size_t(k)]);
        if ((c & 0xC0) != 0x80) return 0xFFFD;
        cp = cp << 6 | (c & 0x3F);
    }
    static const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[more] || cp > 0x10FFFF) return 0xFFFD;
    i += std::size_t(more);
    return cp;
}

std::string Utf8ToUtf16(std::string_view s) {
    std::string out;
    out.reserve(s.size() * 2);
    auto put = [&](std::uint32_t u) {
        out += char(u & 0xFF);
        out += char(u >> 8);
    };
    for (std::size_t i = 0; i < s.size();) {
        std::uint32_t cp = NextCodePoint(s, i);
        if (cp >= 0x10000) {
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

// True when the text is empty or its last line (which has its ending) is blank.
bool LastLineBlank(std::string_view t) {
    if (t.empty()) return true;
    std::size_t end = t.size() - (t.size() >= 2 && t.substr(t.size() - 2) == "\r\n" ? 2 : 1);
    if (end == 0) return true;
    std::size_t begin = t.find_last_of("\r\n", end - 1);
    begin = begin == std::string_view::npos ? 0 : begin + 1;
    for (std::size_t i = begin; i < end; ++i)
        if (!IsBlank(t[i])) return false;
    return true;
}

const char kUtf8Bom[] = "\xEF\xBB\xBF";
const char kUtf16LeBom[] = "\xFF\xFE";

}  // namespace

IniDocument::IniDocument(std::string_view bytes) {
    if (bytes.substr(0, 3) == kUtf8Bom) {
        encoding_ = Encoding::Utf8Bom;
        text_ = bytes.substr(3);
    } else if (bytes.substr(0, 2) == kUtf16LeBom) {
        encoding_ = Encoding::Utf16LE;
        bytes.remove_prefix(2);
        text_ = Utf16ToUtf8(bytes);
        if (bytes.size() % 2) tail_ = bytes.substr(bytes.size() - 1);
    } else {
        text_ = bytes;
    }
    Index();
}

std::string IniDocument::Bytes() const {
    switch (encoding_) {
    case Encoding::Utf8Bom: return kUtf8Bom + text_;
    case Encoding::Utf16LE: return kUtf16LeBom + Utf8ToUtf16(text_) + tail_;
    case Encoding::Plain: break;
    }
    return text_;
}

// One pass over the text: every header and key line, in order.
void IniDocument::Index() {
    entries_.clear();
    if (text_.size() > 0x7FFFFFFF) throw EIniFileError("An INI text of more than 2 GiB");  // offsets are 32-bit
    bool eolFound = false;
    const std::size_t n = text_.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t lineBegin = i;
        while (i < n && !IsLineEnd(text_[i])) ++i;
        const std::size_t lineEnd = i;
        if (i < n) {
            std::size_t eolSize = text_[i] == '\r' && i + 1 < n && text_[i + 1] == '\n' ? 2 : 1;
            if (!eolFound) eol_ = text_.substr(i, eolSize);
            eolFound = true;
            i += eolSize;
        }

        std::size_t b = lineBegin, e = lineEnd;
        while (b < e && IsBlank(text_[b])) ++b;
        while (e > b && IsBlank(text_[e - 1])) --e;
        if (b == e || text_[b] == ';') continue;  // blank or a comment

        Entry entry{std::uint32_t(lineBegin), std::uint32_t(lineEnd), std::uint32_t(i), 0, 0, 0, 0, 0, false};
        // Searches stay within the line, so reading costs one pass whatever the lines hold.
        const std::string_view line = std::string_view(text_).substr(b, e - b);
        std::size_t close = line[0] == '[' ? line.rfind(']') : std::string_view::npos;
        if (close != std::string_view::npos && close > 0) {
            close += b;
            // A header; one without "]" is a key line like any other.
            std::size_t nb = b + 1, ne = close;
            while (nb < ne && IsBlank(text_[nb])) ++nb;
            while (ne > nb && IsBlank(text_[ne - 1])) --ne;
            entry.header = true;
            entry.nameBegin = std::uint32_t(nb);
            entry.spelledEnd = std::uint32_t(ne);
        } else {
            std::size_t eq = line.find('=');
            eq = eq == std::string_view::npos ? e : b + eq;
            std::size_t ne = eq;  // no "=": the whole line names a key
            std::size_t vb = eq < e ? eq + 1 : e;
            while (ne > b && IsBlank(text_[ne - 1])) --ne;
            while (vb < e && IsBlank(text_[vb])) ++vb;
            entry.nameBegin = std::uint32_t(b);
            entry.spelledEnd = std::uint32_t(ne);
            entry.valueBegin = std::uint32_t(vb);
            entry.valueEnd = std::uint32_t(e);
        }
        const std::string_view spelled = std::string_view(text_).substr(entry.nameBegin, entry.spelledEnd - entry.nameBegin);
        entry.nameEnd = std::uint32_t(entry.nameBegin + UpToNul(spelled).size());
        entries_.push_back(entry);
    }
}

std::string_view IniDocument::Name(const Entry& e) const {
    return std::string_view(text_).substr(e.nameBegin, e.nameEnd - e.nameBegin);
}

// The first copy of the section. The keys before the first header are the
// section with the empty name, and it always exists.
IniDocument::Span IniDocument::FindSection(std::string_view section) const {
    Span span;
    std::size_t i = 0;
    if (section.empty()) {
        span.found = true;
    } else {
        for (; i < entries_.size(); ++i)
            if (entries_[i].header && SameName(Name(entries_[i]), section)) break;
        if (i == entries_.size()) return span;
        span.found = true;
        ++i;
    }
    span.first = i;
    while (i < entries_.size() && !entries_[i].header) ++i;
    span.end = i;
    return span;
}

long IniDocument::FindKey(const Span& span, std::string_view key) const {
    for (std::size_t i = span.first; i < span.end; ++i)
        if (SameName(Name(entries_[i]), key)) return long(i);
    return -1;
}

bool IniDocument::Find(std::string_view section, std::string_view key, std::string& value) const {
    Span span = FindSection(section);
    long at = span.found ? FindKey(span, key) : -1;
    if (at < 0) return false;
    const Entry& e = entries_[std::size_t(at)];
    std::string_view v = StripQuotes(UpToNul(std::string_view(text_).substr(e.valueBegin, e.valueEnd - e.valueBegin)));
    if (v.empty()) return false;
    value = v;
    return true;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    for (std::string_view part : {section, key, value})
        if (part.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
            throw EIniFileError("A settings name or value may not hold a line break or NUL: " + std::string(key));
    if (key.find('=') != std::string_view::npos) throw EIniFileError("A key name may not hold \"=\": " + std::string(key));

    std::string line = std::string(key) + "=";
    if (NeedsQuotes(value)) line.append("\"").append(value).append("\"");
    else line.append(value);

    Span span = FindSection(section);
    long at = span.found ? FindKey(span, key) : -1;
    if (at >= 0) {
        // Keep the key's own spelling; only the value changes.
        const Entry& e = entries_[std::size_t(at)];
        std::string spelled = text_.substr(e.nameBegin, e.spelledEnd - e.nameBegin);
        text_.replace(e.lineBegin, e.lineEnd - e.lineBegin, spelled + line.substr(key.size()));
    } else if (span.found) {
        // After the section's last key line, or right after its header.
        std::size_t pos = 0;
        const Entry* last = span.end > span.first ? &entries_[span.end - 1]
                            : span.first > 0      ? &entries_[span.first - 1]
                                                  : nullptr;
        std::string added = line + eol_;
        if (last) {
            pos = last->eolEnd;
            if (last->eolEnd == last->lineEnd) added = eol_ + added;  // the file's last line had no ending
        }
        text_.insert(pos, added);
    } else {
        if (!text_.empty() && !IsLineEnd(text_.back())) text_ += eol_;
        if (!LastLineBlank(text_)) text_ += eol_;  // a blank line before the new section
        text_.append("[").append(section).append("]").append(eol_).append(line).append(eol_);
    }
    Index();
}
