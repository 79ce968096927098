#include "app/InstanceService.h"

#include "app/BarOptions.h"
#include "model/DockModel.h"

namespace corvane {

InstanceService::InstanceService(DockModel& model, DockStyle& style, Actions actions,
                                 QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_style(style)
    , m_actions(std::move(actions)) {}

QStringList InstanceService::Groups() const {
    QStringList names;
    for (const AppGroup& group : m_model.groups())
        names << QString::fromStdString(group.name);
    return names;
}

int InstanceService::ActivePosition() const {
    const auto& groups = m_model.groups();
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i].id == m_model.activeID())
            return static_cast<int>(i) + 1;
    return 0;
}

bool InstanceService::canSwitch() {
    const QString why = m_model.whyNoSwitch();
    if (why.isEmpty())
        return true;
    if (calledFromDBus())
        sendErrorReply(QLatin1String(kCannotSwitch), why);
    return false;
}

bool InstanceService::SelectPosition(int position) {
    if (position < 1 || static_cast<std::size_t>(position) > m_model.groups().size())
        return false;
    if (!canSwitch())
        return false;
    m_model.select(position - 1);
    return true;
}

bool InstanceService::SelectName(const QString& name) {
    if (name.size() > kLongestName)
        return false;
    const std::string wanted = name.toStdString();
    for (const AppGroup& group : m_model.groups()) {
        if (group.name == wanted) {
            if (!canSwitch())
                return false;
            // A copy: selecting may change the list the reference points into.
            m_model.select(AppGroup(group));
            return true;
        }
    }
    return false;
}

void InstanceService::Reopen() {
    if (m_actions.reopen)
        m_actions.reopen();
}

void InstanceService::Quit() {
    if (m_actions.quit)
        m_actions.quit();
}

QString InstanceService::SetBarOption(const QString& name, const QString& value) {
    QString error;
    return BarOptions::apply(m_style, name, value, error) ? QString() : error;
}

} // namespace corvane
