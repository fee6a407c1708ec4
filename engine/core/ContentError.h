#pragma once

#include <stdexcept>
#include <string>

#include "engine/core/Format.h"

namespace lw {

// A mistake in the content: names the file, the object path and the field. The program
// reports it and exits with status 2.
class ContentError : public std::runtime_error {
public:
    ContentError(const std::string& file, const std::string& objectPath, const std::string& field,
                 const std::string& reason)
        : std::runtime_error(compose(file, objectPath, field, reason)),
          file_(file), objectPath_(objectPath), field_(field), reason_(reason) {}

    const std::string& file() const { return file_; }
    const std::string& objectPath() const { return objectPath_; }
    const std::string& field() const { return field_; }
    const std::string& reason() const { return reason_; }

    // Each part is cut to a readable length here, for every message at once: content may
    // name an object with megabytes of text, and a reason quotes the value it refused.
    static std::string compose(const std::string& file, const std::string& objectPath,
                               const std::string& field, const std::string& reason) {
        std::string s = file.empty() ? "content" : shortened(file);
        if (!objectPath.empty()) s += ": object '" + shortened(objectPath) + "'";
        if (!field.empty()) s += ": field '" + shortened(field) + "'";
        return s + ": " + shortened(reason, 400);
    }

private:
    std::string file_, objectPath_, field_, reason_;
};

}  // namespace lw
