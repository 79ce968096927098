#include "bar/DockStyle.h"

#include "platform/PreferencesStore.h"

#include <algorithm>

namespace corvane {

namespace {

constexpr QLatin1String kEdgeKey("dockEdge");
constexpr QLatin1String kCompactKey("dockCompact");
constexpr QLatin1String kAlwaysShowNamesKey("alwaysShowGroupNames");
constexpr QLatin1String kOptionShortcutsKey("optionShortcuts");
constexpr QLatin1String kBarHiddenKey("groupBarHidden");
constexpr QLatin1String kMenuBarFoldKey("menuBarFold");
// Written by older versions as a plain on/off switch; only read, so that going back
// to such a version still finds it.
constexpr QLatin1String kLegacyMenuBarOnHoverKey("menuBarOnHover");

// Leaves room above and below the icons inside the menu bar, without letting a thin
// bar shrink them past legibility.
qreal menuBarItemSize(const MenuBar::Geometry& menuBar) {
    return std::max<qreal>(16, menuBar.height - 6);
}

} // namespace

bool DockStyle::choicesSaved() const {
    return !m_persists || !m_store.saveFailed();
}

DockStyle::DockStyle(PreferencesStore& store, const ScreenService& screens, bool persists,
                     QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_persists(persists)
    , m_menuBar(MenuBar::geometry(screens)) {
    if (const auto raw = store.string(kEdgeKey))
        m_edge = dockEdgeFromRawValue(*raw).value_or(DockEdge::Top);
    m_compact = store.boolean(kCompactKey);
    m_alwaysShowNames = store.boolean(kAlwaysShowNamesKey);
    // Shortcuts are on unless the user turned them off, so anything but a stored
    // boolean means "on"; a lenient boolean reading would turn absent into off.
    const QVariant shortcuts = store.object(kOptionShortcutsKey);
    m_optionShortcuts = shortcuts.typeId() == QMetaType::Bool ? shortcuts.toBool() : true;

    std::optional<MenuBarFold> fold;
    if (const auto raw = store.string(kMenuBarFoldKey))
        fold = menuBarFoldFromRawValue(*raw);
    m_menuBarFold = fold.value_or(store.boolean(kLegacyMenuBarOnHoverKey) ? MenuBarFold::Always
                                                                          : MenuBarFold::Never);
    m_barHidden = store.boolean(kBarHiddenKey);
}

bool DockStyle::menuBarFolds() const {
    if (m_edge != DockEdge::Top || m_barHidden)
        return false;
    switch (m_menuBarFold) {
    case MenuBarFold::Never:
        return false;
    case MenuBarFold::WithNotch:
        return m_menuBar.hasNotch();
    case MenuBarFold::Always:
        return true;
    }
    return false;
}

qreal DockStyle::iconSize() const {
    if (m_edge == DockEdge::Top)
        return menuBarItemSize(m_menuBar);
    return m_compact ? 40 : 56;
}

qreal DockStyle::pillHeight() const {
    if (m_edge == DockEdge::Top)
        return menuBarItemSize(m_menuBar);
    return m_compact ? 32 : 44;
}

qreal DockStyle::groupSymbolSize() const {
    if (m_edge == DockEdge::Top)
        return 13;
    return m_compact ? 14 : 16;
}

bool DockStyle::showsGroupDetails() const {
    return !m_compact && m_edge == DockEdge::Bottom;
}

bool DockStyle::namesShownByDefault() const {
    return !m_compact && m_edge == DockEdge::Bottom;
}

DockStyle::Derived DockStyle::derived() const {
    return Derived{menuBarFolds(),    iconSize(),          pillHeight(),
                   groupSymbolSize(), showsGroupDetails(), namesShownByDefault()};
}

// Derived signals follow the property's own one, each only when its value really moved.
template <class T, class Signal>
void DockStyle::assign(T& field, const T& value, Signal changed) {
    if (field == value)
        return;
    const Derived before = derived();
    field = value;
    emit(this->*changed)(value);

    const Derived after = derived();
    if (after.menuBarFolds != before.menuBarFolds)
        emit menuBarFoldsChanged(after.menuBarFolds);
    if (after.iconSize != before.iconSize)
        emit iconSizeChanged(after.iconSize);
    if (after.pillHeight != before.pillHeight)
        emit pillHeightChanged(after.pillHeight);
    if (after.groupSymbolSize != before.groupSymbolSize)
        emit groupSymbolSizeChanged(after.groupSymbolSize);
    if (after.showsGroupDetails != before.showsGroupDetails)
        emit showsGroupDetailsChanged(after.showsGroupDetails);
    if (after.namesShownByDefault != before.namesShownByDefault)
        emit namesShownByDefaultChanged(after.namesShownByDefault);
}

// Each assignment is written, also of the value already held: choosing the fold that
// was migrated from the older key must still store it, which ends the migration. The
// store is written before anyone is told, so an observer reading it sees the new value.
void DockStyle::setEdge(DockEdge edge) {
    write(kEdgeKey, rawValue(edge));
    assign(m_edge, edge, &DockStyle::edgeChanged);
}

void DockStyle::setCompact(bool compact) {
    write(kCompactKey, compact);
    assign(m_compact, compact, &DockStyle::compactChanged);
}

void DockStyle::setAlwaysShowNames(bool alwaysShowNames) {
    write(kAlwaysShowNamesKey, alwaysShowNames);
    assign(m_alwaysShowNames, alwaysShowNames, &DockStyle::alwaysShowNamesChanged);
}

void DockStyle::setOptionShortcuts(bool optionShortcuts) {
    write(kOptionShortcutsKey, optionShortcuts);
    assign(m_optionShortcuts, optionShortcuts, &DockStyle::optionShortcutsChanged);
}

void DockStyle::setBarHidden(bool barHidden) {
    write(kBarHiddenKey, barHidden);
    assign(m_barHidden, barHidden, &DockStyle::barHiddenChanged);
}

void DockStyle::setMenuBarFold(MenuBarFold menuBarFold) {
    write(kMenuBarFoldKey, rawValue(menuBarFold));
    assign(m_menuBarFold, menuBarFold, &DockStyle::menuBarFoldChanged);
}

void DockStyle::setMenuBarRevealed(bool menuBarRevealed) {
    assign(m_menuBarRevealed, menuBarRevealed, &DockStyle::menuBarRevealedChanged);
}

void DockStyle::setMenuBar(const MenuBar::Geometry& menuBar) {
    assign(m_menuBar, menuBar, &DockStyle::menuBarChanged);
}

void DockStyle::write(const QString& key, const QVariant& value) {
    if (m_persists)
        m_store.setObject(key, value);
}

} // namespace corvane
