#pragma once

#include "bar/DockEdge.h"
#include "bar/MenuBar.h"
#include "bar/MenuBarFold.h"

#include <QObject>

namespace corvane {

class PreferencesStore;
class ScreenService;

// The user's choices for how the group bar looks and where it sits, the transient
// display state around them, and the sizes every bar view takes from them.
// Reads every choice from the store at construction; a persisting instance writes each
// assignment back at once, one that does not persist (for rendering variants) never
// touches the store.
class DockStyle final : public QObject {
    Q_OBJECT
public:
    DockStyle(PreferencesStore& store, const ScreenService& screens, bool persists,
              QObject* parent = nullptr);

    bool persists() const { return m_persists; }
    // Whether the choices made are in the preferences file (they are kept in memory
    // meanwhile when it cannot be written).
    bool choicesSaved() const;

    DockEdge edge() const { return m_edge; }
    bool compact() const { return m_compact; }
    bool alwaysShowNames() const { return m_alwaysShowNames; }
    bool optionShortcuts() const { return m_optionShortcuts; }
    bool barHidden() const { return m_barHidden; }
    MenuBarFold menuBarFold() const { return m_menuBarFold; }
    // True while the hover reveal has unfolded folded menu-bar halves.
    bool menuBarRevealed() const { return m_menuBarRevealed; }
    // The main screen's menu bar as last measured; the shell replaces it when the
    // screens change.
    MenuBar::Geometry menuBar() const { return m_menuBar; }

    void setEdge(DockEdge edge);
    void setCompact(bool compact);
    void setAlwaysShowNames(bool alwaysShowNames);
    void setOptionShortcuts(bool optionShortcuts);
    void setBarHidden(bool barHidden);
    void setMenuBarFold(MenuBarFold menuBarFold);
    void setMenuBarRevealed(bool menuBarRevealed);
    void setMenuBar(const MenuBar::Geometry& menuBar);

    // Whether the menu-bar halves fold down until the pointer reaches them.
    bool menuBarFolds() const;
    qreal iconSize() const;
    qreal pillHeight() const;
    qreal groupSymbolSize() const;
    // Whether group pills show their app count and shortcut label.
    bool showsGroupDetails() const;
    // Whether pills show group names whatever alwaysShowNames says.
    bool namesShownByDefault() const;

signals:
    void edgeChanged(corvane::DockEdge edge);
    void compactChanged(bool compact);
    void alwaysShowNamesChanged(bool alwaysShowNames);
    void optionShortcutsChanged(bool optionShortcuts);
    void barHiddenChanged(bool barHidden);
    void menuBarFoldChanged(corvane::MenuBarFold menuBarFold);
    void menuBarRevealedChanged(bool menuBarRevealed);
    void menuBarChanged(const corvane::MenuBar::Geometry& menuBar);

    void menuBarFoldsChanged(bool menuBarFolds);
    void iconSizeChanged(qreal iconSize);
    void pillHeightChanged(qreal pillHeight);
    void groupSymbolSizeChanged(qreal groupSymbolSize);
    void showsGroupDetailsChanged(bool showsGroupDetails);
    void namesShownByDefaultChanged(bool namesShownByDefault);

private:
    struct Derived {
        bool menuBarFolds;
        qreal iconSize;
        qreal pillHeight;
        qreal groupSymbolSize;
        bool showsGroupDetails;
        bool namesShownByDefault;
    };

    Derived derived() const;
    template <class T, class Signal>
    void assign(T& field, const T& value, Signal changed);
    void write(const QString& key, const QVariant& value);

    PreferencesStore& m_store;
    const bool m_persists;
    DockEdge m_edge = DockEdge::Top;
    bool m_compact = false;
    bool m_alwaysShowNames = false;
    bool m_optionShortcuts = true;
    bool m_barHidden = false;
    MenuBarFold m_menuBarFold = MenuBarFold::Never;
    bool m_menuBarRevealed = false;
    MenuBar::Geometry m_menuBar;
};

} // namespace corvane
