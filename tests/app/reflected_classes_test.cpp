#include "app/reflected_classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace lr {
namespace {

namespace fs = std::filesystem;

// What one LR_REFLECT in the sources says about its class, read from the text.
struct Declared {
    std::string file;
    std::vector<std::string> fields;        // "name" or "static name", in order
    std::vector<std::string> ops;           // "name" or "static name", in order
    std::vector<std::string> readOnly;      // fields that refuse writes
};

// The text of one macro call from its opening parenthesis to the matching close,
// stepping over string and character literals.
std::string callText(const std::string& text, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            for (++i; i < text.size() && text[i] != c; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return text.substr(open, i - open + 1);
        }
    }
    return text.substr(open);
}

// Every class that declares itself with LR_REFLECT under src/ (the macro's own
// definition and its example in a comment are not calls: they do not start a line).
std::map<std::string, Declared> declaredClasses() {
    std::map<std::string, Declared> out;
    const std::regex head(R"(^LR_REFLECT\((\w+)\s*,)");
    const std::regex member(
        R"re(\b(field|readOnlyField|staticField|property\s*<(?:[^<>]|<[^<>]*>)*>|op|routine|staticOp)\s*\(\s*"([^"]+)")re");
    for (const auto& e : fs::recursive_directory_iterator(fs::path(LR_SOURCE_DIR) / "src")) {
        if (!e.is_regular_file() || e.path().extension() != ".cpp") continue;
        std::ifstream in(e.path());
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string text = ss.str();
        for (std::size_t at = text.find("LR_REFLECT("); at != std::string::npos;
             at = text.find("LR_REFLECT(", at + 1)) {
            if (at != 0 && text[at - 1] != '\n') continue;
            const std::string call = callText(text, at + std::string("LR_REFLECT").size());
            std::smatch m;
            const std::string opening = text.substr(at, 200);
            if (!std::regex_search(opening, m, head)) continue;
            const std::string name = m[1];
            EXPECT_EQ(out.count(name), 0u) << name << " declares itself twice: " << out[name].file << " and "
                                           << e.path().string();
            Declared d;
            d.file = fs::relative(e.path(), LR_SOURCE_DIR).string();
            const auto end = std::sregex_iterator();
            for (auto it = std::sregex_iterator(call.begin(), call.end(), member); it != end; ++it) {
                const std::string kind = (*it)[1];
                const std::string memberName = (*it)[2];
                if (kind == "field" || kind == "readOnlyField" || kind.rfind("property", 0) == 0)
                    d.fields.push_back(memberName);
                else if (kind == "staticField")
                    d.fields.push_back("static " + memberName);
                else if (kind == "op" || kind == "routine")  // routine() is checked at registration
                    d.ops.push_back(memberName);
                else
                    d.ops.push_back("static " + memberName);
                if (kind == "readOnlyField") d.readOnly.push_back(memberName);
            }
            out[name] = d;
        }
    }
    return out;
}

// A class whose LR_REFLECT is not listed is never registered, and nothing else says so:
// the driver and the developer panel just cannot reach it. A listed class with no
// LR_REFLECT fails to link. Here the lists, the registry they fill and the declarations
// in the sources are held to one another, class by class and member by member.
TEST(ReflectedClassesTest, TheListsAgreeWithTheClassesThatDeclareThemselves) {
    const auto declared = declaredClasses();
    ASSERT_GT(declared.size(), 20u) << "the sources were not found under " << LR_SOURCE_DIR;

    const auto listed = reflectedClassNames();
    std::set<std::string> listedSet;
    for (const auto& n : listed) EXPECT_TRUE(listedSet.insert(n).second) << n << " is listed twice";
    for (const auto& [name, d] : declared)
        EXPECT_TRUE(listedSet.count(name)) << name << " declares itself with LR_REFLECT in " << d.file
                                           << " but no reflected_*.h list names it";
    for (const auto& n : listedSet)
        EXPECT_TRUE(declared.count(n)) << n << " is listed but its LR_REFLECT was not found";

    ReflectRegistry registry;
    registerReflectedClasses(registry);
    const auto registered = registry.classNames();
    EXPECT_EQ(std::set<std::string>(registered.begin(), registered.end()), listedSet);

    for (const auto& [name, d] : declared) {
        const ReflectClass* k = registry.find(name);
        if (!k) continue;  // reported above
        std::vector<std::string> fields, ops, readOnly;
        for (const auto& f : k->fields) {
            fields.push_back(f.isStatic ? "static " + f.name : f.name);
            if (!f.set && !f.isStatic) readOnly.push_back(f.name);
        }
        for (const auto& o : k->ops) ops.push_back(o.isStatic ? "static " + o.name : o.name);
        EXPECT_EQ(fields, d.fields) << name << " (" << d.file << ")";
        EXPECT_EQ(ops, d.ops) << name << " (" << d.file << ")";
        for (const auto& r : d.readOnly)
            EXPECT_NE(std::find(readOnly.begin(), readOnly.end(), r), readOnly.end())
                << name << "." << r << " is declared read-only but takes writes";
        for (const auto& f : k->fields) EXPECT_TRUE(f.get) << name << "." << f.name << " cannot be read";
    }
}

}  // namespace
}  // namespace lr
