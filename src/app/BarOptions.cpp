#include "app/BarOptions.h"

#include "bar/DockStyle.h"

#include <optional>

namespace corvane::BarOptions {

namespace {

std::optional<bool> toggle(const QString& value) {
    if (value == u"on" || value == u"true" || value == u"yes" || value == u"1")
        return true;
    if (value == u"off" || value == u"false" || value == u"no" || value == u"0")
        return false;
    return std::nullopt;
}

} // namespace

namespace {

bool applyChoice(DockStyle& style, const QString& name, const QString& value, QString& error) {
    if (name == u"edge") {
        const auto edge = dockEdgeFromRawValue(value);
        if (!edge) {
            error = QStringLiteral("edge is one of bottom, left, right, top");
            return false;
        }
        style.setEdge(*edge);
        return true;
    }
    if (name == u"fold") {
        const auto fold = menuBarFoldFromRawValue(value);
        if (!fold) {
            error = QStringLiteral("fold is one of never, withNotch, always");
            return false;
        }
        style.setMenuBarFold(*fold);
        return true;
    }
    using Setter = void (DockStyle::*)(bool);
    const std::pair<const char16_t*, Setter> switches[] = {
        {u"compact", &DockStyle::setCompact},
        {u"names", &DockStyle::setAlwaysShowNames},
        {u"shortcuts", &DockStyle::setOptionShortcuts},
        {u"hidden", &DockStyle::setBarHidden},
    };
    for (const auto& [switchName, set] : switches) {
        if (name != switchName)
            continue;
        const auto on = toggle(value);
        if (!on) {
            error = QStringLiteral("%1 is on or off").arg(name);
            return false;
        }
        (style.*set)(*on);
        return true;
    }
    error = QStringLiteral("unknown choice \"%1\" (edge, fold, compact, names, shortcuts, hidden)")
                .arg(name);
    return false;
}

} // namespace

bool apply(DockStyle& style, const QString& name, const QString& value, QString& error) {
    // Every name and value is a short word; a long one is refused before it is looked at,
    // or echoed back in the error.
    constexpr qsizetype kLongestWord = 32;
    if (name.size() > kLongestWord || value.size() > kLongestWord) {
        error = QStringLiteral("a choice and its value are short words, such as edge=left");
        return false;
    }
    if (!applyChoice(style, name, value, error))
        return false;
    // In effect, but gone at the next start: not a success to report.
    if (!style.choicesSaved()) {
        error = QStringLiteral("%1 is now %2, but it could not be saved (the log says why): it "
                               "lasts until Corvane quits")
                    .arg(name, value);
        return false;
    }
    return true;
}

} // namespace corvane::BarOptions
