#pragma once

#include "platform/InstalledApp.h"

#include <QPixmap>
#include <QWidget>

#include <string_view>
#include <vector>

namespace corvane {

class ApplicationCatalog;

// The onboarding's picture of the top of a screen: the group bar beside the notch on a
// colourful desktop, two groups on the left, three applications on the right, and a
// caption pointing at it. It only shows; it changes nothing.
class NotchPreview final : public QWidget {
    Q_OBJECT
public:
    explicit NotchPreview(const ApplicationCatalog& catalog, QWidget* parent = nullptr);

    // The three applications of the picture: a web browser, a chat app and a music
    // player, each the first installed of a few common ones. A kind with none installed
    // is left out.
    static std::vector<InstalledApp> pictureApps(const ApplicationCatalog& catalog);
    // One group icon of the picture: black on white when active, white on faint white
    // when not.
    static QPixmap groupIcon(std::string_view symbol, bool active);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QPixmap> m_appIcons;
};

} // namespace corvane
