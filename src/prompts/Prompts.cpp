#include "prompts/Prompts.h"

#include "prompts/AppPicker.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {
namespace {

// Spaces in the Unicode sense (including no-break and em spaces) and tabs, but never line
// breaks.
bool isSpaceOrTab(QChar c) {
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimmedOfSpacesAndTabs(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text[begin]))
        ++begin;
    while (end > begin && isSpaceOrTab(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

} // namespace

Prompts::Prompts(const ApplicationCatalog& catalog, QIcon windowIcon, QWidget* parent)
    : m_catalog(catalog)
    , m_windowIcon(std::move(windowIcon))
    , m_parent(parent) {}

// Corvane has no window of its own in front when it asks, so without this the dialog could
// open behind the window the user is working in and the call would seem to hang.
int Prompts::runInFront(QDialog& dialog) const {
    dialog.setWindowIcon(m_windowIcon);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Modality only takes effect when set before the window is shown.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    return dialog.exec();
}

std::optional<std::string> Prompts::text(const QString& title, const std::string& initial) const {
    QDialog dialog(m_parent);
    auto* message = new QLabel(title, &dialog);
    auto* field = new QLineEdit(QString::fromStdString(initial), &dialog);
    field->setMinimumWidth(240);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(message);
    layout->addWidget(field);
    layout->addWidget(buttons);
    // Typing goes straight into the field and replaces the current name.
    field->selectAll();
    field->setFocus();

    if (runInFront(dialog) != QDialog::Accepted)
        return std::nullopt;
    const QString answer = trimmedOfSpacesAndTabs(field->text());
    if (answer.isEmpty())
        return std::nullopt;
    return answer.toStdString();
}

std::vector<std::string> Prompts::pickApps() const {
    AppPicker picker(m_catalog, m_parent);
    if (runInFront(picker) != QDialog::Accepted)
        return {};
    return picker.chosenIDs();
}

bool Prompts::confirm(const QString& title, const QString& detail) const {
    QMessageBox box(m_parent);
    box.setIcon(QMessageBox::Warning);
    box.setText(title);
    box.setInformativeText(detail);
    QPushButton* destroy = box.addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(destroy);
    box.setEscapeButton(cancel);
    // Red text marks the button that cannot be undone, even though it is the default.
    QPalette palette = destroy->palette();
    palette.setColor(QPalette::ButtonText, QColor(0xc0, 0x1c, 0x28));
    destroy->setPalette(palette);

    runInFront(box);
    return box.clickedButton() == destroy;
}

} // namespace corvane
