#include "platform/xdg/DesktopEntry.h"
#include "platform/xdg/ExecCommand.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Whatever a .desktop file holds, reading it must not crash, and a command made from it
// must name a program: nothing may be started from a line that was only half understood.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray contents =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto entry = corvane::xdg::parseDesktopEntry(
        contents, "org.example.Fuzz", "/tmp/fuzz.desktop", {"sr_RS.UTF-8@latin", "de_DE", "C"});
    if (!entry)
        return 0;
    const QStringList filesOrUrls{"/tmp/a b.txt", "file:///tmp/%25c.txt", "https://x.org/?q=%f"};
    if (const auto line = corvane::xdg::ExecCommand::commandLine(*entry, filesOrUrls)) {
        if (line->isEmpty() || line->front().isEmpty() || line->front().contains(u'='))
            std::abort();
    }
    if (const auto command = corvane::xdg::ExecCommand::parse(*entry, filesOrUrls)) {
        if (command->program.isEmpty())
            std::abort();
    }
    return 0;
}
