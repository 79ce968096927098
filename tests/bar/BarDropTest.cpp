#include "BarFixture.h"
#include "bar/AppTile.h"
#include "bar/DockDropDelegate.h"
#include "bar/DockView.h"
#include "bar/GroupPill.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

namespace corvane {
namespace {

class BarDrops : public BarFixture {
protected:
    static std::unique_ptr<QMimeData> text(const QString& content) {
        auto data = std::make_unique<QMimeData>();
        data->setText(content);
        return data;
    }
    static std::unique_ptr<QMimeData> files(const QStringList& paths) {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data->setUrls(urls);
        return data;
    }

    // Drags `data` over `target` and drops it, as the window system would; returns the
    // action the target proposed while the drag hovered.
    static Qt::DropAction drop(QWidget& target, const QMimeData& data,
                               Qt::DropActions allowed = Qt::CopyAction | Qt::MoveAction) {
        const QPointF centre = QRectF(target.rect()).center();
        QDragEnterEvent enter(centre.toPoint(), allowed, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &enter);
        if (!enter.isAccepted())
            return Qt::IgnoreAction;
        QDragMoveEvent move(centre.toPoint(), allowed, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &move);
        QDropEvent dropped(centre, move.dropAction(), &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &dropped);
        settle();
        return move.dropAction();
    }

    std::vector<std::string> groupNames() const {
        std::vector<std::string> names;
        for (const AppGroup& g : model->groups())
            names.push_back(g.name);
        return names;
    }
};

TEST_F(BarDrops, DroppedTextsBecomeItems) {
    start({});
    const QString mail = QStringLiteral("/usr/share/applications/mail.desktop");
    struct Case {
        std::unique_ptr<QMimeData> data;
        std::vector<DragItem> expected;
    };
    const Uuid id = *Uuid::parse("6F1C2A3B-0D4E-4F50-8A61-72B83C94D0E5");
    Case cases[] = {
        {text("group:6F1C2A3B-0D4E-4F50-8A61-72B83C94D0E5"), {DragItem::group(id)}},
        {text("group:not-an-id"), {}},
        {text("any text at all"), {DragItem::app("any text at all")}},
        {text(""), {}},
        // Files are only ever applications: documents, folders, other cases are ignored.
        {files({mail, QStringLiteral("/home/user/notes.txt"), QStringLiteral("/home/user")}),
         {DragItem::app("mail")}},
        {files({QStringLiteral("/usr/share/applications/mail.DESKTOP")}), {}},
        {files({QStringLiteral("/elsewhere/unknown.desktop")}), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DockDropDelegate::items(*c.data, catalog), c.expected)
            << c.data->text().toStdString();
    }
}

TEST_F(BarDrops, PillsTakeAppsAndReorderGroups) {
    start({group("Work", {"mail"}), group("Personal"), group("Music")});
    style->setEdge(DockEdge::Bottom);
    DockView view(*bar);
    const QString musicID = QString::fromStdString(model->groups()[2].id.string());

    // A group moves in front of the pill it is dropped on, as a move.
    GroupPill* work = children<GroupPill>(view)[0];
    EXPECT_EQ(drop(*work, *text("group:" + musicID)), Qt::MoveAction);
    EXPECT_EQ(groupNames(), (std::vector<std::string>{"Music", "Work", "Personal"}));

    // An application from the file manager joins the group, as a copy.
    GroupPill* personal = children<GroupPill>(view)[2];
    ASSERT_EQ(personal->group().name, "Personal");
    EXPECT_EQ(drop(*personal, *files({"/usr/share/applications/chat.desktop"})), Qt::CopyAction);
    EXPECT_EQ(model->groups()[2].bundleIDs, std::vector<std::string>{"chat"});

    // Broken references change nothing; plain text is taken as an application's ID.
    drop(*children<GroupPill>(view)[0], *text("group:nonsense"));
    EXPECT_EQ(groupNames(), (std::vector<std::string>{"Music", "Work", "Personal"}));
    drop(*children<GroupPill>(view)[0], *text("any text"));
    EXPECT_EQ(model->groups()[0].bundleIDs, std::vector<std::string>{"any text"});
}

TEST_F(BarDrops, TilesReorderAppsAndIgnoreGroups) {
    start({group("Work", {"mail", "chat", "music"}), group("Personal")});
    style->setEdge(DockEdge::Bottom);
    DockView view(*bar);
    const QString personalID = QString::fromStdString(model->groups()[1].id.string());

    QWidget* mail = children<AppTile>(view)[0]->content();
    drop(*mail, *text("music"));
    EXPECT_EQ(model->groups()[0].bundleIDs, (std::vector<std::string>{"music", "mail", "chat"}));
    drop(*children<AppTile>(view)[0]->content(), *text("group:" + personalID));
    EXPECT_EQ(groupNames(), (std::vector<std::string>{"Work", "Personal"}));
    EXPECT_EQ(model->groups()[0].bundleIDs, (std::vector<std::string>{"music", "mail", "chat"}));

    // The add tile of an empty group takes an application dropped on it.
    model->select(1);
    settle();
    ASSERT_EQ(children<AddTile>(view).size(), 1u);
    drop(*children<AddTile>(view)[0], *files({"/usr/share/applications/browser.desktop"}));
    EXPECT_EQ(model->groups()[1].bundleIDs, std::vector<std::string>{"browser"});
}

TEST_F(BarDrops, DropsOfOtherKindsAreNotOffered) {
    start({group("Work")});
    style->setEdge(DockEdge::Bottom);
    DockView view(*bar);
    QMimeData image;
    image.setImageData(QImage(4, 4, QImage::Format_ARGB32));
    EXPECT_EQ(drop(*children<GroupPill>(view)[0], image), Qt::IgnoreAction);
    // Another application that only allows copying still gets its text taken.
    EXPECT_EQ(drop(*children<GroupPill>(view)[0], *text("mail"), Qt::CopyAction), Qt::CopyAction);
    EXPECT_EQ(model->groups()[0].bundleIDs, std::vector<std::string>{"mail"});
}

} // namespace
} // namespace corvane
