#include "bar/BarRootView.h"

#include "bar/BarContext.h"
#include "bar/DockStyle.h"
#include "model/DockModel.h"
#include "platform/ApplicationCatalog.h"

#include <QBoxLayout>

#include <algorithm>

namespace corvane {

BarRootView::BarRootView(BarContext& bar, QWidget* parent)
    : QWidget(parent)
    , m_bar(bar)
    , m_rootLayout(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
    m_rootLayout->setSpacing(0);
    m_rootLayout->setContentsMargins(0, 0, 0, 0);
    // Everything a bar view shows comes from these; any change rebuilds it once.
    DockModel& model = bar.model;
    DockStyle& style = bar.style;
    connect(&model, &DockModel::groupsChanged, this, &BarRootView::requestRebuild);
    connect(&model, &DockModel::activeIDChanged, this, [this] {
        if (onSwitch() != OnSwitch::Nothing)
            scheduleRefresh();
    });
    connect(&model, &DockModel::runningChanged, this, &BarRootView::requestRebuild);
    connect(&bar.catalog, &ApplicationCatalog::changed, this, &BarRootView::requestRebuild);
    // The choices and sizes every bar view and its items read; the halves add their own.
    connect(&style, &DockStyle::edgeChanged, this, &BarRootView::requestRebuild);
    connect(&style, &DockStyle::compactChanged, this, &BarRootView::requestRebuild);
    connect(&style, &DockStyle::alwaysShowNamesChanged, this, &BarRootView::requestRebuild);
    connect(&style, &DockStyle::iconSizeChanged, this, &BarRootView::requestRebuild);
    connect(&style, &DockStyle::pillHeightChanged, this, &BarRootView::requestRebuild);
    connect(&style, &DockStyle::groupSymbolSizeChanged, this, &BarRootView::requestRebuild);
    connect(&style, &DockStyle::showsGroupDetailsChanged, this, &BarRootView::requestRebuild);
    connect(&style, &DockStyle::namesShownByDefaultChanged, this, &BarRootView::requestRebuild);
    connect(&bar, &BarContext::dragEnded, this, [this] {
        if (m_rebuildPending)
            refresh();
    });
}

void BarRootView::setTranslucent(bool translucent) {
    m_translucent = translucent;
    update();
}

void BarRootView::requestRebuild() {
    m_outdated = true;
    scheduleRefresh();
}

void BarRootView::rebuildNow() {
    m_outdated = true;
    refresh();
}

void BarRootView::scheduleRefresh() {
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The drag's source is one of this view's items: rebuilding now would delete it
            // under the drag. The end of the drag rebuilds instead.
            if (m_rebuildPending && !m_bar.isDragging())
                refresh();
        },
        Qt::QueuedConnection);
}

void BarRootView::refresh() {
    m_rebuildPending = false;
    // Contents go with deleteLater(), never at once: a handler of one of their items may
    // still be on the stack.
    if (m_content) {
        m_content->hide();
        m_rootLayout->removeWidget(m_content);
        if (onSwitch() == OnSwitch::ShowGroupsOwn && !m_outdated)
            m_kept.emplace_back(m_contentGroup, m_content);
        else
            m_content->deleteLater();
    }
    if (m_outdated) {
        for (const auto& [group, content] : m_kept)
            content->deleteLater();
        m_kept.clear();
        m_outdated = false;
    }

    m_contentGroup = m_bar.model.activeID();
    const auto kept = std::find_if(m_kept.begin(), m_kept.end(), [this](const auto& entry) {
        return entry.first == m_contentGroup;
    });
    if (kept != m_kept.end()) {
        m_content = kept->second;
        m_kept.erase(kept);
    } else {
        m_content = new QWidget(this);
        build(*m_content);
    }
    m_rootLayout->addWidget(m_content, 0, Qt::AlignCenter);
    m_content->show();
    // The view is exactly as large as its content: the panel takes this size.
    setFixedSize(sizeHint());
    updateGeometry();
    update();
}

QBoxLayout* barStack(QWidget& owner, bool vertical, int spacing) {
    auto* stack =
        new QBoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, &owner);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    return stack;
}

void addCentred(QBoxLayout& stack, QWidget* item) {
    const bool vertical = stack.direction() == QBoxLayout::TopToBottom;
    stack.addWidget(item, 0, vertical ? Qt::AlignHCenter : Qt::AlignVCenter);
}

} // namespace corvane
