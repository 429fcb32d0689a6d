// Refuses a message built by substituting into text that already had a value substituted: a
// call of QString::arg on what an earlier .arg( returned, in whatever expression it is made on
// (`QStringLiteral("%1 %2").arg(a).arg(b)`, `(….arg(a)).arg(b)`, `QString(….arg(a)).arg(b)`), or
// through a name that holds such a result, given or added to (`QString s = ….arg(a); … s.arg(b)`,
// `s += ….arg(a); … s.arg(b)`, `s.append(….arg(a))`). The second call reads the first value as part
// of its template, so a name holding "%1" (a student's file, say) would be rewritten in the
// message. Several values go in one call, `.arg(a, b)`, numbers through QString::number.
//   substitution_check <folder or file>...
// Every .cpp and .h below each folder (or each file named) is read; each place is printed as
// "<file>:<line>: …" and the check fails if there is any.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// The text with comments and the insides of string and character literals blanked (newlines
// kept), so that whatever is found in it is code, at the same offsets.
std::string Masked(const std::string &text)
{
    std::string out = text;
    const size_t n = text.size();
    auto blank = [&](size_t from, size_t to) {
        for (size_t j = from; j < to && j < n; ++j)
            if (out[j] != '\n')
                out[j] = ' ';
    };
    auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    size_t i = 0;
    while (i < n) {
        if (text.compare(i, 2, "//") == 0) {
            const size_t end = std::min(text.find('\n', i), n);
            blank(i, end);
            i = end;
        } else if (text.compare(i, 2, "/*") == 0) {
            const size_t close = text.find("*/", i + 2);
            const size_t end = close == std::string::npos ? n : close + 2;
            blank(i, end);
            i = end;
        } else if (text[i] == 'R' && i + 1 < n && text[i + 1] == '"' &&
                   (i == 0 || !isWord(text[i - 1]) || text[i - 1] == 'u' || text[i - 1] == 'U' ||
                    text[i - 1] == 'L' || text[i - 1] == '8')) {
            const size_t open = text.find('(', i + 2);
            if (open == std::string::npos)
                return out;
            const std::string closing = ")" + text.substr(i + 2, open - i - 2) + "\"";
            const size_t close = text.find(closing, open);
            const size_t end = close == std::string::npos ? n : close + closing.size();
            blank(i + 2, end - 1);
            i = end;
        } else if (text[i] == '"' ||
                   (text[i] == '\'' &&
                    !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1]))))) {
            // A quote after a digit is a digit separator (1'000), not a character literal.
            const char quote = text[i];
            size_t j = i + 1;
            while (j < n && text[j] != quote && text[j] != '\n')
                j += text[j] == '\\' ? 2 : 1;
            blank(i + 1, j);
            i = j + 1;
        } else {
            ++i;
        }
    }
    return out;
}

size_t SkipBlanks(const std::string &code, size_t at)
{
    while (at < code.size() && std::isspace(static_cast<unsigned char>(code[at])))
        ++at;
    return at;
}

// Where the call `.arg(` begins at `at` (after blanks), the offset of its opening bracket, else
// npos.
size_t ArgCallAt(const std::string &code, size_t at)
{
    at = SkipBlanks(code, at);
    if (at >= code.size() || code[at] != '.')
        return std::string::npos;
    at = SkipBlanks(code, at + 1);
    if (code.compare(at, 3, "arg") != 0)
        return std::string::npos;
    at = SkipBlanks(code, at + 3);
    return at < code.size() && code[at] == '(' ? at : std::string::npos;
}

// The offset of the bracket closing the one opened at `open`, else npos.
size_t Closing(const std::string &code, size_t open)
{
    int depth = 0;
    for (size_t j = open; j < code.size(); ++j) {
        if (code[j] == '(' || code[j] == '[' || code[j] == '{')
            ++depth;
        else if ((code[j] == ')' || code[j] == ']' || code[j] == '}') && --depth == 0)
            return j;
    }
    return std::string::npos;
}

bool IsWord(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

struct Place {
    size_t at;        // the offset of the second substitution
    size_t first;     // the offset of the first
    std::string name; // the name that carried the first one's result, if any
};

// The offset of the bracket opening the one closed at `close`, else npos.
size_t Opening(const std::string &code, size_t close)
{
    int depth = 0;
    for (size_t j = close + 1; j-- > 0;) {
        if (code[j] == ')' || code[j] == ']' || code[j] == '}')
            ++depth;
        else if ((code[j] == '(' || code[j] == '[' || code[j] == '{') && --depth == 0)
            return j;
    }
    return std::string::npos;
}

// Where the expression that the call at `dot` (`.arg(`) is made on begins: back over names joined
// by `.`, `->` or `::`, calls, subscripts, bracketed expressions and template arguments, so that
// `QString(a.arg(b))`, `(a.arg(b))` and `held.left(3)` are each the whole receiver.
size_t ReceiverStart(const std::string &code, size_t dot)
{
    size_t at = dot;
    while (at > 0 && std::isspace(static_cast<unsigned char>(code[at - 1])))
        --at;
    bool afterGroup = false;
    while (at > 0) {
        const char c = code[at - 1];
        if (c == ')' || c == ']' || c == '}') {
            const size_t open = Opening(code, at - 1);
            if (open == std::string::npos)
                return at;
            at = open;
            afterGroup = true;
            if (at > 0 && code[at - 1] == '>') { // a template's arguments: static_cast<QString>(…)
                int depth = 0;
                size_t j = at;
                while (j-- > 0) {
                    if (code[j] == '>')
                        ++depth;
                    else if (code[j] == '<' && --depth == 0)
                        break;
                }
                if (j == std::string::npos || j == 0)
                    return at;
                at = j;
            }
            continue;
        }
        if (!IsWord(c))
            return at;
        // A name before a bracket is its callee only when it touches it (`return (…)` is not).
        if (afterGroup && at < code.size() && std::isspace(static_cast<unsigned char>(code[at])))
            return at;
        size_t begin = at;
        while (begin > 0 && IsWord(code[begin - 1]))
            --begin;
        at = begin;
        size_t before = at;
        while (before > 0 && std::isspace(static_cast<unsigned char>(code[before - 1])))
            --before;
        if (before > 0 && code[before - 1] == '.')
            at = before - 1;
        else if (before > 1 &&
                 (code.compare(before - 2, 2, "->") == 0 || code.compare(before - 2, 2, "::") == 0))
            at = before - 2;
        else
            return at;
        while (at > 0 && std::isspace(static_cast<unsigned char>(code[at - 1])))
            --at;
        afterGroup = false;
    }
    return at;
}

// The first call of .arg in [from, to): the offset of its `.`, else npos.
size_t FirstArgCall(const std::string &code, size_t from, size_t to)
{
    for (size_t dot = code.find('.', from); dot < to; dot = code.find('.', dot + 1))
        if (ArgCallAt(code, dot) != std::string::npos)
            return dot;
    return std::string::npos;
}

// What a statement starting at a name gives it.
struct Given {
    size_t first = std::string::npos; // the .arg whose result it holds now, or npos
    size_t end = 0;                   // where the statement's value ends; 0 where it is none
    bool adds = false; // the value is added to what it held (`+=`, .append(…), .prepend(…), …)
};

// A name given a value at `nameEnd`: `name = …;`, `name += …;`, `Type name = …;`,
// `Type name(…);`, `Type name{…};`, or `name.append(…)` (also prepend, insert). It holds a
// substitution's result where the value holds a call of .arg anywhere (`a.arg(b) + c`, `cond ?
// a.arg(b) : c`), or, for a value in brackets, where the value is one (its last call).
Given GivenAt(const std::string &code, size_t nameEnd)
{
    Given given;
    size_t at = SkipBlanks(code, nameEnd);
    if (at >= code.size())
        return given;
    const bool assigns = code[at] == '=' && code.compare(at, 2, "==") != 0;
    const bool adds = code.compare(at, 2, "+=") == 0;
    if (assigns || adds) {
        // the statement's end: the first ';' outside brackets
        int depth = 0;
        size_t j = at + (adds ? 2 : 1);
        for (; j < code.size(); ++j) {
            const char c = code[j];
            if (c == '(' || c == '[' || c == '{')
                ++depth;
            else if (c == ')' || c == ']' || c == '}') {
                if (--depth < 0)
                    return given;
            } else if ((c == ';' || c == ',') && depth == 0)
                break;
        }
        given.end = j;
        given.adds = adds;
        given.first = FirstArgCall(code, at, j);
        return given;
    }
    if (code[at] == '.') {
        const size_t word = SkipBlanks(code, at + 1);
        for (const char *adding : {"append", "prepend", "insert"}) {
            const size_t length = std::char_traits<char>::length(adding);
            if (code.compare(word, length, adding) != 0 || IsWord(code[word + length]))
                continue;
            const size_t open = SkipBlanks(code, word + length);
            const size_t close =
                open < code.size() && code[open] == '(' ? Closing(code, open) : std::string::npos;
            if (close == std::string::npos)
                return given;
            given.end = close;
            given.adds = true;
            given.first = FirstArgCall(code, open, close);
            return given;
        }
        return given;
    }
    if (code[at] == ';') { // a name declared without a value (`QString s;`) holds none yet
        given.end = at;
        given.adds = true;
        return given;
    }
    if (code[at] != '(' && code[at] != '{')
        return given;
    const size_t close = Closing(code, at);
    if (close == std::string::npos)
        return given;
    const size_t after = SkipBlanks(code, close + 1);
    if (after >= code.size() || code[after] != ';')
        return given;
    given.end = close;
    // The value's last call: back from the bracket to its opening, then `.arg`.
    size_t last = close;
    while (last > at && std::isspace(static_cast<unsigned char>(code[last - 1])))
        --last;
    if (last == 0 || code[last - 1] != ')')
        return given;
    const size_t open = Opening(code, last - 1);
    if (open == std::string::npos || open <= at)
        return given;
    size_t word = open;
    while (word > 0 && std::isspace(static_cast<unsigned char>(code[word - 1])))
        --word;
    if (word < 3 || code.compare(word - 3, 3, "arg") != 0 || (word > 3 && IsWord(code[word - 4])))
        return given;
    size_t dot = word - 3;
    while (dot > 0 && std::isspace(static_cast<unsigned char>(code[dot - 1])))
        --dot;
    if (dot > 0 && code[dot - 1] == '.')
        given.first = dot - 1;
    return given;
}

// Whether the character before `at` makes the name there a member (`x.name`, `p->name`,
// `T::name`), not a name of its own.
bool IsMemberAt(const std::string &code, size_t at)
{
    size_t before = at;
    while (before > 0 && std::isspace(static_cast<unsigned char>(code[before - 1])))
        --before;
    return before > 0 && (code[before - 1] == '.' || code[before - 1] == ':' ||
                          (code[before - 1] == '>' && before > 1 && code[before - 2] == '-'));
}

std::vector<Place> SecondSubstitutions(const std::string &code)
{
    std::vector<Place> found;
    // A name given a .arg result holds it within the block the name was first given in (its
    // declaration, or the outermost block it was seen given in): a value given takes effect where
    // its statement ends (`s = s.arg(b)` reads the old s), and a value added keeps what it held.
    struct Held {
        std::string name;
        size_t first; // the .arg whose result it holds
        int depth;
    };
    struct Pending {
        std::string name;
        Given given;
    };
    struct Known {
        std::string name;
        int depth;
    };
    std::vector<Held> held;
    std::vector<Pending> pending;
    std::vector<Known> known;
    int depth = 0;
    const auto knownDepth = [&](const std::string &name) {
        for (const Known &k : known)
            if (k.name == name)
                return k.depth;
        known.push_back({name, depth});
        return depth;
    };
    for (size_t j = 0; j < code.size(); ++j) {
        for (auto p = pending.begin(); p != pending.end();) {
            if (p->given.end > j) {
                ++p;
                continue;
            }
            const int within = knownDepth(p->name);
            if (!p->given.adds)
                std::erase_if(held, [&](const Held &h) { return h.name == p->name; });
            if (p->given.first != std::string::npos)
                held.push_back({p->name, p->given.first, within});
            p = pending.erase(p);
        }
        const char c = code[j];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
            std::erase_if(held, [&](const Held &h) { return h.depth > depth; });
            std::erase_if(known, [&](const Known &k) { return k.depth > depth; });
        } else if (c == '.' && ArgCallAt(code, j) != std::string::npos) {
            // A call of .arg on what holds a substitution: an earlier .arg's result anywhere in
            // the expression it is made on, or a name that holds one.
            const size_t start = ReceiverStart(code, j);
            if (const size_t first = FirstArgCall(code, start, j); first != std::string::npos) {
                found.push_back({j, first, {}});
                continue;
            }
            for (size_t w = start; w < j; ++w) {
                if (!IsWord(code[w]) || (w > start && IsWord(code[w - 1])))
                    continue;
                size_t end = w;
                while (end < j && IsWord(code[end]))
                    ++end;
                const std::string name = code.substr(w, end - w);
                const bool called = SkipBlanks(code, end) < j && code[SkipBlanks(code, end)] == '(';
                if (!called && !IsMemberAt(code, w))
                    for (const Held &h : held)
                        if (h.name == name) {
                            found.push_back({j, h.first, name});
                            w = j;
                            break;
                        }
                w = std::max(w, end - 1);
            }
        } else if (IsWord(c) && (j == 0 || !IsWord(code[j - 1]))) {
            size_t end = j;
            while (end < code.size() && IsWord(code[end]))
                ++end;
            const std::string name = code.substr(j, end - j);
            if (!IsMemberAt(code, j) && !std::isdigit(static_cast<unsigned char>(code[j])))
                if (const Given given = GivenAt(code, end); given.end != 0)
                    pending.push_back({name, given});
            j = end - 1;
        }
    }
    return found;
}

int LineOf(const std::string &text, size_t at)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

} // namespace

int main(int argc, char **argv)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        if (fs::is_directory(argv[i])) {
            for (const auto &entry : fs::recursive_directory_iterator(argv[i]))
                if (entry.is_regular_file() &&
                    (entry.path().extension() == ".cpp" || entry.path().extension() == ".h"))
                    files.push_back(entry.path());
        } else {
            files.emplace_back(argv[i]);
        }
    }
    std::sort(files.begin(), files.end());
    int places = 0;
    for (const fs::path &file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
            return 2;
        }
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string text = buffer.str();
        for (const Place &place : SecondSubstitutions(Masked(text))) {
            ++places;
            if (place.name.empty())
                std::printf("%s:%d: .arg( called on the result of the .arg( at line %d: put "
                            "every value in one call, .arg(a, b)\n",
                            file.c_str(), LineOf(text, place.at), LineOf(text, place.first));
            else
                std::printf("%s:%d: .arg( called on %s, which holds the result of the .arg( at "
                            "line %d: put every value in one call, .arg(a, b)\n",
                            file.c_str(), LineOf(text, place.at), place.name.c_str(),
                            LineOf(text, place.first));
        }
    }
    std::printf("%zu files read, %d second substitutions\n", files.size(), places);
    return places == 0 ? 0 : 1;
}
