#pragma once

#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace lw {

// Member names of an enumeration, for log lines (values print by name) and for content
// files (fields are set by name). Declared next to the enumeration with LW_ENUM_NAMES.
template <class E>
struct EnumTraits;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumTraits<E>::members; };

template <NamedEnum E>
std::string_view enumName(E value) {
    for (auto& [v, n] : EnumTraits<E>::members)
        if (v == value) return n;
    return {};
}

template <NamedEnum E>
std::optional<E> enumFromName(std::string_view name) {
    for (auto& [v, n] : EnumTraits<E>::members)
        if (n == name) return v;
    return std::nullopt;
}

}  // namespace lw

// LW_ENUM_NAMES(Weapon::WeaponModel, {Weapon::WeaponModel::AK47, "AK47"}, ...)
// at namespace scope (outside any namespace).
#define LW_ENUM_NAMES(E, ...)                                                       \
    template <>                                                                     \
    struct lw::EnumTraits<E> {                                                      \
        static constexpr std::pair<E, std::string_view> members[] = {__VA_ARGS__}; \
    }
