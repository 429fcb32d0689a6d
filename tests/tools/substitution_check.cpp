// Refuses a message built by substituting into text that already had a value substituted: a
// call of QString::arg on what an earlier .arg( returned, written as a chain
// (`QStringLiteral("%1 %2").arg(a).arg(b)`) or through a name that holds such a result
// (`QString s = ….arg(a); … s.arg(b)`). The second call reads the first value as part of its
// template, so a name holding "%1" (a student's file, say) would be rewritten in the message.
// Several values go in one call, `.arg(a, b)`, numbers through QString::number.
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

// The plain name (not a member, not qualified) whose `.arg(` begins at `dot`, else empty.
std::string NameBefore(const std::string &code, size_t dot)
{
    size_t end = dot;
    while (end > 0 && std::isspace(static_cast<unsigned char>(code[end - 1])))
        --end;
    size_t begin = end;
    while (begin > 0 && IsWord(code[begin - 1]))
        --begin;
    if (begin == end || std::isdigit(static_cast<unsigned char>(code[begin])))
        return {};
    size_t before = begin;
    while (before > 0 && std::isspace(static_cast<unsigned char>(code[before - 1])))
        --before;
    if (before > 0 && (code[before - 1] == '.' || code[before - 1] == ':' ||
                       (code[before - 1] == '>' && before > 1 && code[before - 2] == '-')))
        return {};
    return code.substr(begin, end - begin);
}

// A name given a value at `at` (`name = …;`, `Type name = …;`, `Type name(…);`,
// `Type name{…};`), whose value ends in a call of .arg: the offset of that call's `.`, else npos.
// `end` is set to where the statement ends.
size_t ArgResultAssigned(const std::string &code, size_t nameEnd, size_t &end)
{
    size_t at = SkipBlanks(code, nameEnd);
    if (at >= code.size())
        return std::string::npos;
    size_t valueEnd;
    if (code[at] == '=' && code.compare(at, 2, "==") != 0) {
        // the statement's end: the first ';' outside brackets
        int depth = 0;
        size_t j = at + 1;
        for (; j < code.size(); ++j) {
            const char c = code[j];
            if (c == '(' || c == '[' || c == '{')
                ++depth;
            else if (c == ')' || c == ']' || c == '}') {
                if (--depth < 0)
                    return std::string::npos;
            } else if ((c == ';' || c == ',') && depth == 0)
                break;
        }
        valueEnd = j;
    } else if (code[at] == '(' || code[at] == '{') {
        const size_t close = Closing(code, at);
        if (close == std::string::npos)
            return std::string::npos;
        const size_t after = SkipBlanks(code, close + 1);
        if (after >= code.size() || code[after] != ';')
            return std::string::npos;
        valueEnd = close; // the value's last call closes just before the bracket
    } else {
        return std::string::npos;
    }
    end = valueEnd;
    // The value's last call: walk back over blanks to a ')' and its opening, then `.arg`.
    size_t last = valueEnd;
    while (last > at && std::isspace(static_cast<unsigned char>(code[last - 1])))
        --last;
    if (last == 0 || code[last - 1] != ')')
        return std::string::npos;
    int depth = 0;
    size_t open = last - 1;
    for (;; --open) {
        if (code[open] == ')' || code[open] == ']' || code[open] == '}')
            ++depth;
        else if ((code[open] == '(' || code[open] == '[' || code[open] == '{') && --depth == 0)
            break;
        if (open == at)
            return std::string::npos;
    }
    size_t word = open;
    while (word > 0 && std::isspace(static_cast<unsigned char>(code[word - 1])))
        --word;
    if (word < 3 || code.compare(word - 3, 3, "arg") != 0 || (word > 3 && IsWord(code[word - 4])))
        return std::string::npos;
    size_t dot = word - 3;
    while (dot > 0 && std::isspace(static_cast<unsigned char>(code[dot - 1])))
        --dot;
    return dot > 0 && code[dot - 1] == '.' ? dot - 1 : std::string::npos;
}

std::vector<Place> SecondSubstitutions(const std::string &code)
{
    std::vector<Place> found;
    // Chains: a call's result called on again.
    for (size_t dot = code.find('.'); dot != std::string::npos; dot = code.find('.', dot + 1)) {
        const size_t open = ArgCallAt(code, dot);
        if (open == std::string::npos)
            continue;
        const size_t close = Closing(code, open);
        if (close == std::string::npos)
            break;
        const size_t next = SkipBlanks(code, close + 1);
        if (ArgCallAt(code, next) != std::string::npos)
            found.push_back({next, dot, {}});
    }
    // Names: a name given a .arg result, then called on within the block it was given in. A
    // value given takes effect where its statement ends (`s = s.arg(b)` reads the old s).
    struct Held {
        std::string name;
        size_t first; // the .arg whose result it holds, or npos: it holds something else
        int depth;
        size_t from;
    };
    std::vector<Held> held, given;
    int depth = 0;
    for (size_t j = 0; j < code.size(); ++j) {
        for (auto g = given.begin(); g != given.end();) {
            if (g->from > j) {
                ++g;
                continue;
            }
            std::erase_if(held, [&](const Held &h) { return h.name == g->name; });
            if (g->first != std::string::npos)
                held.push_back(*g);
            g = given.erase(g);
        }
        const char c = code[j];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
            std::erase_if(held, [&](const Held &h) { return h.depth > depth; });
        } else if (IsWord(c) && (j == 0 || !IsWord(code[j - 1]))) {
            size_t end = j;
            while (end < code.size() && IsWord(code[end]))
                ++end;
            const std::string name = code.substr(j, end - j);
            const size_t open = ArgCallAt(code, end);
            if (open != std::string::npos && NameBefore(code, code.find('.', end)) == name) {
                for (const Held &h : held)
                    if (h.name == name)
                        found.push_back({code.find('.', end), h.first, name});
            }
            const bool member = j > 0 && (code[j - 1] == '.' || code[j - 1] == ':' ||
                                          (code[j - 1] == '>' && j > 1 && code[j - 2] == '-'));
            size_t statementEnd = 0;
            const size_t first =
                member ? std::string::npos : ArgResultAssigned(code, end, statementEnd);
            if (statementEnd != 0)
                given.push_back({name, first, depth, statementEnd});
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
