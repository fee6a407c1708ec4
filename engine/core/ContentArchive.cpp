/*
 * Holds the index handling that archives of different kinds can share: checking names, parsing the
 * index text and picking the names under a folder. parseIndex passes each listed name through
 * safeName, and `under` filters such a list without changing its order.
 */
#include "engine/core/ContentArchive.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "engine/core/ContentError.h"

namespace lw {

bool ContentArchive::safeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    std::stringstream ss(name);
    std::string part;
    while (std::getline(ss, part, '/'))
        if (part.empty() || part == "." || part == "..") return false;
    // getline yields no empty last part for "a/", so a trailing slash needs its own test.
    return name.back() != '/';
}

std::vector<std::string> ContentArchive::parseIndex(const std::string& text) {
    std::vector<std::string> names;
    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        // Skipped lines count too, so the number matches what an editor shows.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        if (!safeName(line))
            throw ContentError(kIndexName, "", "",
                               "line " + std::to_string(lineNumber) + ": '" + line +
                                   "' is not the name of a file inside the content folder");
        names.push_back(line);
    }
    // Folders before the names that merely start like them ("a/x" before "a-b/x"), as a
    // folder's listing would give them.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return std::filesystem::path(a) < std::filesystem::path(b);
    });
    // unique drops only neighbouring duplicates, so it has to follow the sort.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::vector<std::string> ContentArchive::under(const std::vector<std::string>& index,
                                               const std::string& folder) {
    // The slash keeps "ui" from matching "ui2/x".
    const std::string prefix = folder + "/";
    std::vector<std::string> out;
    for (const std::string& n : index)
        if (n.compare(0, prefix.size(), prefix) == 0) out.push_back(n);
    return out;
}

}  // namespace lw
