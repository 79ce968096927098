#include "platform/xdg/ExecCommand.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

namespace corvane::xdg {
namespace {

const QString kLocation = "/usr/share/applications/org.example.App.desktop";

DesktopEntry entryWithExec(const QString& exec, const QString& icon = "org.example.App") {
    DesktopEntry entry;
    entry.id = "org.example.App";
    entry.location = kLocation;
    entry.name = "Example App";
    entry.icon = icon;
    entry.exec = exec;
    return entry;
}

struct LineCase {
    const char* what;
    // As parseDesktopEntry returns it: string escapes already undone.
    QString exec;
    QStringList filesOrUrls;
    std::optional<QStringList> expected; // nothing: refused
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.what;
}

class ExecCommandLine : public testing::TestWithParam<LineCase> {};

TEST_P(ExecCommandLine, SplitsAndExpandsOrRefuses) {
    const auto& c = GetParam();
    EXPECT_EQ(ExecCommand::commandLine(entryWithExec(c.exec), c.filesOrUrls), c.expected)
        << c.exec.toStdString();
}

const QStringList kTwoFiles{"/home/me/a b.txt", "/tmp/100%f.txt"};
const QStringList kMixed{"file:///home/me/a%20b.txt", "https://example.org/?q=1", "notes.txt"};

INSTANTIATE_TEST_SUITE_P(
    RealWorld, ExecCommandLine,
    testing::Values(
        LineCase{"browser, no URL", "firefox-esr %u", {}, QStringList{"firefox-esr"}},
        LineCase{"browser with a URL",
                 "firefox-esr %u",
                 {"https://example.org"},
                 QStringList{"firefox-esr", "https://example.org"}},
        LineCase{
            "env prefix",
            "env BAMF_DESKTOP_FILE_HINT=/var/lib/snapd/desktop/applications/x_x.desktop "
            "/snap/bin/x %U",
            {},
            QStringList{"env",
                        "BAMF_DESKTOP_FILE_HINT=/var/lib/snapd/desktop/applications/x_x.desktop",
                        "/snap/bin/x"}},
        LineCase{
            "quoted program path with spaces", R"("/opt/My App/bin/my app" --profile "a b" %F)",
            kTwoFiles,
            QStringList{"/opt/My App/bin/my app", "--profile", "a b", kTwoFiles[0], kTwoFiles[1]}},
        LineCase{"shell named by the entry, escapes inside quotes",
                 R"(sh -c "echo \"a b\" \$HOME \\ \`date\` 50%%")",
                 {},
                 QStringList{"sh", "-c", R"(echo "a b" $HOME \ `date` 50%)"}},
        LineCase{"unescaped dollar inside quotes is left for the named shell",
                 R"(sh -c "cd $HOME && exec ./run \"$@\"" sh %F)",
                 {"/tmp/x"},
                 QStringList{"sh", "-c", R"(cd $HOME && exec ./run "$@")", "sh", "/tmp/x"}},
        LineCase{"flatpak file forwarding",
                 "/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=x-app "
                 "--file-forwarding org.x.Y @@u %U @@",
                 {"https://a", "/b"},
                 QStringList{"/usr/bin/flatpak", "run", "--branch=stable", "--arch=x86_64",
                             "--command=x-app", "--file-forwarding", "org.x.Y", "@@u", "https://a",
                             "/b", "@@"}},
        LineCase{"flatpak without files",
                 "/usr/bin/flatpak run org.x.Y @@u %U @@",
                 {},
                 QStringList{"/usr/bin/flatpak", "run", "org.x.Y", "@@u", "@@"}},
        LineCase{"unquoted URL with ? and #",
                 "chromium --app=https://example.org/?a=1#top",
                 {},
                 QStringList{"chromium", "--app=https://example.org/?a=1#top"}},
        LineCase{"reserved characters inside quotes are literal",
                 R"x(app "a|b" "x;y" "~/f" "*.txt" "(1)" "'s" "#c" "<>&")x",
                 {},
                 QStringList{"app", "a|b", "x;y", "~/f", "*.txt", "(1)", "'s", "#c", "<>&"}},
        LineCase{"single quotes and backslashes read as a shell reads them",
                 R"(sh -c 'exec app "$1" \$x' a\ b \'c\' 'it'\''s')",
                 {},
                 QStringList{"sh", "-c", R"(exec app "$1" \$x)", "a b", "'c'", "it's"}},
        LineCase{"Wine",
                 R"(env WINEPREFIX="/home/me/.wine" wine C:\\windows\\command\\start.exe )"
                 R"(/Unix /home/me/.wine/dosdevices/c:/users/Public/Desktop/App.lnk)",
                 {},
                 QStringList{"env", "WINEPREFIX=/home/me/.wine", "wine",
                             R"(C:\windows\command\start.exe)", "/Unix",
                             "/home/me/.wine/dosdevices/c:/users/Public/Desktop/App.lnk"}},
        LineCase{"quotes continuing a word, empty argument, extra blanks",
                 "app  --name=\"a b\"\t\"\"  ",
                 {},
                 QStringList{"app", "--name=a b", ""}}));

INSTANTIATE_TEST_SUITE_P(
    FieldCodes, ExecCommandLine,
    testing::Values(LineCase{"%f takes the first file only", "app %f", kTwoFiles,
                             QStringList{"app", kTwoFiles[0]}},
                    LineCase{"%F takes every file, and expanded values are not expanded again",
                             "app %F", kTwoFiles, QStringList{"app", kTwoFiles[0], kTwoFiles[1]}},
                    LineCase{"%F passes local file URLs as paths and drops remote URLs", "app %F",
                             kMixed, QStringList{"app", "/home/me/a b.txt", "notes.txt"}},
                    LineCase{"%U passes items as given", "app %U", kMixed,
                             QStringList{"app"} + kMixed},
                    LineCase{"field codes alone vanish without a value",
                             "app %f %F %u %U -x",
                             {},
                             QStringList{"app", "-x"}},
                    LineCase{"%i, %c, %k and %%",
                             "app %i --name %c --desktop=%k 100%% %%f",
                             {},
                             QStringList{"app", "--icon", "org.example.App", "--name",
                                         "Example App", "--desktop=" + kLocation, "100%", "%f"}},
                    LineCase{"field codes inside an argument and a quoted one",
                             R"(app --open=%u "--title=%c")",
                             {"https://x"},
                             QStringList{"app", "--open=https://x", "--title=Example App"}},
                    LineCase{"a missing file inside an argument leaves the rest",
                             "app --open=%f",
                             {},
                             QStringList{"app", "--open="}},
                    LineCase{"deprecated codes expand to nothing",
                             "app %d %D %n %N %v %m x%dy",
                             {"/tmp/f"},
                             QStringList{"app", "xy"}}));

INSTANTIATE_TEST_SUITE_P(
    Refused, ExecCommandLine,
    testing::Values(LineCase{"empty", "", {}, std::nullopt},
                    LineCase{"blank", " \t ", {}, std::nullopt},
                    LineCase{"unbalanced quote", R"(app "unterminated)", {}, std::nullopt},
                    LineCase{
                        "escaped closing quote leaves it open", R"(app "a\")", {}, std::nullopt},
                    LineCase{"empty program", R"("" app)", {}, std::nullopt},
                    LineCase{"unknown field code", "app %x", {}, std::nullopt},
                    LineCase{"lone percent sign", "app 100%", {}, std::nullopt},
                    LineCase{"list inside an argument", "app --files=%F", {}, std::nullopt},
                    LineCase{"%i inside an argument", "app x%i", {}, std::nullopt},
                    LineCase{"field code as the program", "%f --help", {}, std::nullopt},
                    LineCase{"variable assignment as the program", "FOO=1 app", {}, std::nullopt},
                    LineCase{"pipe", "app | grep x", {}, std::nullopt},
                    LineCase{"redirection", "app >/tmp/log", {}, std::nullopt},
                    LineCase{"input redirection", "app < in", {}, std::nullopt},
                    LineCase{"and-list", "cd /opt && app", {}, std::nullopt},
                    LineCase{"background", "app &", {}, std::nullopt},
                    LineCase{"command list", "app;other", {}, std::nullopt},
                    LineCase{"variable", "app $HOME/file", {}, std::nullopt},
                    LineCase{"command substitution", "app `date`", {}, std::nullopt},
                    LineCase{"subshell", "(app)", {}, std::nullopt},
                    LineCase{"unbalanced single quote", "sh -c 'app x", {}, std::nullopt},
                    LineCase{"trailing backslash", R"(app x\)", {}, std::nullopt},
                    LineCase{"escaped newline", "app \\\nx", {}, std::nullopt},
                    LineCase{"tilde", "~/bin/app", {}, std::nullopt},
                    LineCase{"tilde after an assignment", "env DIR=~/x app", {}, std::nullopt},
                    LineCase{"glob", "app /opt/x/*.jar", {}, std::nullopt},
                    LineCase{"comment", "app #ignored", {}, std::nullopt},
                    LineCase{"newline", "app\nother", {}, std::nullopt}));

TEST(ExecCommandLine, IconCodeVanishesWithoutAnIcon) {
    EXPECT_EQ(ExecCommand::commandLine(entryWithExec("app %i -x", "")), (QStringList{"app", "-x"}));
}

class ExecCommandProgram : public testing::Test {
protected:
    // A file at `name` in a temporary folder with the given permissions.
    QString file(const QString& name, QFile::Permissions permissions) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        EXPECT_TRUE(f.setPermissions(permissions));
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(ExecCommandProgram, ResolvesThroughPathOrTakesAnExecutableAbsolutePath) {
    const QString shell = QStandardPaths::findExecutable("sh");
    ASSERT_FALSE(shell.isEmpty());
    EXPECT_EQ(ExecCommand::parse(entryWithExec(R"(sh -c "exit 0" %U)")),
              (ExecCommand{shell, {"-c", "exit 0"}}));

    const QString tool = file("my tool", QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(ExecCommand::parse(entryWithExec('"' + tool + R"(" %f)"), {"/tmp/x"}),
              (ExecCommand{tool, {"/tmp/x"}}));
}

TEST_F(ExecCommandProgram, RefusesWhatCannotBeRun) {
    const QString notExecutable = file("data", QFile::ReadOwner | QFile::WriteOwner);
    for (const QString& exec :
         {QString("corvane-no-such-program --x"), '"' + notExecutable + '"', m_dir.path(),
          QString("bin/sh"), QString("./sh"), QString("sh | cat")}) {
        EXPECT_EQ(ExecCommand::parse(entryWithExec(exec)), std::nullopt) << exec.toStdString();
    }
    EXPECT_EQ(ExecCommand::findProgram(notExecutable), "");
    EXPECT_EQ(ExecCommand::findProgram(""), "");
}

} // namespace
} // namespace corvane::xdg
